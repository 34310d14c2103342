// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "dice/DiceRoll.h"
#include "support/ScriptedRandom.h"

// Rolls dice expressions and checks the printed line, the total and how many values were taken
// from the generator. Scripted draws fix each face for the table of cases, while seeded generators
// serve where two ways of rolling must agree. The full evaluation acts as the reference: the
// total-only and text-only evaluations start from the same seed and must match it. Other tests
// cover the bounds on extra rolls and on dice, the errors, and how evenly the faces of a large die
// come up.
struct RollCase {
    const char* text;
    std::vector<int> draws;  // generator values: a die of S sides shows value % S + 1
    const char* line;
    long long total;
};

// GoogleTest prints the parameter through this operator, so a failed case shows its expression
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const RollCase& c) { return os << c.text; }

class Rolls : public testing::TestWithParam<RollCase> {};

TEST_P(Rolls, EveryDieInTheLine) {
    const RollCase& c = GetParam();
    // The script must hold a value for each reroll and extra roll too, in the order they happen:
    // "3d6!" needs five values when two of its dice explode.
    ScriptedRandom random(c.draws);
    std::string error;
    const std::optional<DiceResult> result = RollDiceText(c.text, random, error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(FormatRollResult(*result), c.line);
    EXPECT_EQ(result->total, c.total);
    // One draw per die, no more and no fewer.
    EXPECT_EQ(random.remaining(), 0u);
    // Leftover values would mean too few draws, overruns too many. Checking both catches a change
    // in drawing order that happens to give the right total.
    EXPECT_EQ(random.overruns(), 0u);
    EXPECT_EQ(result->draws, static_cast<long long>(c.draws.size()));
}

// An extra die follows the die that caused it, while compounding adds into one: 6 + 6 + 2 shows as
// 14!. Penetrating draws 6, 6, 3 count as 6, 5, 2, and the 5 still explodes because the drawn face
// was 6. Unique rerolls until the face is new, "uo" just once, so 2, 2, 2, 3 ends as 2, 2r, 3.
// Failures are taken from successes: three less one is 2. Division rounds down, so -7/2 is -4.
// Sorting changes the order shown, not the draws, and a dropped 18 on a d20 gets no C.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rolls,
    testing::Values(
        RollCase{"1d4+1", {2}, "1d4+1: [3] + 1 = 4", 4},
        RollCase{"d%", {99}, "1d100: [100] = 100", 100},
        RollCase{"4dF", {0, 1, 2, 5}, "4dF: [-1, 0, 1, 1] = 1", 1},
        RollCase{"4d6kh3", {5, 4, 2, 0}, "4d6kh3: [6, 5, 3, 1d] = 14", 14},
        RollCase{"4d6kl1", {5, 4, 2, 0}, "4d6kl1: [6d, 5d, 3d, 1] = 1", 1},
        RollCase{"4d6dh1", {5, 4, 2, 0}, "4d6dh1: [6d, 5, 3, 1] = 9", 9},
        RollCase{"2d6d1", {2, 2}, "2d6dl1: [3d, 3] = 3", 3},
        RollCase{"3d6!", {5, 2, 5, 3, 0}, "3d6!: [6!, 3, 6!, 4, 1] = 20", 20},
        RollCase{"2d6!!", {5, 5, 1, 3}, "2d6!!: [14!, 4] = 18", 18},
        RollCase{"3d6!>=5", {4, 0, 5, 1, 2}, "3d6!>=5: [5!, 1, 6!, 2, 3] = 17", 17},
        RollCase{"2d6r<3", {0, 1, 4, 5}, "2d6r<3: [5r, 6] = 11", 11},
        RollCase{"2d6ro<3", {0, 1, 3}, "2d6ro<3: [2r, 4] = 6", 6},
        RollCase{"5d10>=8f=1", {7, 0, 9, 4, 8}, "5d10>=8f=1: [8s, 1f, 10s, 5, 9s] = 2", 2},
        RollCase{"2d20kh1", {19, 17}, "2d20kh1: [20C, 18d] = 20", 20},
        RollCase{"1d20+1d30", {18, 24}, "1d20+1d30: [19C] + [25] = 44", 44},
        RollCase{"3d20", {16, 17, 19}, "3d20: [17, 18C, 20C] = 55", 55},
        RollCase{"1d20!!", {19, 17}, "1d20!!: [38!C] = 38", 38},
        RollCase{"2d6+1d4+3", {0, 5, 3}, "2d6+1d4+3: [1, 6] + [4] + 3 = 14", 14},
        RollCase{"(1d6+1)*2", {3}, "(1d6+1)*2: ([4] + 1) * 2 = 10", 10},
        RollCase{"1d8*2", {4}, "1d8*2: [5] * 2 = 10", 10},
        RollCase{"-1d4", {3}, "-1d4: -[4] = -4", -4},
        RollCase{"1+2*3-4", {}, "1+2*3-4: 1 + 2 * 3 - 4 = 3", 3},
        RollCase{"7/2", {}, "7/2: 7 / 2 = 3", 3}, RollCase{"-7/2", {}, "-7/2: -7 / 2 = -4", -4},
        RollCase{"7/-2", {}, "7/-2: 7 / -2 = -4", -4},
        RollCase{"2x1d6", {2, 4}, "2x1d6: [3] = 3; [5] = 5; Total of all: 8", 8},
        RollCase{"3x2", {}, "3x2: 2 = 2; 2 = 2; 2 = 2; Total of all: 6", 6},
        // Each extra roll of a penetrating die counts one less.
        RollCase{"4d6!p", {5, 5, 2, 0, 1, 3}, "4d6!p: [6!p, 5!p, 2, 1, 2, 4] = 20", 20},
        RollCase{"1d6!pmin2", {5, 0}, "1d6min2!p: [6!p, 2^] = 8", 8},
        RollCase{"4d6min3", {0, 1, 4, 5}, "4d6min3: [3^, 3^, 5, 6] = 17", 17},
        RollCase{"2d6max4", {5, 2}, "2d6max4: [4v, 3] = 7", 7},
        RollCase{"4d6sd", {0, 5, 2, 5}, "4d6sd: [6, 6, 3, 1] = 16", 16},
        RollCase{"3d6kh2s", {4, 0, 2}, "3d6kh2sa: [1d, 3, 5] = 8", 8},
        RollCase{"3d6u", {1, 1, 3, 1, 4}, "3d6u: [2, 4r, 5r] = 11", 11},
        RollCase{"3d6uo", {1, 1, 1, 2}, "3d6uo: [2, 2r, 3] = 7", 7},
        RollCase{"max(1d20,1d20)", {6, 14}, "max(1d20,1d20): max([7], [15]) = 15", 15},
        RollCase{"min(1d6,2)+abs(-3)", {4}, "min(1d6,2)+abs(-3): min([5], 2) + abs(-3) = 5", 5},
        // Labels follow their dice, the comment closes the line.
        RollCase{"1d20[to hit]+5[str] # attack",
                 {14},
                 "1d20[to hit]+5[str]: [15][to hit] + 5[str] = 20 # attack",
                 20},
        // Ranges written: their marks; else a d20's 18-20 alone.
        RollCase{"3d20cs>=19cf<=2", {18, 0, 17}, "3d20cs>=19cf<=2: [19C, 1F, 18] = 38", 38},
        RollCase{"2d6cs6", {5, 0}, "2d6cs=6: [6C, 1] = 7", 7},
        RollCase{"2d20kl1cf1", {0, 19}, "2d20kl1cf=1: [1F, 20d] = 1", 1}));

// The plain tests share the suite name with the table above but take no parameter; the table's
// cases run under the prefix Cases/Rolls.
TEST(Rolls, BreakdownOfEveryDie) {
    ScriptedRandom random({5, 0, 4, 1, 0, 3, 2});
    std::string error;
    const auto result = RollDiceText("4d6r<2!kh3", random, error);
    ASSERT_TRUE(result) << error;
    ASSERT_EQ(result->rolls.size(), 1u);
    ASSERT_EQ(result->rolls[0].terms.size(), 1u);
    const TermResult& term = result->rolls[0].terms[0];
    // Modifiers are printed in the canonical order, so keep comes before the explosion although
    // the text had them the other way round.
    EXPECT_EQ(term.term, "4d6r<2kh3!");
    // 6 explodes into an extra 1 that is rerolled to 5; then 2, 1 rerolled
    // to 4, and 3.
    ASSERT_EQ(term.dice.size(), 5u) << FormatTermDice(term);
    EXPECT_EQ(term.dice[0].rolls, std::vector<int>{6});
    EXPECT_TRUE(term.dice[0].exploded);
    EXPECT_TRUE(term.dice[1].extra);
    EXPECT_TRUE(term.dice[1].rerolled);
    // The history holds the rejected face first and the one that counts last; the breakdown line
    // shows only the last, marked r.
    EXPECT_EQ(term.dice[1].rolls, (std::vector<int>{1, 5}));
    EXPECT_FALSE(term.dice[2].kept);
    EXPECT_EQ(term.dice[3].rolls, (std::vector<int>{1, 4}));
    EXPECT_FALSE(term.dice[4].kept);
    EXPECT_EQ(FormatTermDice(term), "[6!, 5r, 2d, 4r, 3d]");
    EXPECT_EQ(random.remaining(), 0u);
    // Extra dice compete for keeping like the written ones: of 6, 5, 2, 4, 3 the best three are 6
    // + 5 + 4 = 15.
    EXPECT_EQ(term.value, 15);
}

TEST(Rolls, ExtraRollsStopAtTheBound) {
    CrtRandom random;
    random.Seed(3);
    std::string error;
    // A one-sided die always explodes: 100 extra dice, then it stops.
    auto result = RollDiceText("1d1!", random, error);
    ASSERT_TRUE(result) << error;
    const TermResult& term = result->rolls[0].terms[0];
    // The bound counts extra rolls, so the first die comes on top: 101 dice of value 1, a total of
    // 101, and the stop is marked on the last die.
    EXPECT_EQ(term.dice.size(), static_cast<std::size_t>(kMaxExtraRolls) + 1);
    EXPECT_EQ(result->total, kMaxExtraRolls + 1);
    EXPECT_TRUE(term.dice.back().capped);
    EXPECT_TRUE(result->Capped());
    EXPECT_NE(FormatRollResult(*result).find("(a die stopped after 100 extra rolls)"),
              std::string::npos);

    // A reroll that always matches, and a compound that never ends.
    for (const char* text : {"1d6r<=6", "1d1!!"}) {
        result = RollDiceText(text, random, error);
        ASSERT_TRUE(result) << error;
        ASSERT_EQ(result->rolls[0].terms[0].dice.size(), 1u) << text;
        // Rerolls and compounding stay within one die, so the 101 rolls are found in its history
        // and not as more dice, unlike the plain explosion above.
        EXPECT_EQ(result->rolls[0].terms[0].dice[0].rolls.size(),
                  static_cast<std::size_t>(kMaxExtraRolls) + 1)
            << text;
        EXPECT_TRUE(result->Capped()) << text;
        EXPECT_EQ(result->draws, kMaxExtraRolls + 1) << text;
    }
}

TEST(Rolls, ErrorsInsteadOfSurprises) {
    CrtRandom random;
    random.Seed(1);
    std::string error;
    const auto full = RollDiceText("1000x1000d6", random, error);
    ASSERT_TRUE(full) << error;
    // A million dice; a few values drawn again for fairness are no more dice.
    EXPECT_GE(full->draws, kMaxDrawsPerExpression);
    EXPECT_LT(full->draws, kMaxDrawsPerExpression + 1000);
    EXPECT_EQ(full->rolls.size(), 1000u);

    struct Case {
        const char* text;
        const char* error;
    };
    // One die more than the bound is refused, and so is an explosion on every face, where the
    // count grows only while rolling. 1d1-1 is 0 on each roll, which makes the division fail every
    // time. Two factors of 10^9 give 10^18 and fit in 64 bits; the third does not. An empty error
    // marks text that must roll.
    for (const Case& c :
         {Case{"1000x1000d6+1d6", "1000x1000d6+1d6: more than 1000000 dice"},
          Case{"32767d6!>=1", "more than 1000000 dice in one expression"},
          Case{"1d6/(1d1-1)", "1d6/(1d1-1): a division by zero"},
          Case{"1000000000*1000000000*1000000000", "a value too large"}, Case{"4d6kh", ""}}) {
        const auto result = RollDiceText(c.text, random, error);
        if (!*c.error) {
            EXPECT_TRUE(result) << c.text;
            continue;
        }
        EXPECT_FALSE(result) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A text that does not parse gives its error through the same string, with the position
    // counted from 1: the 0 is the sixth character.
    EXPECT_FALSE(RollDiceText("4d6kh0", random, error));
    EXPECT_EQ(error, "4d6kh0: a number from 1 to 32767 after \"kh\" at 6");
}

TEST(Rolls, SameDrawsAsTheDiceRoller) {
    // The Dice Roller seeded with K rolls RollDie on the same generator.
    for (const std::uint32_t seed : {0u, 7u, 4242u}) {
        CrtRandom roller;
        roller.Seed(seed);
        std::vector<int> expected;
        for (int i = 0; i < 3; ++i) expected.push_back(RollDie(6, roller));

        // The first term must take the first draws whatever follows it. Dice are listed as drawn,
        // dropped ones included, so kh2 and the factor 2 leave the three values comparable.
        for (const char* text : {"3d6", "3d6+1d4", "3d6kh2*2"}) {
            CrtRandom random;
            random.Seed(seed);
            std::string error;
            const auto result = RollDiceText(text, random, error);
            ASSERT_TRUE(result) << error;
            std::vector<int> first;
            for (const RolledDie& die : result->rolls[0].terms[0].dice) first.push_back(die.value);
            EXPECT_EQ(first, expected) << text << " seed " << seed;
        }
    }
}

TEST(Rolls, TheTotalAloneIsTheFullRollsTotal) {
    // Every way of keeping, few and many dice, through the quick path and the
    // full one: the same total from the same draws.
    for (const char* text : {"4d6kh3",    "4d6kl1",          "4d6dh1",
                             "4d6dl1",    "2d20kh1",         "20d6kh3",
                             "20d6kh17",  "20d6kl10",        "30d6dl12",
                             "30d6dh20",  "100d10kh50",      "4dFkh2",
                             "8d6>=5kh4", "10d10>=8f<=1dl3", "3d6!kh2",
                             "4d6r<2kh3", "2d6!!",           "3x4d6kh3+1d4*2-1d8/2",
                             "70d6kh5",   "70d6kl65"}) {
        DiceParseError parseError;
        const auto expr = ParseDice(text, parseError);
        ASSERT_TRUE(expr) << text;
        for (const std::uint32_t seed : {1u, 77u, 31337u}) {
            // Three generators with one seed, because each evaluation moves its own forward;
            // sharing one would compare different rolls.
            CrtRandom a, b, c;
            a.Seed(seed);
            b.Seed(seed);
            c.Seed(seed);
            std::string error;
            const auto full = EvaluateDice(*expr, a, error);
            ASSERT_TRUE(full) << error;
            // The reference changes the static type of the argument: this call passes the
            // generator as the interface, the next one as CrtRandom itself. Both must give the
            // same result.
            IRandomSource& virtualB = b;
            EXPECT_EQ(EvaluateDiceTotal(*expr, virtualB, error), full->total) << text;
            EXPECT_EQ(EvaluateDiceTotal(*expr, c, error), full->total) << text;
            // And the generator stands at the same place after each.
            const int next = a.Next();
            // Equal next values show that the evaluations consumed equally many draws. A shortcut
            // that skipped the dropped dice would keep this total right and shift every later
            // roll.
            EXPECT_EQ(b.Next(), next) << text;
            EXPECT_EQ(c.Next(), next) << text;
        }
    }
    std::string error;
    DiceParseError parseError;
    CrtRandom random;
    EXPECT_FALSE(EvaluateDiceTotal(*ParseDice("1000x1000d6+1d6", parseError), random, error));
    EXPECT_NE(error.find("more than 1000000 dice"), std::string::npos);
}

TEST(Rolls, LinesAsDrawnAreTheFullRollsLines) {
    // Buffered and streamed in blocks (past 64 KiB, and a two-digit count for
    // the padding): the full roll's breakdowns, its total and its draws.
    for (const char* text :
         {"12x4d6kh3", "3x2d20cs>=19 # hit", "5x4dF", "4x1d1!", "2x3d6u", "3x1d20[to hit]+1d8",
          "200x100d6sa", "5xmin(1d6,2)-abs(-1d4)", "2x300d20", "3x200dF"}) {
        DiceParseError parseError;
        const auto expr = ParseDice(text, parseError);
        ASSERT_TRUE(expr) << text;
        CrtRandom a, b, c;
        a.Seed(9);
        b.Seed(9);
        c.Seed(9);
        std::string error;
        const auto full = EvaluateDice(*expr, a, error);
        ASSERT_TRUE(full) << error;
        std::string expected;
        // The number column is as wide as the last number plus two: with 12 rolls the width is 4,
        // so 1 gets three spaces before it and 12 gets two.
        const std::size_t width = std::to_string(full->rolls.size()).size() + 2;
        for (std::size_t i = 0; i < full->rolls.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            expected +=
                std::string(width - n.size(), ' ') + n + "  " + full->rolls[i].breakdown + '\n';
        }
        // Without a stream the text comes back in the result, and the separate rolls stay empty,
        // since the text stands in for them.
        const auto lines = EvaluateDiceText(*expr, b, error, true);
        ASSERT_TRUE(lines) << error;
        EXPECT_EQ(lines->lines, expected) << text;
        EXPECT_TRUE(lines->rolls.empty());
        std::ostringstream stream;
        // With a stream the same bytes go there and the result's own text stays empty; the total,
        // the draws and the capped flag are still filled in.
        const auto streamed = EvaluateDiceText(*expr, c, error, true, &stream);
        ASSERT_TRUE(streamed) << error;
        EXPECT_EQ(stream.str(), expected) << text;
        EXPECT_TRUE(streamed->lines.empty());
        for (const auto* r : {&*lines, &*streamed}) {
            EXPECT_EQ(r->total, full->total) << text;
            EXPECT_EQ(r->draws, full->draws) << text;
            EXPECT_EQ(r->Capped(), full->Capped()) << text;
        }
    }
}

TEST(Rolls, WhatCannotFail) {
    // False means that success is not known ahead, not that the roll will fail: 3x1d6*2 gives 12
    // at most per roll and is still false. True is a promise, so 1000x1000d6, exactly a million
    // dice, is the largest count that gets it.
    const std::pair<const char*, bool> cases[] = {
        {"1000x1000d6", true},      {"1000x1001d6", false},  // a draw past the bound
        {"1000x1000d6+1d6", false}, {"3x4d6kh3+5", true},   {"3xmax(1d20,1d20)-abs(-2)", true},
        {"3x4d6min3max5", true},    {"3x1d6/2", false},  // division: by zero elsewhere
        {"3x1d6*2", false},         {"3x2d6!", false},   // extra draws not counted ahead
        {"3x2d6r1", false},         {"3x3d6u", false},
    };
    for (const auto& [text, cannotFail] : cases) {
        DiceParseError parseError;
        const auto expr = ParseDice(text, parseError);
        ASSERT_TRUE(expr) << text;
        EXPECT_EQ(DiceCannotFail(*expr), cannotFail) << text;
    }
}

// Counts of faces 1..10000 in buckets of 100, against the uniform law: each
// within 4 standard errors of its share.
static int BucketsOutOfLaw(const std::vector<int>& faces) {
    std::vector<int> buckets(100, 0);
    // Faces 1 to 100 go to bucket 0 and 9901 to 10000 to bucket 99. A face outside 1..10000 would
    // index past the vector, so callers must keep to that range.
    for (const int face : faces) ++buckets[static_cast<std::size_t>((face - 1) / 100)];
    const double n = static_cast<double>(faces.size());
    // A bucket's share is 0.01 with a standard error of sqrt(0.01 * 0.99 / n). For 100000 rolls
    // the bound is about 0.00126, so counts from 875 to 1125 pass.
    const double bound = 4 * std::sqrt(0.01 * 0.99 / n);
    int out = 0;
    for (const int count : buckets)
        if (std::abs(count / n - 0.01) > bound) ++out;
    return out;
}

TEST(Rolls, EveryFaceOfALargeDieAlike) {
    constexpr int kRolls = 100000;
    const DiceExpr expr = [] {
        DiceParseError error;
        return *ParseDice("1d10000", error);
    }();
    CrtRandom random;
    // The fixed seed makes this statistical check repeatable: it gives the same faces on each run
    // and cannot fail by chance now and then.
    random.Seed(20270104);
    std::vector<int> faces;
    std::string error;
    for (int i = 0; i < kRolls; ++i) {
        const auto total = EvaluateDiceTotal(expr, random, error);
        ASSERT_TRUE(total) << error;
        // These stop the test before a face out of range reaches the bucket index.
        ASSERT_GE(*total, 1);
        ASSERT_LE(*total, 10000);
        faces.push_back(static_cast<int>(*total));
    }
    EXPECT_EQ(BucketsOutOfLaw(faces), 0);

    // The Dice Roller's own draw, value % 10000, favours faces 1..2768: the
    // same test sees it.
    CrtRandom roller;
    roller.Seed(20270104);
    std::vector<int> biased;
    for (int i = 0; i < kRolls; ++i) biased.push_back(RollDie(10000, roller));
    // The generator has 32768 values, so faces up to 2768 come from four of them and the others
    // from three. The first 27 buckets then hold about 0.0122 each, which is 0.0022 off and beyond
    // the bound, while the high ones at about 0.0092 mostly stay within it. Asking for more than
    // 20 leaves room for chance.
    EXPECT_GT(BucketsOutOfLaw(biased), 20);
}
