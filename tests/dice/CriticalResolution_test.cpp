// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/CriticalResolution.h"

#include <gtest/gtest.h>

#include "support/CriticalFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/ScriptedRandom.h"
#include "support/TempTree.h"

namespace {

// Rows count from 0 without the leading ";" line, and the cases pick a weapon by that number. The
// fourth field is the damage against T, S, M and L targets, the fifth the damage against H and G.
// Row 5 has damage text that is refused in both columns, and row 6 a size and a type that are not
// recognised as they stand. Appending a row would make row 7 exist and break the refused-row test
// below.
const char* const kWeapons =
    "; name\tsize\ttype\tS-M\tL\n"
    "Spada corta\tS\tP\t1d6\t1d8\n"  // 0
    "Martello\tM\tB\t1d4+1\t1d4\n"   // 1
    "Spadone\tL\tS\t1d10\t3d6\n"     // 2
    "Pietra\tM\tB\t3\t2\n"           // 3
    "Mazza\tM\tB\t2d4\t1d4-1\n"      // 4
    "Rotto\tM\tB\t1d\td0\n"          // 5
    "Strano\ts\tS/B\t1d4\t1d4\n";    // 6

// THAC0 15 against Armor Class 0: a natural 20 is needed.
CriticalInput Need20() {
    // The fields not set here keep their start values, so no bonus damage creeps into the expected
    // totals. The cases rely on the threshold being exact: a roll of 19 must stay an ordinary hit
    // and a roll of 20 must reach the saving throw.
    CriticalInput in;
    in.m_nThac0 = 15;
    in.m_nArmorClass = 0;
    return in;
}

// A scripted draw v on a die of n sides shows v % n + 1, so 7 shows 2 on a d6 but 8 on a d8. Draws
// are listed in the order they are consumed: damage dice, the d20 save, the location die unless
// the shot is called, then the severity dice. A case that ends early lists fewer: {0, 15} is
// damage and a successful save.
struct Case {
    const char* name;
    CriticalInput input;
    int roll;
    std::vector<int> draws;  // all of them must be used, and no more
    std::string damage;
    std::string location;
    // All three stay at -1 unless a critical is expected. The test reads table >= 0 as "this case
    // is a critical", so a critical case must fill them in. The table is 3 * weapon type + target
    // type, with B, S and P as 0, 1 and 2: a P weapon on a humanoid gives 6.
    int table = -1, group = -1, severity = -1;  // the description looked up, if any
    // Set when the weapon's size is unknown and play gets past the save, because only then is the
    // size needed to choose the severity dice.
    bool sizeBox = false;
};

// Target sizes run from 0 to 5 as T, S, M, L, H, G, so the default is M. Location 0 is the general
// draw, 1 and 2 are low and high attacks, and from 3 on it is a called shot at row location - 3:
// 12 aims at row 9, the head. The input is taken by value, so the caller's copy is left alone.
CriticalInput With(CriticalInput in, int weapon, int targetSize = 2, int location = 0,
                   int targetType = 0) {
    in.m_nWeapon = weapon;
    in.m_nTargetSize = targetSize;
    in.m_nLocation = location;
    in.m_nTargetType = targetType;
    return in;
}

// The bonus is added after the base damage is multiplied: a base of 3 tripled with a bonus of 2
// gives 11, not 15. It also comes after the floor at 0, so 1d4-1 showing 1 with a bonus of 1 gives
// 1.
CriticalInput Bonus(CriticalInput in, int damage) {
    in.m_nBonusDamage = damage;
    return in;
}

// clang-format off
const Case kCases[] = {
    {"StartValuesNeverCrit", With({}, 1), 20, {2}, "4", " --"},
    {"Need20RollOf19", With(Need20(), 1), 19, {0}, "2", " --"},
    {"Need20RollOf20Saved", With(Need20(), 1), 20, {0, 15}, "4", ""},
    // Save 15 against 16 fails; M weapon on M target is 2d4 (1 + 2 + 2 = 5).
    {"RollEqualToNeedCrits", With(Need20(), 1), 20, {0, 14, 3, 1, 2}, "4", "Left Leg", 0, 0, 5},
    // L weapon on M target: 2d6 showing 12 caps at 11 and triples: 5 * 3 + 2.
    {"TwoD6Of12Triples", Bonus(With(Need20(), 2), 2), 20, {4, 0, 9, 5, 5}, "17", "Head", 3, 4, 11},
    {"TwoD6Of11Doubles", With(Need20(), 2), 20, {4, 0, 9, 5, 4}, "10", "Head", 3, 4, 11},
    // L weapon on T target: 2d8.
    {"TwoD8Of12Triples", With(Need20(), 2, 0), 20, {4, 0, 0, 3, 7}, "15", "Right Leg", 3, 0, 11},
    {"TwoD8Of16Triples", With(Need20(), 2, 0), 20, {4, 0, 0, 7, 7}, "15", "Right Leg", 3, 0, 11},
    {"TwoD8Of11Doubles", With(Need20(), 2, 0), 20, {4, 0, 0, 4, 5}, "10", "Right Leg", 3, 0, 11},
    // S weapon on S target: 2d4; S on L: 1d6, and L takes the small-and-medium column.
    {"SmallOnSmall2d4", With(Need20(), 0, 1), 20, {7, 0, 4, 3, 3}, "4", "Adbomen", 6, 1, 8},
    {"SmallOnLarge1d6", With(Need20(), 0, 3), 20, {7, 0, 4, 5}, "4", "Adbomen", 6, 1, 6},
    // H and G take the large column (1d8 showing 8); S on H and on G is 1d6.
    {"HugeUsesLargeColumn", With(Need20(), 0, 4), 20, {7, 0, 4, 0}, "16", "Adbomen", 6, 1, 1},
    {"GiganticUsesLargeColumn", With(Need20(), 0, 5), 20, {7, 0, 4, 0}, "16", "Adbomen", 6, 1, 1},
    {"LargeColumnNoCrit", With({}, 0, 4), 20, {7}, "8", " --"},
    {"LargeTargetSmallColumnNoCrit", With({}, 0, 3), 20, {7}, "2", " --"},
    // Constant damage still draws once; M on T is 2d8.
    {"ConstantNoCrit", With({}, 3), 20, {12345}, "3", " --"},
    {"ConstantCrit", Bonus(With(Need20(), 3, 0), 2), 20, {1, 0, 0, 5, 5}, "11", "Right Leg",
     0, 0, 11},
    // A called shot, or nothing chosen (row -4): no location draw.
    {"CalledShotHead", With(Need20(), 1, 2, 12), 20, {0, 0, 0, 0}, "4", "Head", 0, 4, 2},
    {"CalledShotAnimal", With(Need20(), 1, 2, 4, 1), 20, {0, 0, 0, 0}, "4",
     "Left foreleg/ Wing", 1, 0, 2},
    {"NoLocationChosen", With(Need20(), 1, 2, -1), 20, {0, 0, 0, 0}, "4", "Right Leg", 0, 0, 2},
    {"LowAttacks", With(Need20(), 1, 2, 1), 20, {0, 0, 11, 0, 0}, "4", "Torso", 0, 2, 2},
    {"HighAttacks", With(Need20(), 1, 2, 2, 2), 20, {0, 0, 3, 0, 0}, "4", "Torso", 2, 3, 2},
    // S on M is 1d6 (d = 2).
    {"MonsterClaw", With(Need20(), 0, 2, 0, 2), 20, {0, 0, 1, 0}, "2",
     "Left foreleg/ Claw / Wing", 8, 0, 1},
    // Two dice summed; a minus counts but never takes the base below 0.
    {"TwoD4Summed", With({}, 4), 20, {1, 2}, "5", " --"},
    {"MinusModifier", With({}, 4, 4), 20, {3}, "3", " --"},
    {"MinusModifierFloorsAtZero", Bonus(With({}, 4, 4), 1), 20, {0}, "1", " --"},
    {"ThreeD6LargeColumn", With({}, 2, 5), 20, {5, 5, 5}, "18", " --"},
    // An unrecognised size says so after the save, and counts as S: S/B counts as B.
    {"UnknownSizeAndType", With(Need20(), 6), 20, {0, 0, 0, 0}, "2", "Right Leg", 0, 0, 1, true},
    {"UnknownSizeSavedNoBox", With(Need20(), 6), 20, {0, 19}, "2", ""},
};
// clang-format on

class Resolution : public testing::TestWithParam<Case> {};

// Runs one case from start to finish and checks the result together with the dice and boxes used
// on the way. A change in the order of draws usually shows up as a wrong location or severity,
// even when the damage is still right.
TEST_P(Resolution, DrawsInOrderAndResults) {
    const Case& c = GetParam();
    // The 558 lines are nine tables of 62 lines, a full file. Both files have to be in place
    // before the weapons are loaded and the critical table is constructed, since the constructor
    // itself looks for its file.
    TempTree tree({{"Weapon.cfg", kWeapons}, {"CriticalHit.cfg", NumberedLines(558)}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    weapons.LoadWeapons();
    CCriticalTable criticals(prompter);
    ScriptedRandom random(c.draws);

    std::string description;
    // Boxes must be queued before the call that shows them. This one goes first because the size
    // decides the severity dice, and the severity is needed before a description can be looked up.
    if (c.sizeBox)
        prompter.Expect("Tipo dell'arma non riconosciuto\n Per Default considero SMALL", "");
    if (c.table >= 0) {
        description =
            "line " + std::to_string(CCriticalTable::DescriptionLine(c.table, c.group, c.severity));
        prompter.Expect(DebugBox(c.table, c.group, c.severity, description), "DEBUG Info");
    }
    const std::optional<CriticalResult> result =
        ResolveCritical(c.input, c.roll, weapons, criticals, random, prompter);
    // Stops here on an empty result, because the checks below dereference it.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->m_strDamage, c.damage);
    EXPECT_EQ(result->m_strLocation, c.location);
    // A critical is what looks a description up; a save leaves no location.
    const CriticalOutcome outcome = c.table >= 0         ? CriticalOutcome::Critical
                                    : c.location.empty() ? CriticalOutcome::Saved
                                                         : CriticalOutcome::NoCritical;
    EXPECT_EQ(result->m_outcome, outcome);
    EXPECT_EQ(result->m_strDescription, description);
    // Severity goes back to 0 when nothing was looked up, for saved hits as well as ordinary ones.
    EXPECT_EQ(result->m_nSeverity, c.table >= 0 ? c.severity : 0);
    // Together with the overrun check this proves an exact count: leftover values mean a roll was
    // skipped, overruns mean an extra one was made.
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_EQ(random.overruns(), 0u);
    // The message is evaluated only when the check fails, which is when the list has a front
    // element to print.
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, Resolution, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

TEST(Resolution, StartValuesNeverCritWhateverTheRoll) {
    TempTree tree({{"Weapon.cfg", kWeapons}, {"CriticalHit.cfg", NumberedLines(558)}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    weapons.LoadWeapons();
    CCriticalTable criticals(prompter);
    // The loop value serves both as the attack roll and as the scripted damage draw. Row 0 does
    // 1d6 against M, so roll 6 gives damage 1 and roll 20 gives 3.
    for (int roll = 1; roll <= 20; ++roll) {
        ScriptedRandom random({roll});
        const auto result =
            ResolveCritical(With({}, 0), roll, weapons, criticals, random, prompter);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->m_outcome, CriticalOutcome::NoCritical);
        EXPECT_EQ(result->m_strLocation, " --");
        EXPECT_EQ(result->m_strDamage, std::to_string(roll % 6 + 1));
        // One draw is the damage die alone, so no save was attempted.
        EXPECT_EQ(random.draws(), 1u);
    }
    EXPECT_TRUE(prompter.shown().empty());
}

TEST(Resolution, UnusableWeaponGivesNoResultAndNoDraws) {
    TempTree tree({{"Weapon.cfg", kWeapons}, {"CriticalHit.cfg", NumberedLines(558)}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    weapons.LoadWeapons();
    CCriticalTable criticals(prompter);
    struct Bad {
        int weapon, targetSize;
        const char* box;
    };
    // Sizes 2 and 4 reach the two damage columns of row 5 separately, "1d" and "d0". Row 7 is the
    // first one past the end, and -1 lies before the start.
    const Bad cases[] = {
        {5, 2, "Danno non valido per l'arma Rotto: \"1d\""},
        {5, 4, "Danno non valido per l'arma Rotto: \"d0\""},
        {7, 2, "Arma non valida: la riga 7 non esiste in Weapon.cfg"},
        {-1, 2, "Arma non valida: la riga -1 non esiste in Weapon.cfg"},
    };
    for (const Bad& b : cases) {
        prompter.Expect(b.box, "Critical Hit");
        // Values are supplied although none may be used: zero draws then shows that the weapon was
        // refused before rolling, even with an attack roll that would otherwise crit.
        ScriptedRandom random({0, 0, 0, 0, 0});
        EXPECT_FALSE(ResolveCritical(With(Need20(), b.weapon, b.targetSize), 20, weapons, criticals,
                                     random, prompter));
        EXPECT_EQ(random.draws(), 0u);
    }
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
    for (const auto& shown : prompter.shown()) EXPECT_EQ(shown.prompt.icon, BoxIcon::Stop);
}

TEST(Resolution, EmptyWeaponListIsRefused) {
    TempTree tree({{"Weapon.cfg", "; nothing yet\n\n"}, {"CriticalHit.cfg", NumberedLines(558)}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    // Comment and blank lines do not count as weapons, so the list is empty and even the default
    // row 0 does not exist.
    EXPECT_TRUE(weapons.LoadWeapons().empty());
    CCriticalTable criticals(prompter);
    ScriptedRandom random;
    prompter.Expect("Arma non valida: la riga 0 non esiste in Weapon.cfg", "Critical Hit");
    EXPECT_FALSE(ResolveCritical(CriticalInput{}, 20, weapons, criticals, random, prompter));
    EXPECT_EQ(random.draws(), 0u);
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
}

TEST(Resolution, WithoutTheCriticalFileStillLocates) {
    TempTree tree({{"Weapon.cfg", kWeapons}});
    ScriptedPrompter prompter;
    CWeaponTable weapons(prompter);
    weapons.LoadWeapons();
    // Queued before the next line because the constructor shows this box.
    prompter.Expect("File <CriticalHit.cfg> not found.\n Assuming no critical.", "Error");
    CCriticalTable criticals(prompter);
    // Damage 1 + 1, a failed save of 1, row 9 and two severity dice: the draws are the same as
    // with the file present, and only the description is lost.
    ScriptedRandom random({0, 0, 9, 0, 0});
    const auto result =
        ResolveCritical(With(Need20(), 1), 20, weapons, criticals, random, prompter);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->m_strDamage, "4");
    EXPECT_EQ(result->m_outcome, CriticalOutcome::Critical);
    EXPECT_EQ(result->m_strLocation, "Head");
    EXPECT_EQ(result->m_strDescription, "");
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
}

TEST(CriticalInputTables, StartValuesAndLocationItems) {
    CriticalInput in;
    for (const CriticalEditField& f : kCriticalEditFields) {
        // Ties the start value in the edit field table to the default member value, so that
        // changing one without the other fails here.
        EXPECT_EQ(in.*f.field, f.start) << f.id;
        EXPECT_GE(f.start, f.min);
        EXPECT_LE(f.start, f.max);
    }
    EXPECT_EQ(in.m_nTargetSize, 2);
    EXPECT_EQ(in.m_nLocation, 0);
    EXPECT_EQ(in.m_nTargetType, 0);

    const std::vector<std::string> humanoids{"General",
                                             "Low Attacks",
                                             "High Attacks",
                                             "Call Shot - Right Leg",
                                             "Call Shot - Right Leg",
                                             "Call Shot - Left Leg",
                                             "Call Shot - Left Leg",
                                             "Call Shot - Adbomen",
                                             "Call Shot - Torso",
                                             "Call Shot - Torso",
                                             "Call Shot - Right Arm",
                                             "Call Shot - Left Arm",
                                             "Call Shot - Head"};
    // Three general choices come before the ten called shots, so an item's index is its row plus
    // 3. Names repeat because neighbouring rows can share a body part; merging the duplicates
    // would shift the later rows.
    EXPECT_EQ(LocationItemsForTarget(0), humanoids);
    EXPECT_EQ(LocationItemsForTarget(2)[3], "Call Shot - Right foreleg/ Claw / Wing");
}

}  // namespace
