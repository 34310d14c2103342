// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/WeaponTable.h"

#include <gtest/gtest.h>

#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace {

// Checks the weapon table from the file on disk to the numbers used for a roll. Each test writes
// Weapon.cfg first, then builds the table, which opens the file at once, and then calls
// LoadWeapons to fill the rows that the lookups index. Message boxes go through a scripted
// prompter, so an expected box has to be queued before the call that shows it. The damage tests
// also call the static parsers directly, with no file behind them.
const char* const kSizeBox = "Tipo dell'arma non riconosciuto\n Per Default considero SMALL";

// Covers both directions: no failure recorded by the prompter, and no queued box left unshown. The
// front() call is only evaluated when the list is not empty, because gtest builds the message on
// failure alone.
void ExpectAllBoxesSeen(const ScriptedPrompter& prompter) {
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
}

}  // namespace

TEST(WeaponTable, RowsInFileOrderAndTheTabRule) {
    // Blank lines and lines starting with a semicolon take no row number, so the eight lines give
    // rows 0 to 4. The commented Bastone is skipped and the real one becomes row 2.
    TempTree tree({{"Weapon.cfg",
                    "; name\tsize\ttype\tS-M\tL\n"
                    "\n"
                    "Spada lunga\tM\tS\t1d8\t1d12\n"
                    "Ascia\tL\tS\t1d6+1\t2d4\tx\n"
                    ";Bastone\tS\tB\t1d6\t1d6\n"
                    "Bastone\tS\tB\t3\t1D8\r\n"
                    "tutto senza tab\n"
                    "Pugnale\tS\n"}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    EXPECT_FALSE(weapons.OpenFailed());
    const std::vector<WeaponEntry> entries = weapons.LoadWeapons();
    // Fatal on a mismatch, since the loop below indexes entries up to 4.
    ASSERT_EQ(entries.size(), 5u);
    const char* const names[] = {"Spada lunga", "Ascia", "Bastone", "", "Pugnale"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].name, names[i]);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].row, i);
        EXPECT_EQ(weapons.Name(i), names[i]);
    }
    EXPECT_EQ(weapons.RowCount(), 5);

    // Each row keeps its own fields, whatever order the names sort in.
    EXPECT_EQ(weapons.Size(1), "L");
    EXPECT_EQ(weapons.Type(1), "S");
    EXPECT_EQ(weapons.DamageText(1, 0), "1d6+1");
    EXPECT_EQ(weapons.DamageText(1, 1), "2d4\tx");  // the fifth field is all the rest
    EXPECT_EQ(weapons.Size(2), "S");
    EXPECT_EQ(weapons.DamageText(2, 1), "1D8");  // CR dropped with the line end
    EXPECT_EQ(weapons.DamageText(0, 0), "1d8");
    EXPECT_EQ(weapons.DamageText(0, 1), "1d12");

    // No TAB at all: everything lands in the last field.
    EXPECT_EQ(weapons.Size(3), "");
    EXPECT_EQ(weapons.Type(3), "");
    EXPECT_EQ(weapons.DamageText(3, 0), "");
    EXPECT_EQ(weapons.DamageText(3, 1), "tutto senza tab");
    // One TAB: the name, then the rest carried on past the empty fields.
    EXPECT_EQ(weapons.Size(4), "");
    EXPECT_EQ(weapons.DamageText(4, 0), "");
    EXPECT_EQ(weapons.DamageText(4, 1), "S");

    // S, M and L map to 0, 1 and 2; these three rows are M, L and S.
    EXPECT_EQ(weapons.GetSizeCode(0), 1);
    EXPECT_EQ(weapons.GetSizeCode(1), 2);
    EXPECT_EQ(weapons.GetSizeCode(2), 0);
    EXPECT_TRUE(weapons.LoadWeapons().empty());  // the file has been read
    // The second, empty load leaves the rows of the first one in place.
    EXPECT_EQ(weapons.RowCount(), 5);
    ExpectAllBoxesSeen(prompter);
}

TEST(WeaponTable, UnrecognisedSizeSaysSoEveryTime) {
    // Three sizes that look nearly right: a small s, an S followed by a space, and an empty field.
    // The comparison is exact, so none of them counts as S.
    TempTree tree({{"Weapon.cfg", "a\ts\tB\t1\t1\nb\tS \tB\t1\t1\nc\t\tB\t1\t1\n"}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    weapons.LoadWeapons();
    // Row 0 comes twice to show that the box is not limited to the first time. Rows 7 and -1 do
    // not exist and end in the same box. The code returned is 0, just as for a real S, so the box
    // is the only sign of the difference.
    for (int row : {0, 0, 1, 2, 7, -1}) {
        prompter.Expect(kSizeBox, "");
        EXPECT_EQ(weapons.GetSizeCode(row), 0) << row;
    }
    ExpectAllBoxesSeen(prompter);
    ASSERT_EQ(prompter.shown().size(), 6u);
    for (const auto& shown : prompter.shown()) {
        EXPECT_EQ(shown.owner, BoxOwner::MainWindow);
        EXPECT_EQ(shown.prompt.icon, BoxIcon::None);
        EXPECT_EQ(shown.prompt.buttons, BoxButtons::Ok);
    }
}

TEST(WeaponTable, TypeCodes) {
    // The results follow the last character of the type: "B/S" gives 1 for its S and "S/B" gives 0
    // for its B. "P " ends in a space and so falls back to 0, as do a small b and an empty type.
    const std::pair<const char*, int> cases[] = {
        {"B", 0},   {"S", 1},   {"P", 2}, {"B/S", 1}, {"B/P", 2},
        {"S/P", 2}, {"S/B", 0}, {"b", 0}, {"P ", 0},  {"", 0},
    };
    std::string file;
    // One row per case, in the same order, so that a row number is also the index of its case.
    for (const auto& [type, code] : cases) file += std::string("w\tM\t") + type + "\t1d4\t1d4\n";
    TempTree tree({{"Weapon.cfg", file}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    weapons.LoadWeapons();
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        EXPECT_EQ(weapons.GetTypeCode(row), cases[row].second) << '"' << cases[row].first << '"';
    }
    // Unlike an unknown size, an unknown type or a missing row gives 0 without any box, as the
    // check below confirms.
    EXPECT_EQ(weapons.GetTypeCode(99), 0);
    ExpectAllBoxesSeen(prompter);
}

TEST(WeaponTable, ParseDamageAsTheTablesRead) {
    struct Case {
        const char* text;
        int sides, modifier;
    };
    // Only a small d separates the sides; without one, sides is -1 and the leading number becomes
    // the modifier, so "3" gives 3 and "1D8" gives 1. A minus is not read as a modifier: "1d4-1"
    // gives 4 sides and 0. The number of dice is not reported here.
    const Case cases[] = {
        {"1d8", 8, 0},   {"1d6+1", 6, 1}, {"2d4", 4, 0}, {"3", -1, 3}, {"1D8", -1, 1},
        {"1d4-1", 4, 0}, {"1d-1", -1, 0}, {"1d", 0, 0},  {"d0", 0, 0}, {"+2d4", 0, 2},
        {"", -1, 0},     {"d12+", 12, 0}, {"x", -1, 0},
    };
    for (const Case& c : cases) {
        // Neither starting value appears in the table, so an output left unwritten by the call
        // shows up as 99.
        int sides = 99, modifier = 99;
        CWeaponTable::ParseDamage(c.text, sides, modifier);
        EXPECT_EQ(sides, c.sides) << c.text;
        EXPECT_EQ(modifier, c.modifier) << c.text;
    }

    TempTree tree({{"Weapon.cfg", "w\tM\tS\t1d6+1\t3\n"}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    weapons.LoadWeapons();
    int sides = 0, modifier = 0;
    // The second argument picks the damage column: 0 for S-M, here "1d6+1", and 1 for L, here "3".
    weapons.ParseDamage(0, 0, sides, modifier);
    EXPECT_EQ(sides, 6);
    EXPECT_EQ(modifier, 1);
    weapons.ParseDamage(0, 1, sides, modifier);
    EXPECT_EQ(sides, -1);
    EXPECT_EQ(modifier, 3);
    weapons.ParseDamage(5, 0, sides, modifier);  // no such row: an empty text
    EXPECT_EQ(sides, -1);
    EXPECT_EQ(modifier, 0);
}

TEST(WeaponTable, DamageDiceCountsDiceAndMinus) {
    struct Case {
        const char* text;
        // The constant flag tells a plain number from a bad die, as sides is -1 for both: "3" is
        // constant and usable, "1d-1" is neither.
        bool usable, constant;
        int count, sides, modifier;
    };
    // Unlike ParseDamage, this one counts the dice and honours a minus, so "1d4-1" has modifier
    // -1. A missing count means one die. To be usable, a roll that is not constant needs 1 to 1000
    // dice and at least one side: 1000d6 passes, 1001d6 and 0d6 do not.
    const Case cases[] = {
        {"1d8", true, false, 1, 8, 0},        {"2d4", true, false, 2, 4, 0},
        {"3d6+2", true, false, 3, 6, 2},      {"d6", true, false, 1, 6, 0},
        {"1d4-1", true, false, 1, 4, -1},     {"3", true, true, 1, -1, 3},
        {"1D8", true, true, 1, -1, 1},        {"1000d6", true, false, 1000, 6, 0},
        {"1001d6", false, false, 1001, 6, 0}, {"0d6", false, false, 0, 6, 0},
        {"-1d6", false, false, -1, 6, 0},     {"1d-1", false, false, 1, -1, 0},
        {"1d", false, false, 1, 0, 0},        {"d0", false, false, 1, 0, 0},
        {"+2d4", false, false, 2, 0, 2},
    };
    for (const Case& c : cases) {
        const DamageDice dice = CWeaponTable::ParseDamageDice(c.text);
        EXPECT_EQ(CWeaponTable::IsUsable(dice), c.usable) << c.text;
        EXPECT_EQ(dice.constant, c.constant) << c.text;
        EXPECT_EQ(dice.count, c.count) << c.text;
        EXPECT_EQ(dice.sides, c.sides) << c.text;
        EXPECT_EQ(dice.modifier, c.modifier) << c.text;
    }
}

TEST(WeaponTable, MissingFileAsksToClose) {
    TempTree tree;
    ScriptedPrompter prompter;
    // Queued before the table exists because its constructor is what shows the box; the check
    // right after it proves that no load was needed.
    prompter.Expect("File Weapon.cfg not found!!!!\n Program non complete!", "ERROR");
    CWeaponTable weapons(prompter);
    ExpectAllBoxesSeen(prompter);
    ASSERT_EQ(prompter.shown().size(), 1u);
    // There is no owner window for this box, whereas the box about sizes belongs to the main
    // window.
    EXPECT_EQ(prompter.shown()[0].owner, BoxOwner::None);
    EXPECT_EQ(prompter.shown()[0].prompt.icon, BoxIcon::None);
    EXPECT_TRUE(weapons.OpenFailed());
    // A table whose file did not open can still be used: loading gives no rows and lookups find
    // none.
    EXPECT_TRUE(weapons.LoadWeapons().empty());
    EXPECT_FALSE(weapons.HasRow(0));
}

TEST(WeaponTable, OpensWhateverTheCaseAndRereadsEachTime) {
    TempTree tree({{"weapon.CFG", "a\tS\tB\t1d4\t1d4\n"}});
    ScriptedPrompter prompter;
    {
        // The inner block ends this table's life before the file is rewritten. The table built
        // afterwards finds two rows, so nothing is carried over from one object to the next.
        CWeaponTable weapons(prompter);
        EXPECT_EQ(weapons.LoadWeapons().size(), 1u);
    }
    tree.Write("weapon.CFG", "a\tS\tB\t1d4\t1d4\nb\tM\tP\t1d6\t1d8\n");
    CWeaponTable again(prompter);
    EXPECT_EQ(again.LoadWeapons().size(), 2u);
    ExpectAllBoxesSeen(prompter);
}
