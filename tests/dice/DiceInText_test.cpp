// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dice/DiceLanguage.h"

namespace {

// Scans running text for dice expressions and compares what is found, in order, with a list of
// expected strings. Each table case goes through a helper that turns the returned spans back into
// the pieces of text they cover, so a wrong start or length shows up as a wrong word. An empty
// list means that nothing in the sentence may become a link. Two further tests check the raw
// offsets and numbers too long to be dice.
struct LinkCase {
    const char* text;
    std::vector<std::string> links;
};

// The pieces are copied into strings, so the result does not depend on the text behind the view.
// Spelling and inner spaces stay as written: "1d6 +2" is not made canonical.
std::vector<std::string> LinkTexts(std::string_view text) {
    std::vector<std::string> out;
    for (const DiceSpan& l : FindDiceInText(text)) out.emplace_back(text.substr(l.start, l.length));
    return out;
}

class DiceInText : public testing::TestWithParam<LinkCase> {};

// The whole list is compared, so a missing link, an extra one or a different order fails the case.
TEST_P(DiceInText, FindsExactlyTheDice) {
    EXPECT_EQ(LinkTexts(GetParam().text), GetParam().links) << GetParam().text;
}

// Sentences of the sample library's descriptions, and the forms a
// description may hold or must not turn into dice.
INSTANTIATE_TEST_SUITE_P(
    Sentences, DiceInText,
    testing::Values(
        LinkCase{"fail their saving throw are dazzled for 1d4 rounds (-2 on attack rolls), and "
                 "undead take 2d6 points of damage.",
                 {"1d4", "2d6"}},
        LinkCase{"closes under the priest's hand, restoring 1d6+1 hit points.", {"1d6+1"}},
        LinkCase{"where they roll together into 1d3+1 small hounds of packed stone. Each hound "
                 "has AC 6, 1 Hit Die and bites for 1d3 points of damage;",
                 {"1d3+1", "1d3"}},
        LinkCase{"Duration: 1d4 rounds + 1 round/level", {"1d4"}},
        LinkCase{"suffer 1d6 points of cold damage plus 1 point per level of the caster, to a "
                 "maximum of 1d6+6.",
                 {"1d6", "1d6+6"}},
        LinkCase{"the caster ends on a roll of 11 or better on 1d20.", {"1d20"}},
        LinkCase{"dealing 2d8 points of damage plus 1d8 per level above the 5th", {"2d8", "1d8"}},
        LinkCase{"The recipient is healed of 2d8+2 hit points", {"2d8+2"}},
        LinkCase{"1d6 per level (maximum 10d6)", {"1d6", "10d6"}},
        // Spaces only around the signs, which join terms and integers.
        LinkCase{"takes 2d6 + 1d4 - 1 points", {"2d6 + 1d4 - 1"}},
        LinkCase{"takes 1d6 +2 or 1d6- 1", {"1d6 +2", "1d6- 1"}},
        LinkCase{"1d6 2d6", {"1d6", "2d6"}}, LinkCase{"1d6 + level", {"1d6"}},
        LinkCase{"1d6+", {"1d6"}}, LinkCase{"1d6 + 10-foot", {"1d6 + 10"}},
        // The other dice terms and modifiers.
        LinkCase{"roll d% for it, or d20, or 4dF", {"d%", "d20", "4dF"}},
        LinkCase{"ability scores: 4d6kh3, 4d6dl1, 3d6!, 2d20kl1, 8d6>=5, 2d6r<2",
                 {"4d6kh3", "4d6dl1", "3d6!", "2d20kl1", "8d6>=5", "2d6r<2"}},
        LinkCase{"1D8 and (2d4).", {"1D8", "2d4"}},
        // Plain numbers, repetition and words never start one.
        LinkCase{"1st level", {}}, LinkCase{"10-foot radius", {}}, LinkCase{"10 x 10 feet", {}},
        LinkCase{"3x3d6 or 2xd6", {}}, LinkCase{"and, d, dd, odd, 3d, d0, 0d6, 1d0, 1dx", {}},
        LinkCase{"3d6th, 1d6x2, 1d6f, add6", {}}, LinkCase{"40000d6 and 1d40000", {}},
        LinkCase{"", {}}));

TEST(DiceInText, PositionsAreBytesOfTheText) {
    // "Deals " takes bytes 0 to 5, so the first span starts at 6 and is 5 long. The carriage
    // return and line feed count one byte each, which puts 2d4 at 18.
    const std::string text = "Deals 1d6+1\r\nthen 2d4.";
    EXPECT_EQ(FindDiceInText(text), (std::vector<DiceSpan>{{6, 5}, {18, 3}}));
}

TEST(DiceInText, NumbersBeyondTheLanguageAreNoDice) {
    // Two hundred digits fit no built-in integer type, so the scan must refuse the number without
    // overflowing, as a dice count, as sides and as an added term.
    const std::string digits(200, '9');
    EXPECT_TRUE(FindDiceInText(digits + "d6").empty());
    EXPECT_TRUE(FindDiceInText("1d" + digits).empty());
    // The sign and the number that no roll can take stay text.
    EXPECT_EQ(LinkTexts("1d6+" + digits), std::vector<std::string>{"1d6"});
}

}  // namespace
