// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/CriticalTable.h"

#include <gtest/gtest.h>

#include "support/CriticalFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace {

// Checks both directions: no mismatch was recorded, and no queued box was left unshown. Call it
// after the last lookup, or boxes still to come count as pending.
void ExpectAllBoxesSeen(const ScriptedPrompter& prompter) {
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
}

}  // namespace

TEST(CriticalTable, BuiltInTablesAndFallbacks) {
    for (int type = 0; type < 3; ++type) {
        for (int target = 0; target < 3; ++target)
            EXPECT_EQ(CCriticalTable::GetTableIndex(type, target), 3 * type + target);
    }
    // An index out of range on either side falls back to table 0 instead of being computed: 3 * 1
    // - 1 would otherwise give 2, a valid but wrong table.
    EXPECT_EQ(CCriticalTable::GetTableIndex(3, 0), 0);
    EXPECT_EQ(CCriticalTable::GetTableIndex(1, -1), 0);

    const int groups[] = {0, 0, 0, 0, 1, 2, 2, 3, 3, 4};
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(CCriticalTable::GetLocationGroup(row), groups[row]);
    // Row -4 is what an unselected location gives, -1 - 3, so it has to land on a usable group.
    EXPECT_EQ(CCriticalTable::GetLocationGroup(-4), 0);
    EXPECT_EQ(CCriticalTable::GetLocationGroup(10), 0);

    const char* const humanoid[] = {"Right Leg", "Right Leg", "Left Leg",  "Left Leg", "Adbomen",
                                    "Torso",     "Torso",     "Right Arm", "Left Arm", "Head"};
    const char* const animal[] = {"Right foreleg/ Wing",
                                  "Left foreleg/ Wing",
                                  "Right hind leg",
                                  "Left hind leg",
                                  "Tail",
                                  "Adbomen",
                                  "Adbomen",
                                  "Torso",
                                  "Torso",
                                  "Head"};
    const char* const monster[] = {"Right foreleg/ Claw / Wing",
                                   "Left foreleg/ Claw / Wing",
                                   "Right hind leg",
                                   "Left hind leg",
                                   "Tail",
                                   "Adbomen",
                                   "Adbomen",
                                   "Torso",
                                   "Torso",
                                   "Head"};
    // Ten rows map to fewer distinct strings, since rows may share a body part. Monsters differ
    // from animals only in rows 0 and 1.
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(LocationText(CCriticalTable::GetLocationStringId(0, row)), humanoid[row]);
        EXPECT_EQ(LocationText(CCriticalTable::GetLocationStringId(1, row)), animal[row]);
        EXPECT_EQ(LocationText(CCriticalTable::GetLocationStringId(2, row)), monster[row]);
    }
    EXPECT_EQ(CCriticalTable::GetLocationStringId(0, 9), 327);
    EXPECT_EQ(CCriticalTable::GetLocationStringId(2, 1), 334);
    // A bad row or a bad target type yields the first humanoid string, 321, so the caller still
    // gets a printable location.
    EXPECT_EQ(CCriticalTable::GetLocationStringId(0, -4), 321);
    EXPECT_EQ(CCriticalTable::GetLocationStringId(3, 5), 321);
    EXPECT_EQ(LocationText(321), "Right Leg");
    EXPECT_EQ(LocationText(333), "Right foreleg/ Claw / Wing");
    // 320 and 335 lie just outside the location strings, 321 to 334, and must give empty text.
    EXPECT_EQ(LocationText(320), "");
    EXPECT_EQ(LocationText(335), "");
}

// The line is 62 * table + 12 * group + 2 + severity, counted from 1. Table 3, group 2, severity 5
// is 186 + 24 + 2 + 5 = 217. The literals here are deliberately independent of that arithmetic, so
// a shifted layout is caught.
TEST(CriticalTable, PicksLinesByPositionAndShowsThem) {
    TempTree tree({{"CriticalHit.cfg", NumberedLines(558)}});
    struct Case {
        int table, group, severity, line;
    };
    const Case cases[] = {
        {0, 0, 1, 3},  {8, 4, 11, 557}, {0, 0, 11, 13},
        {0, 1, 1, 15}, {3, 2, 5, 217},  {1, 2, 0, 88},  // severity 0: the group's title line
    };
    ScriptedPrompter prompter;
    CCriticalTable criticals(prompter);
    EXPECT_FALSE(criticals.NoCriticalFile());
    for (const Case& c : cases) {
        const std::string expected = "line " + std::to_string(c.line);
        // The expected text is also part of the box, so each lookup is checked twice: by what it
        // shows and by what it returns.
        prompter.Expect(DebugBox(c.table, c.group, c.severity, expected), "DEBUG Info");
        EXPECT_EQ(criticals.GetDescription(c.table, c.group, c.severity), expected);
    }
    ExpectAllBoxesSeen(prompter);
    for (const auto& shown : prompter.shown()) {
        EXPECT_EQ(shown.owner, BoxOwner::None);
        EXPECT_EQ(shown.prompt.icon, BoxIcon::Information);
        EXPECT_EQ(shown.prompt.buttons, BoxButtons::Ok);
    }
}

TEST(CriticalTable, OutOfBoundsIsEmptyWithoutABox) {
    TempTree tree({{"CriticalHit.cfg", NumberedLines(558)}});
    ScriptedPrompter prompter;
    CCriticalTable criticals(prompter);
    // One step past each limit: severity runs from 0 to 11, group from 0 to 4 and table from 0 to
    // 9. These are turned away before the box is shown, unlike a valid index whose line is absent.
    const int cases[][3] = {{0, 0, 12}, {0, 0, -1}, {0, 5, 1}, {0, -1, 1}, {10, 0, 1}, {-1, 0, 1}};
    for (const auto& c : cases) EXPECT_EQ(criticals.GetDescription(c[0], c[1], c[2]), "");
    EXPECT_TRUE(prompter.shown().empty());

    // Table 9 is accepted, but lies past the end of a full file.
    prompter.Expect(DebugBox(9, 0, 1, ""), "DEBUG Info");
    // The line asked for is 62 * 9 + 2 + 1 = 561, beyond the 558 present.
    EXPECT_EQ(criticals.GetDescription(9, 0, 1), "");
    ExpectAllBoxesSeen(prompter);
}

TEST(CriticalTable, ShortFileGivesAnEmptyLineWithTheBox) {
    TempTree tree({{"CriticalHit.cfg", NumberedLines(14)}});
    ScriptedPrompter prompter;
    CCriticalTable criticals(prompter);
    prompter.Expect(DebugBox(0, 1, 1, ""), "DEBUG Info");
    EXPECT_EQ(criticals.GetDescription(0, 1, 1), "");
    prompter.Expect(DebugBox(0, 0, 11, "line 13"), "DEBUG Info");
    EXPECT_EQ(criticals.GetDescription(0, 0, 11), "line 13");  // each lookup from the start
    ExpectAllBoxesSeen(prompter);
}

TEST(CriticalTable, MissingFileMeansNoDescriptions) {
    TempTree tree;
    ScriptedPrompter prompter;
    // A second object repeats the search and the error box, so the missing file is not remembered
    // between instances.
    for (int i = 0; i < 2; ++i) {
        prompter.Expect("File <CriticalHit.cfg> not found.\n Assuming no critical.", "Error");
        CCriticalTable criticals(prompter);
        EXPECT_TRUE(criticals.NoCriticalFile());
        // No further box is queued: without the file a lookup returns empty text silently, even
        // for valid indices.
        EXPECT_EQ(criticals.GetDescription(0, 0, 1), "");
    }
    ExpectAllBoxesSeen(prompter);
    // The size has to be certain before the first element is indexed below.
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].owner, BoxOwner::None);
    EXPECT_EQ(prompter.shown()[0].prompt.icon, BoxIcon::Stop);
}
