// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/SavedRolls.h"

#include <gtest/gtest.h>

// Stores named dice rolls in a MemoryProfile, reads them back and resolves them inside dice
// expressions. The first two tests share the profile layout: a Count plus NameN and ExpressionN
// keys numbered from 1. The last test needs no profile, because SavedRollsLookup takes the list
// directly and ParseDice calls the result for names written after @.
TEST(SavedRolls, KeptInTheProfileInTheirOrder) {
    MemoryProfile profile;
    EXPECT_TRUE(LoadSavedRolls(profile).empty());
    const std::vector<SavedRoll> rolls{{"attack", "1d20+5 # to hit"}, {"bless", "1d4"}};
    ASSERT_TRUE(StoreSavedRolls(profile, rolls));
    EXPECT_EQ(LoadSavedRolls(profile), rolls);
    EXPECT_EQ(profile.GetProfileString(kSavedRollsSection, "Name2", ""), "bless");
    // A shorter list leaves entries past its count, which are not read.
    ASSERT_TRUE(StoreSavedRolls(profile, {rolls[1]}));
    EXPECT_EQ(LoadSavedRolls(profile), std::vector<SavedRoll>{rolls[1]});
}

TEST(SavedRolls, BadEntriesAreSkipped) {
    MemoryProfile profile;
    // Only the first and last pairs survive: the others have a space in the name, a repeated name,
    // no expression or no name.
    const char* entries[][2] = {{"ok", "1d6"}, {"bad name", "1d6"}, {"OK", "1d8"},
                                {"empty", ""}, {"", "1d4"},         {"last_1", "2d6"}};
    profile.WriteProfileInt(kSavedRollsSection, "Count", 7);  // one more than written
    for (int i = 0; i < 6; ++i) {
        profile.WriteProfileString(kSavedRollsSection, "Name" + std::to_string(i + 1),
                                   entries[i][0]);
        profile.WriteProfileString(kSavedRollsSection, "Expression" + std::to_string(i + 1),
                                   entries[i][1]);
    }
    // A name twice (case ignored) keeps the first.
    EXPECT_EQ(LoadSavedRolls(profile), (std::vector<SavedRoll>{{"ok", "1d6"}, {"last_1", "2d6"}}));
    EXPECT_TRUE(IsSavedRollName("Attack_2"));
    for (const char* bad : {"", "a-b", "a b", "@a", "\xc3\xa9"})
        EXPECT_FALSE(IsSavedRollName(bad)) << bad;
    // One character past the limit, with letters that are otherwise allowed, so length alone
    // causes the refusal.
    EXPECT_FALSE(IsSavedRollName(std::string(kMaxSavedRollName + 1, 'a')));
}

TEST(SavedRolls, TheLookupFindsThemCaseIgnored) {
    const SavedRollLookup lookup = SavedRollsLookup({{"Attack", "1d20+5"}});
    EXPECT_EQ(lookup("attack"), std::optional<std::string>("1d20+5"));
    EXPECT_EQ(lookup("bless"), std::nullopt);
    DiceParseError error;
    const auto expr = ParseDice("@ATTACK*2", error, lookup);
    ASSERT_TRUE(expr) << error.message;
    // The saved roll goes in as a group, so the doubling covers the +5 as well as the die.
    EXPECT_EQ(FormatDice(*expr), "(1d20+5)*2");
}
