// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceStats.h"

#include <gtest/gtest.h>

#include <cmath>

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
