// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "dice/DiceEvaluator.h"

namespace {

DiceExpr Parse(const std::string& text) {
    DiceParseError error;
    const std::optional<DiceExpr> expr = ParseDice(text, error);
    EXPECT_TRUE(expr) << text << ": " << error.message;
    return expr.value_or(DiceExpr{});
}

DiceStats Stats(const std::string& text) {
    std::string error;
    const std::optional<DiceStats> stats = ComputeDiceStats(Parse(text), error);
    EXPECT_TRUE(stats) << text << ": " << error;
    return stats.value_or(DiceStats{});
}

double Probability(const DiceStats& stats, long long value) {
    for (const auto& [v, p] : stats.probabilities)
        if (v == value) return p;
    return 0;
}

}  // namespace

TEST(DiceStats, ExactFiguresWorkedOutByHand) {
    const DiceStats keep = Stats("4d6kh3");
    EXPECT_TRUE(keep.exact);
    EXPECT_EQ(keep.minimum, 3);
    EXPECT_EQ(keep.maximum, 18);
    EXPECT_NEAR(keep.mean, 15869.0 / 1296, 1e-12);
    EXPECT_NEAR(Probability(keep, 3), 1.0 / 1296, 1e-15);
    // Three sixes, and the fourth die anything; or one of four places not six.
    EXPECT_NEAR(Probability(keep, 18), 21.0 / 1296, 1e-15);

    // The higher of two d20: P(max = k) = (2k - 1) / 400.
    const DiceStats advantage = Stats("2d20kh1");
    EXPECT_NEAR(advantage.mean, 5530.0 / 400, 1e-12);
    EXPECT_NEAR(Probability(advantage, 20), 39.0 / 400, 1e-15);

    const DiceStats fudge = Stats("4dF");
    EXPECT_NEAR(fudge.mean, 0, 1e-12);
    EXPECT_NEAR(fudge.deviation * fudge.deviation, 4 * 2.0 / 3, 1e-12);
    EXPECT_NEAR(Probability(fudge, 4), 1.0 / 81, 1e-15);

    // Successes on 5 or 6: a binomial of 8 dice with p = 1/3.
    const DiceStats pool = Stats("8d6>=5");
    EXPECT_NEAR(pool.mean, 8.0 / 3, 1e-12);
    EXPECT_NEAR(pool.deviation * pool.deviation, 16.0 / 9, 1e-12);
    EXPECT_NEAR(Probability(pool, 8), std::pow(1.0 / 3, 8), 1e-15);

    // An exploding d6 is worth 3.5 / (1 - 1/6) = 4.2 on average.
    const DiceStats explode = Stats("3d6!");
    EXPECT_NEAR(explode.mean, 12.6, 1e-9);
    EXPECT_NEAR(Probability(explode, 5), 6.0 / 216, 1e-15);  // no six among them
    EXPECT_NEAR(Probability(explode, 6), 10.0 / 216, 1e-15);

    const DiceStats sum = Stats("3d6+1");
    EXPECT_NEAR(Probability(sum, 11), 27.0 / 216, 1e-15);
    EXPECT_NEAR(Stats("1d6r<3").mean, 4.5, 1e-12);
    EXPECT_NEAR(Stats("1d6ro<3").mean, 25.0 / 6, 1e-12);
    EXPECT_NEAR(Stats("1d6*1d6").mean, 12.25, 1e-12);
    EXPECT_NEAR(Stats("-1d6/2").mean, (-1 - 1 - 2 - 2 - 3 - 3) / 6.0, 1e-12);

    double total = 0;
    for (const auto& [v, p] : explode.probabilities) total += p;
    EXPECT_NEAR(total, 1, 1e-12);
}

TEST(DiceStats, ExactFiguresOfMinMaxPenetratingUniqueAndFunctions) {
    // Each die counts 3 half the time, else 4, 5 or 6.
    const DiceStats low = Stats("4d6min3");
    EXPECT_TRUE(low.exact);
    EXPECT_EQ(low.minimum, 12);
    EXPECT_NEAR(low.mean, 16, 1e-12);
    EXPECT_NEAR(Probability(low, 12), 1.0 / 16, 1e-15);
    EXPECT_NEAR(Probability(low, 24), 1.0 / 1296, 1e-15);

    const DiceStats high = Stats("2d6max4");
    EXPECT_EQ(high.maximum, 8);
    EXPECT_NEAR(high.mean, 6, 1e-12);
    EXPECT_NEAR(Probability(high, 8), 1.0 / 4, 1e-15);
    EXPECT_NEAR(Probability(high, 2), 1.0 / 36, 1e-15);

    // A six rolls on, each extra roll counting one less: 6..10 at 1/36,
    // 11..15 at 1/216; the mean is 3.5 + (2.5 / (5/6)) / 6 = 4.
    const DiceStats penetrate = Stats("1d6!p");
    EXPECT_TRUE(penetrate.exact);
    EXPECT_NEAR(penetrate.mean, 4, 1e-9);
    EXPECT_NEAR(Probability(penetrate, 5), 1.0 / 6, 1e-15);
    EXPECT_NEAR(Probability(penetrate, 6), 1.0 / 36, 1e-15);
    EXPECT_NEAR(Probability(penetrate, 10), 1.0 / 36, 1e-15);
    EXPECT_NEAR(Probability(penetrate, 11), 1.0 / 216, 1e-15);

    const DiceStats best = Stats("max(1d20,1d20)");
    EXPECT_NEAR(best.mean, 5530.0 / 400, 1e-12);
    EXPECT_NEAR(Probability(best, 20), 39.0 / 400, 1e-15);
    EXPECT_NEAR(Probability(best, 1), 1.0 / 400, 1e-15);
    const DiceStats worst = Stats("min(1d20,1d20)");
    EXPECT_NEAR(worst.mean, 21 - 5530.0 / 400, 1e-12);
    EXPECT_NEAR(Stats("abs(1d6-4)").mean, (3 + 2 + 1 + 0 + 1 + 2) / 6.0, 1e-12);

    // Four different faces of six, each set alike: 1+2+3+4 one time in 15.
    const DiceStats unique = Stats("4d6u");
    EXPECT_TRUE(unique.exact);
    EXPECT_NEAR(unique.mean, 14, 1e-9);
    EXPECT_NEAR(Probability(unique, 10), 1.0 / 15, 1e-12);
    // Once: both ones when the first is one, the second matches it and its
    // one reroll shows one again.
    EXPECT_NEAR(Probability(Stats("2d2uo"), 2), 0.5 * 0.5 * 0.5, 1e-15);
    // Sorting changes no value.
    EXPECT_EQ(Stats("4d6kh3sd").probabilities, Stats("4d6kh3").probabilities);
}

TEST(DiceStats, SamplesWhereNotExact) {
    const DiceStats sampled = Stats("4d6!kh3");
    EXPECT_FALSE(sampled.exact);
    EXPECT_EQ(sampled.samples, kStatsSamples);
    EXPECT_NEAR(sampled.mean, Stats("4d6!kh3").mean, 0);  // seeded: the same every time
    std::string error;
    EXPECT_FALSE(ComputeDiceStats(Parse("3x1d6"), error));
    EXPECT_NE(error.find("repetition"), std::string::npos);
    EXPECT_FALSE(ComputeDiceStats(Parse("1d6/(1d2-1)"), error));
    EXPECT_NE(error.find("divide by zero"), std::string::npos);
}

TEST(DiceStats, TheChanceOfACriticalAndAFumble) {
    const DiceStats one = Stats("1d20cs>=19cf<=1");
    ASSERT_TRUE(one.critical && one.fumble);
    EXPECT_TRUE(one.marksExact);
    EXPECT_NEAR(*one.critical, 0.1, 1e-12);
    EXPECT_NEAR(*one.fumble, 0.05, 1e-12);
    // Any die of any term: a d20 without cs keeps its 18-20.
    EXPECT_NEAR(*Stats("1d20cs=20+1d20").critical, 1 - 0.95 * 0.85, 1e-12);
    // Kept dice: estimated, near 1 - (18/20)^2.
    const DiceStats advantage = Stats("2d20kh1cs>=19");
    EXPECT_FALSE(advantage.marksExact);
    EXPECT_NEAR(*advantage.critical, 0.19, 4 * std::sqrt(0.19 * 0.81 / advantage.marksSamples));
    EXPECT_FALSE(advantage.fumble);
    EXPECT_FALSE(Stats("1d20").critical);  // asked only when a range is written
}

class Distribution : public testing::TestWithParam<const char*> {};

// 200 000 seeded rolls agree with the exact distribution: their mean within
// three standard errors of its mean, their variance within three standard
// errors of its variance.
TEST_P(Distribution, SeededRollsMatchTheExactFigures) {
    const DiceExpr expr = Parse(GetParam());
    const DiceStats exact = Stats(GetParam());
    ASSERT_TRUE(exact.exact);
    double m4 = 0;
    for (const auto& [v, p] : exact.probabilities)
        m4 += p * std::pow(static_cast<double>(v) - exact.mean, 4);
    const double variance = exact.deviation * exact.deviation;

    constexpr int kRolls = 200000;
    CrtRandom random;
    random.Seed(20270103);
    double sum = 0, squares = 0;
    std::string error;
    for (int i = 0; i < kRolls; ++i) {
        const auto result = EvaluateDice(expr, random, error);
        ASSERT_TRUE(result) << error;
        const auto v = static_cast<double>(result->total);
        sum += v;
        squares += v * v;
    }
    const double mean = sum / kRolls;
    const double sampleVariance = (squares - kRolls * mean * mean) / (kRolls - 1);
    EXPECT_NEAR(mean, exact.mean, 3 * std::sqrt(variance / kRolls));
    EXPECT_NEAR(sampleVariance, variance, 3 * std::sqrt((m4 - variance * variance) / kRolls));
}

INSTANTIATE_TEST_SUITE_P(Expressions, Distribution,
                         testing::Values("4d6kh3", "2d20kh1", "3d6!", "4dF", "8d6>=5"));

class Law : public testing::TestWithParam<const char*> {};

// 100 000 seeded rolls: each value's share within 4 standard errors of its
// exact chance (values too rare to show lumped into one), and the mean too.
TEST_P(Law, SeededRollsFollowTheExactLaw) {
    const DiceExpr expr = Parse(GetParam());
    const DiceStats exact = Stats(GetParam());
    ASSERT_TRUE(exact.exact);
    constexpr int kRolls = 100000;
    CrtRandom random;
    random.Seed(20270104);
    std::map<long long, int> counts;
    double sum = 0;
    std::string error;
    for (int i = 0; i < kRolls; ++i) {
        const auto total = EvaluateDiceTotal(expr, random, error);
        ASSERT_TRUE(total) << error;
        ++counts[*total];
        sum += static_cast<double>(*total);
    }
    const auto within = [&](double p, int count, const std::string& what) {
        const double share = static_cast<double>(count) / kRolls;
        EXPECT_NEAR(share, p, 4 * std::sqrt(p * (1 - p) / kRolls) + 1e-12) << what;
    };
    double rare = 0;
    int rareCount = 0;
    for (const auto& [v, p] : exact.probabilities) {
        const auto it = counts.find(v);
        const int count = it == counts.end() ? 0 : it->second;
        if (it != counts.end()) counts.erase(it);
        if (p < 1e-3) {
            rare += p;
            rareCount += count;
        } else {
            within(p, count, std::to_string(v));
        }
    }
    EXPECT_TRUE(counts.empty()) << "a value the law says cannot come up: " << counts.begin()->first;
    within(rare, rareCount, "the rare values");
    EXPECT_NEAR(sum / kRolls, exact.mean, 4 * exact.deviation / std::sqrt(kRolls));
}

INSTANTIATE_TEST_SUITE_P(Expressions, Law,
                         testing::Values("4d6min3", "2d6max4", "1d6!p", "max(1d20,1d20)",
                                         "min(1d8,1d8)+abs(1d6-4)", "4d6u", "3d6uokh2",
                                         "3d6min2max5kh2sd", "2d10!p>=9"));

// Exact where the law costs less than the samples would draw: many dice of
// many sides are, though their convolutions are long.
TEST(DiceStats, ExactWhereCheaperThanTheSamples) {
    const DiceStats many = Stats("100d100");
    EXPECT_TRUE(many.exact);
    EXPECT_EQ(many.minimum, 100);
    EXPECT_EQ(many.maximum, 10000);
    EXPECT_NEAR(many.mean, 5050, 1e-6);
    EXPECT_NEAR(many.deviation, std::sqrt(100 * (100.0 * 100 - 1) / 12), 1e-6);
    // Beyond what a distribution may span: samples still.
    EXPECT_FALSE(Stats("30000d1000").exact);
}
