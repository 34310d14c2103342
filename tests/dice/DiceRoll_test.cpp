// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceRoll.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/ScriptedRandom.h"

// Pins down the dice helpers with scripted draws and literal texts, so each expected number can be
// worked out by hand. A die result comes from one draw, the number of sides from the checked radio
// button, and the log line from a count, a value and the sides; that line must then parse back to
// its value. The last tests cover how typed text becomes an int and then a dice count that a
// scroll step moves up or down.
TEST(RollDie, OneDrawPerDieReducedModuloSides) {
    ScriptedRandom random({0, 19, 20, 32767, 99, 7});
    EXPECT_EQ(RollDie(20, random), 1);
    EXPECT_EQ(RollDie(20, random), 20);
    EXPECT_EQ(RollDie(20, random), 1);
    EXPECT_EQ(RollDie(100, random), 68);  // 32767 % 100 + 1
    EXPECT_EQ(RollDie(100, random), 100);
    EXPECT_EQ(RollDie(0, random), 0);  // no division by zero, still one draw
    EXPECT_EQ(random.draws(), 6u);
    EXPECT_EQ(random.overruns(), 0u);
}

TEST(ReadSidesFromRadios, IndexTableAndNone) {
    // Ordered from the d100 at index 0 to the d4 at index 7, the same order as kDieKinds and its
    // consecutive radio ids, 1009 to 1016. Reordering one without the others changes which die a
    // button rolls.
    const int expected[] = {100, 30, 20, 12, 10, 8, 6, 4};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ReadSidesFromRadios(i), expected[i]) << i;
        EXPECT_EQ(kDieKinds[static_cast<std::size_t>(i)].radioId, 1009 + i);
    }
    // No selection and an index off either end all fall back to the d100 instead of reading
    // outside the table.
    EXPECT_EQ(ReadSidesFromRadios(std::nullopt), 100);
    EXPECT_EQ(ReadSidesFromRadios(8), 100);
    EXPECT_EQ(ReadSidesFromRadios(-1), 100);
    EXPECT_STREQ(kDieKinds[0].label, " 1d100");
    EXPECT_STREQ(kDieKinds[7].label, " 1d4");
}

TEST(ReadSidesFromRadios, ScansFromTheD4Back) {
    // With nothing checked the scan finds no button and yields 100, the same fallback as for a
    // missing index.
    std::array<bool, 8> checked{};
    EXPECT_EQ(ReadSidesFromRadios(checked), 100);
    checked[2] = true;
    EXPECT_EQ(ReadSidesFromRadios(checked), 20);
    checked[6] = true;  // two checked: the one nearer the d4 wins
    EXPECT_EQ(ReadSidesFromRadios(checked), 6);
}

struct LineCase {
    int n, value, sides;
    const char* line;
    // What ParseRollFromLine must return for the line; it equals value in every case, with or
    // without the trailing C.
    int parsed;
};

class RollLine : public testing::TestWithParam<LineCase> {};

// The value starts six characters after the first TAB: the second TAB and four spaces come before
// it. Only a d20 showing 18 or more gets the C mark here: 18, 19 and 20 have it, while 17 on a
// d20, 25 on a d30 and 99 on a d100 do not.
TEST_P(RollLine, FormatsExactBytesAndParsesBack) {
    const LineCase& c = GetParam();
    const std::string line = FormatRollLine(c.n, c.value, c.sides);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(ParseRollFromLine(line), c.parsed);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollLine,
                         testing::Values(LineCase{3, 19, 20, "3\t\t    19\t    C", 19},
                                         LineCase{12, 7, 8, "12\t\t    7", 7},
                                         LineCase{1, 18, 20, "1\t\t    18\t    C", 18},
                                         LineCase{2, 20, 20, "2\t\t    20\t    C", 20},
                                         LineCase{4, 17, 20, "4\t\t    17", 17},
                                         LineCase{5, 25, 30, "5\t\t    25", 25},
                                         LineCase{6, 99, 100, "6\t\t    99", 99},
                                         LineCase{100, 100, 100, "100\t\t    100", 100}));

TEST(ParseRollFromLine, ResolvedMarkAndMalformedLines) {
    EXPECT_EQ(ParseRollFromLine("3\t\t    19\t    c"), 19);
    EXPECT_EQ(ParseRollFromLine(""), 0);
    EXPECT_EQ(ParseRollFromLine("no tab here 19"), 0);
    EXPECT_EQ(ParseRollFromLine("1\t\t   "), 0);      // ends before the value
    EXPECT_EQ(ParseRollFromLine("1\t\t    "), 0);     // ends right at it
    EXPECT_EQ(ParseRollFromLine("1\t\t    x5"), 0);   // no digits there
    EXPECT_EQ(ParseRollFromLine("1\tabcde42z"), 42);  // six characters on, whatever they are
    EXPECT_EQ(ParseRollFromLine("1\t\t    99999999999999999999"), INT_MAX);
}

TEST(AtoiLike, FollowsTheCLibraryAndClamps) {
    // Leading white space and a single sign are accepted, and reading stops at the first character
    // that is not a digit. Out of range numbers stick at the nearer limit, so 2147483648 gives
    // INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"0", 0},
        {"abc", 0},
        {"-3", -3},
        {"12abc", 12},
        {"  \t\n+7", 7},
        {"- 3", 0},
        {"+-3", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"99999999999999999999x", INT_MAX},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(AtoiLike(text), value) << '"' << text << '"';
}

TEST(DiceCount, TextAndScrollSteps) {
    struct Case {
        const char* text;
        int count;  // 0 disables Roll
        int up;
        int down;
    };
    // A step never goes below 1 or above INT_MAX. Text that counts as 0, "-3" included, goes to 1
    // in both directions, "1" stays at 1 on the way down, and INT_MAX stays put on the way up.
    const Case cases[] = {
        {"", 0, 1, 1},         {"0", 0, 1, 1},
        {"abc", 0, 1, 1},      {"-3", 0, 1, 1},
        {"12abc", 12, 13, 11}, {"1", 1, 2, 1},
        {"2", 2, 3, 1},        {"2147483647", INT_MAX, INT_MAX, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiceCountFromText(c.text), c.count) << c.text;
        EXPECT_EQ(StepDiceCount(c.text, ScrollCode::LineUp), c.up) << c.text;
        EXPECT_EQ(StepDiceCount(c.text, ScrollCode::LineDown), c.down) << c.text;
        // A scroll code that is neither line up nor line down gives no new count at all, which
        // differs from giving the old one.
        EXPECT_EQ(StepDiceCount(c.text, ScrollCode::Other), std::nullopt) << c.text;
    }
}
