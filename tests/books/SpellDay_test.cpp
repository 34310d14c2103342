// SPDX-License-Identifier: GPL-3.0-or-later
// The day of a book: the slot table's rules (the sample's wizard and priest
// progressions and Wisdom bonus), memorizing, casting, resting, sets, a
// prepared caster's pool, the day's file shared by two programs and a damaged
// file kept.
#include "books/SpellDay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "books/BookArchive.h"
#include "books/BookDay.h"
#include "books/SpellSlotTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace {

// Reads in binary so that archives and damaged files compare byte for byte. A file that can't be
// opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample is read on the first call and kept in a static, so the reference stays valid for the
// whole run and later tests don't read the file again.
const std::string& SampleTable() {
    static const std::string text = ReadAll(SourceDir() + "/data/sample/Spells.cfg");
    return text;
}

// Writes slot counts as text, the first number for spell level 1. Trailing zeros are dropped so
// that the length of the vector doesn't matter: {4, 2, 1, 0, 0} gives "4 2 1". Zeros before a
// filled level stay, so {0, 2} gives "0 2", and an empty or all-zero vector gives "".
std::string Totals(const std::vector<int>& slots) {
    std::string out;
    // A count, not an index: the loop tests it against 0 before it reads the entry below it, so an
    // empty vector is never indexed.
    std::size_t last = slots.size();
    while (last > 0 && slots[last - 1] == 0) --last;
    for (std::size_t i = 0; i < last; ++i) out += (i ? " " : "") + std::to_string(slots[i]);
    return out;
}

// One caster to look up and the answer wanted. Both slot strings are in the form Totals writes, so
// "" means no slots at all.
struct RuleCase {
    const char* caster;
    int level;
    int ability;
    const char* school;
    const char* slots;
    const char* schoolSlots;
};

class SlotRules : public testing::TestWithParam<RuleCase> {};

TEST_P(SlotRules, FollowTheSampleTable) {
    CSpellSlotTable table;
    table.LoadBytes(SampleTable());
    // Asserted before any lookup, so that a bad line in the sample is told as such and not as a
    // wrong count. The message is built only on failure, when front() has an element to give.
    ASSERT_TRUE(table.Problems().empty()) << table.Problems().front();
    const RuleCase& c = GetParam();
    const SlotRule rule = table.Rule(c.caster, c.level, c.ability, c.school);
    EXPECT_TRUE(rule.known);
    EXPECT_EQ(Totals(rule.general), c.slots);
    EXPECT_EQ(Totals(rule.schoolSlots), c.schoolSlots);
}

// The priest rows differ only in the ability, so the bonus can be read off them. At level 9 a
// score of 9 leaves 4 4 3 2 1; 13 adds one slot of level 1; 17 adds two of level 1, two of level 2
// and one of level 3; 18 adds one more of level 4. At level 1 a score of 18 still adds its two
// first-level slots, 1 + 2 = 3, and nothing higher.
INSTANTIATE_TEST_SUITE_P(
    Progressions, SlotRules,
    testing::Values(RuleCase{"Wizard", 1, 0, "", "1", ""},
                    RuleCase{"Wizard", 5, 0, "", "4 2 1", ""},
                    RuleCase{"Wizard", 12, 0, "", "4 4 4 4 4 1", ""},
                    RuleCase{"Wizard", 20, 0, "", "5 5 5 5 5 4 3 3 2", ""},
                    // A wizard's Intelligence is no bonus: the section names none.
                    RuleCase{"Wizard", 5, 18, "", "4 2 1", ""},
                    // A specialist: one more slot of each level the caster can cast.
                    RuleCase{"Wizard", 5, 0, "Necromancy", "4 2 1", "1 1 1"},
                    RuleCase{"Priest", 9, 9, "", "4 4 3 2 1", ""},
                    RuleCase{"Priest", 9, 13, "", "5 4 3 2 1", ""},
                    RuleCase{"Priest", 9, 17, "", "6 6 4 2 1", ""},
                    RuleCase{"Priest", 9, 18, "", "6 6 4 3 1", ""},
                    // The bonus only of spell levels the priest can cast.
                    RuleCase{"Priest", 1, 18, "", "3", ""},
                    // Case is no matter; a level past 20 is 20's.
                    RuleCase{"druid", 25, 0, "", "9 9 9 8 7 5 2", ""}));

TEST(SlotTable, BadLinesAreNamedWithFileAndLineAndTheRestKept) {
    CSpellSlotTable table;
    // The numbers beside the lines are their places in the text, section headers counted. The
    // second argument is the file name that the problems are to carry.
    table.LoadBytes(
        "1=2\n"  // 1: before any section
        "[Mage]\n"
        "Mode=sometimes\n"         // 3
        "1=1 x\n"                  // 4
        "21=1\n"                   // 5
        "3=1 1 1 1 1 1 1 1 1 1\n"  // 6: ten spell levels
        "Bonus 0=1\n"              // 7
        "Fancy=1\n"                // 8
        "2=2 ; a comment\n"
        "[Mage]\n"  // 10
        "5=9\n"
        "[Sorcerer]\nMode=prepared\n1=2\n",
        "Spells.cfg");
    const std::vector<std::string>& p = table.Problems();
    ASSERT_EQ(p.size(), 8u);
    for (const auto& [i, line] : std::vector<std::pair<int, const char*>>{{0, "line 1:"},
                                                                          {1, "line 3:"},
                                                                          {2, "line 4:"},
                                                                          {3, "line 5:"},
                                                                          {4, "line 6:"},
                                                                          {5, "line 7:"},
                                                                          {6, "line 8:"},
                                                                          {7, "line 10:"}}) {
        EXPECT_NE(p[static_cast<std::size_t>(i)].find(std::string("Spells.cfg, ") + line),
                  std::string::npos)
            << p[static_cast<std::size_t>(i)];
    }
    // The rows for levels 1 and 3 were refused, so "2=2" is the one row left in this section, and
    // its trailing comment is no part of the value.
    EXPECT_EQ(Totals(table.Rule("Mage", 2, 0, "").general), "2");
    // The duplicate section's lines are not taken.
    EXPECT_EQ(Totals(table.Rule("Mage", 5, 0, "").general), "2");
    // The refused lines under [Mage] don't spoil the section after them: its mode and its row are
    // taken.
    EXPECT_EQ(table.Rule("Sorcerer", 1, 0, "").mode, DayMode::Prepared);
    EXPECT_FALSE(table.Rule("Bard", 1, 0, "").known);
}

// The number is found at the start of the folder name or after a word. 0 stands for no spell level
// from 1 to 9; "10th Level" must give that and not 1 from its first digit.
TEST(SlotTable, LevelFoldersNameSpellLevels) {
    for (const auto& [folder, level] : std::vector<std::pair<const char*, int>>{
             {"1st Level", 1}, {"Level 3", 3}, {"9th", 9}, {"Cantrips", 0}, {"10th Level", 0}})
        EXPECT_EQ(SpellLevelOf(folder), level) << folder;
}

// A book of one wizard and one priest, and a day on the sample table.
class Day : public testing::Test {
  protected:
    // Runs after day is constructed, yet the tests find the sample's slots in it: day works on
    // this table itself, not on a copy taken while it was empty.
    Day() { table.LoadBytes(SampleTable()); }

    // book and table must stay declared above day, since members are constructed in the order of
    // declaration and day is given both.
    std::vector<CGroupSpell> book{
        {"Wizard", "1st Level", {"Chill Breath", "Friendly Nod", "Sleep"}},
        {"Wizard", "3rd Level", {"Glass Cage"}},
        {"Priest", "1st Level", {"Bless"}},
        {"Mage", "1st Level", {"Spark"}},
        {"Mage", "2nd Level", {"Flame"}},
        {"Mage", "3rd Level", {"Bolt"}}};
    CSpellSlotTable table;
    // Chill Breath is the only necromancy.
    CSpellDay day{book, table, [](const std::string&, const std::string&, const std::string& s) {
                      // The third argument is the spell. The school decides whether a copy may go
                      // in a specialist's extra slot.
                      return s == "Chill Breath" ? "Necromancy" : "Enchantment/Charm";
                  }};
};

// The calls that change a day return "" when done and the reason when refused, so EXPECT_EQ with
// "" means success and EXPECT_NE a refusal, here and in the tests below.
TEST_F(Day, MemorizeFillsTheSlotsAndIsRefusedWhenFullOrNotInTheBook) {
    ASSERT_EQ(day.SetCaster("Wizard", 3, 0, "", {}), "");  // 2 1
    EXPECT_EQ(day.Memorize("Wizard", "1st Level", "Sleep", 2), "");
    const std::string full = day.Memorize("Wizard", "1st Level", "Friendly Nod");
    EXPECT_NE(full.find("slots of spell level 1 are full"), std::string::npos) << full;
    EXPECT_NE(day.Memorize("Wizard", "1st Level", "Fireball").find("not in the book"),
              std::string::npos);
    // A level without slots has a reason of its own, apart from full slots: a wizard of level 3
    // has 2 1 and nothing at spell level 3.
    EXPECT_NE(day.Memorize("Wizard", "3rd Level", "Glass Cage").find("no slots of spell level 3"),
              std::string::npos);
    // All the copies asked for, or none.
    ASSERT_EQ(day.SetCaster("Wizard", 5, 0, "", {}), "");  // 4 2 1
    EXPECT_NE(day.Memorize("Wizard", "3rd Level", "Glass Cage", 2), "");
    // Slots is indexed by spell level less one, so [2] is level 3. Two copies were asked for and
    // one slot was free; a count of 1 here would mean that half of the request was carried out.
    EXPECT_EQ(day.Slots("Wizard")[2].used, 0);
    // Typed as the user types it: case is no matter.
    EXPECT_EQ(day.Memorize("Wizard", "3rd level", "glass cage"), "");
    // The copy carries the book's spelling, not the typed one.
    EXPECT_EQ(day.m_data.casters[0].memorized.back().spell, "Glass Cage");
    EXPECT_NE(day.Memorize("Wizard", "Level 9", "Sleep"), "");
}

TEST_F(Day, CastRestAndForget) {
    ASSERT_EQ(day.SetCaster("Wizard", 5, 0, "", {}), "");
    ASSERT_EQ(day.Memorize("Wizard", "1st Level", "Sleep", 2), "");
    ASSERT_EQ(day.Memorize("Wizard", "3rd Level", "Glass Cage"), "");
    ASSERT_EQ(day.SetCaster("Priest", 1, 13, "", {}), "");
    ASSERT_EQ(day.Memorize("Priest", "1st Level", "Bless", 2), "");  // 1 + Wisdom 13
    EXPECT_NE(day.Memorize("Priest", "1st Level", "Bless"), "");
    EXPECT_EQ(day.CastSpell("Wizard", "1st Level", "Sleep"), "");
    EXPECT_EQ(day.CastSpell("Wizard", "1st Level", "Sleep"), "");
    // Casting by name uses up one ready copy a call, so two copies allow two casts and the third
    // call finds none.
    EXPECT_NE(day.CastSpell("Wizard", "1st Level", "Sleep").find("no ready copy"),
              std::string::npos);
    EXPECT_EQ(day.CastSpell("Wizard", "3rd Level", "Glass Cage"), "");
    EXPECT_EQ(day.CastSpell("Priest", "1st Level", "Bless"), "");
    // The id names one copy, where the spell's name would fit either Sleep. It stays valid over
    // the rest, and Forget uses it below.
    const std::string id = day.m_data.casters[0].memorized[0].id;
    EXPECT_NE(day.Cast("Wizard", id), "");  // cast already
    // A cast spell keeps its slot until it is forgotten.
    EXPECT_EQ(day.Slots("Wizard")[0].used, 2);

    // A rest makes the cast copies ready again and leaves them memorized, so the slots in use
    // don't change.
    day.Rest();
    for (const DayCaster& c : day.m_data.casters)
        for (const DayCopy& m : c.memorized) EXPECT_FALSE(m.cast) << m.spell;
    EXPECT_EQ(day.Forget("Wizard", id), "");
    EXPECT_EQ(day.Slots("Wizard")[0].used, 1);
    // Forgetting by name removes one copy. The other Sleep went by its id just above, so the
    // second call has nothing left to remove.
    EXPECT_EQ(day.ForgetSpell("Wizard", "1st Level", "Sleep"), "");
    EXPECT_NE(day.ForgetSpell("Wizard", "1st Level", "Sleep"), "");
    day.Clear("Priest");
    // Clearing a caster empties the list but keeps the caster, so FindCaster still finds it. The
    // wizard's Glass Cage is untouched.
    EXPECT_TRUE(day.FindCaster("Priest")->memorized.empty());
    EXPECT_EQ(day.FindCaster("Wizard")->memorized.size(), 1u);
}

TEST_F(Day, TheSpecialistsExtraSlotTakesOnlyTheOwnSchool) {
    // With one general and one Necromancy slot, Sleep takes the general one. Friendly Nod is then
    // refused although a slot is free, and Chill Breath may take it.
    ASSERT_EQ(day.SetCaster("Wizard", 1, 0, "Necromancy", {}), "");  // 1 + 1 school slot
    EXPECT_EQ(day.Memorize("Wizard", "1st Level", "Sleep"), "");
    const std::string why = day.Memorize("Wizard", "1st Level", "Friendly Nod");
    EXPECT_NE(why.find("school Necromancy only"), std::string::npos) << why;
    EXPECT_EQ(day.Memorize("Wizard", "1st Level", "Chill Breath"), "");
    EXPECT_NE(day.Memorize("Wizard", "1st Level", "Chill Breath"), "");
    // Two of the school fill both slots.
    day.Clear();
    // One copy goes in the school slot and the other in the general one. The caster's level and
    // school outlast Clear, or there would be no second slot.
    EXPECT_EQ(day.Memorize("Wizard", "1st Level", "Chill Breath", 2), "");
}

TEST_F(Day, APreparedCasterCastsWithASlotOfItsLevelOrHigher) {
    CSpellSlotTable prepared;
    // At level 5 this gives four slots of level 1, three of level 2 and two of level 3. Those two
    // are what the casts below use up.
    prepared.LoadBytes("[Mage]\nMode=prepared\n5=4 3 2\n");
    CSpellDay mage(book, prepared);
    ASSERT_EQ(mage.SetCaster("Mage", 5, 0, "", {}), "");
    // A prepared caster has no memorized copies: spells go in with Prepare, once each, and a slot
    // is spent at the cast.
    EXPECT_NE(mage.Memorize("Mage", "1st Level", "Spark"), "");
    EXPECT_EQ(mage.Prepare("Mage", "1st Level", "Spark"), "");
    EXPECT_NE(mage.Prepare("Mage", "1st Level", "Spark"), "");
    EXPECT_NE(mage.CastPrepared("Mage", "2nd Level", "Flame"), "");  // not prepared
    ASSERT_EQ(mage.Prepare("Mage", "3rd Level", "Bolt"), "");
    // The last argument is the level of the slot to spend. A slot of level 2 can't carry a spell
    // of level 3; a higher slot than needed is allowed, as the next casts show. Left out, the
    // spell's own level is used.
    EXPECT_NE(mage.CastPrepared("Mage", "3rd Level", "Bolt", 2), "");  // a lower slot
    EXPECT_EQ(mage.CastPrepared("Mage", "1st Level", "Spark", 3), "");
    EXPECT_EQ(mage.CastPrepared("Mage", "1st Level", "Spark", 3), "");
    // Both level 3 slots went to Spark, so Bolt fails though it is prepared and was never cast.
    const std::string spent = mage.CastPrepared("Mage", "3rd Level", "Bolt");
    EXPECT_NE(spent.find("all 2 slots of spell level 3 are spent"), std::string::npos) << spent;
    const std::vector<LevelSlots> slots = mage.Slots("Mage");
    ASSERT_EQ(slots.size(), 3u);
    // Preparing Spark and casting it from level 3 took nothing from level 1: used counts the slots
    // spent, at the level they were spent from.
    EXPECT_EQ(slots[0].used, 0);
    EXPECT_EQ(slots[2].used, 2);
    mage.Rest();
    EXPECT_EQ(mage.Slots("Mage")[2].used, 0);
    // The rest gives back the slots and keeps Spark and Bolt prepared. After Unprepare, free slots
    // are no help to Spark.
    EXPECT_EQ(mage.FindCaster("Mage")->prepared.size(), 2u);
    EXPECT_EQ(mage.Unprepare("Mage", "1st Level", "Spark"), "");
    EXPECT_NE(mage.CastPrepared("Mage", "1st Level", "Spark"), "");
}

TEST_F(Day, SetsAreSavedLoadedAndDeleted) {
    ASSERT_EQ(day.SetCaster("Wizard", 5, 0, "", {}), "");
    ASSERT_EQ(day.Memorize("Wizard", "1st Level", "Sleep", 3), "");
    // No SetCaster came before this for the priest: a caster of the table has slots of level 1
    // from the start.
    ASSERT_EQ(day.Memorize("Priest", "1st Level", "Bless"), "");
    // A set holds the memorized spells of the whole day, the wizard's and the priest's alike.
    ASSERT_EQ(day.SaveSet("Dungeon day"), "");
    day.Clear();
    ASSERT_EQ(day.Memorize("Wizard", "1st Level", "Friendly Nod"), "");
    ASSERT_EQ(day.CastSpell("Wizard", "1st Level", "Friendly Nod"), "");
    ASSERT_EQ(day.SaveSet("Travel day"), "");

    // Loading replaces what is memorized and doesn't add to it: the Friendly Nod is gone, and the
    // three copies of Sleep come ready to cast.
    ASSERT_EQ(day.LoadSet("Dungeon day"), "");
    const DayCaster& wizard = *day.FindCaster("Wizard");
    ASSERT_EQ(wizard.memorized.size(), 3u);
    for (const DayCopy& m : wizard.memorized) {
        EXPECT_EQ(m.spell, "Sleep");
        EXPECT_FALSE(m.cast);
    }
    EXPECT_EQ(day.FindCaster("Priest")->memorized.size(), 1u);
    // A set that no longer fits today's slots loads what fits and says so.
    ASSERT_EQ(day.SetCaster("Wizard", 1, 0, "", {}), "");
    // Here a reason comes back although part of the set was loaded. A wizard of level 1 has one
    // slot, so one of the three copies of Sleep fits and two are counted as left out.
    EXPECT_NE(day.LoadSet("Dungeon day").find("2 of its spells"), std::string::npos);
    EXPECT_EQ(day.FindCaster("Wizard")->memorized.size(), 1u);
    EXPECT_EQ(day.SetNames(), (std::vector<std::string>{"Dungeon day", "Travel day"}));
    EXPECT_EQ(day.DeleteSet("Travel day"), "");
    EXPECT_NE(day.LoadSet("Travel day"), "");
    EXPECT_NE(day.SaveSet(""), "");
}

TEST_F(Day, HandTypedSlotsForACasterTheTableLacks) {
    EXPECT_FALSE(day.HasTable("Bard"));
    // Added after day was made and still found by it: day reads the fixture's book itself.
    book.push_back({"Bard", "1st Level", {"Ditty"}});
    EXPECT_NE(day.Memorize("Bard", "1st Level", "Ditty"), "");
    // The last argument gives the slots by spell level, {1} being one slot of level 1. It stands
    // in for the table, which has no row for this caster.
    ASSERT_EQ(day.SetCaster("Bard", 3, 0, "", {1}), "");
    EXPECT_EQ(day.Memorize("Bard", "1st Level", "Ditty"), "");
    // A day takes caster levels up to 20, while the table's Rule answers 25 with the row for 20.
    // Ten spell levels are refused too, nine being the most.
    EXPECT_NE(day.SetCaster("Bard", 21, 0, "", {}), "");
    EXPECT_NE(day.SetCaster("Bard", 3, 0, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "");
}

TEST_F(Day, TheFileTextReadsBackAndRefusesWhatIsNoDay) {
    ASSERT_EQ(day.SetCaster("Wizard", 7, 0, "Necromancy", {}), "");
    ASSERT_EQ(day.Memorize("Wizard", "1st Level", "Sleep", 2), "");
    ASSERT_EQ(day.CastSpell("Wizard", "1st Level", "Sleep"), "");
    ASSERT_EQ(day.SaveSet("Dungeon day"), "");
    SpellDayData back;
    std::string why;
    ASSERT_TRUE(DayFromJson(DayToJson(day.m_data), back, why)) << why;
    // Compared as text, so that whatever the format writes has to survive the round trip: the cast
    // mark, the ids and the set as well.
    EXPECT_EQ(DayToJson(back), DayToJson(day.m_data));
    // Each refused with its reason, in the program's words.
    const std::pair<const char*, const char*> bad[] = {
        {"", "not valid JSON (at byte 1)"},
        {"[]", "it is not a JSON object"},
        {"{\"format\":1}", "\"casters\" is missing or of the wrong type"},
        {"{\"format\":9,\"casters\":[],\"sets\":[]}", "it is of a newer format"},
        {"{\"format\":1,\"casters\":[{\"caster\":\"W\",\"level\":99,\"ability\":0,"
         "\"school\":\"\",\"memorized\":[],\"prepared\":[],\"spent\":[]}],\"sets\":[]}",
         "\"level\" is out of range"},
        {"{\"format\":1,\"casters\":[{\"caster\":\"W\",\"level\":1,\"ability\":0,"
         "\"school\":\"\",\"memorized\":[{\"id\":\"a\"}],\"prepared\":[],\"spent\":[]}],"
         "\"sets\":[]}",
         "\"level\" is missing or of the wrong type"},
    };
    for (const auto& [text, reason] : bad) {
        EXPECT_FALSE(DayFromJson(text, back, why)) << text;
        EXPECT_EQ(why, reason) << text;
        // back still holds the good day when the first bad text is read, so this shows that a
        // refusal empties it and leaves no old or half-read casters.
        EXPECT_TRUE(back.casters.empty());
    }
}

TEST_F(Day, AMergeKeepsBothSidesChanges) {
    ASSERT_EQ(day.SetCaster("Wizard", 5, 0, "", {}), "");
    ASSERT_EQ(day.Memorize("Wizard", "1st Level", "Sleep", 2), "");
    ASSERT_EQ(day.SaveSet("Old"), "");
    // The common start of both sides. A merge needs it to tell a change from a value that one side
    // merely left alone.
    const SpellDayData base = day.m_data;

    // This side casts one copy, memorizes another spell, deletes a set.
    CSpellDay mine(book, table);
    // The data is copied, not built up again by calls, so that both sides hold copies with the
    // same ids. The merge can then see that two changes concern the same copy.
    mine.m_data = base;
    const std::string first = base.casters[0].memorized[0].id;
    ASSERT_EQ(mine.Cast("Wizard", first), "");
    ASSERT_EQ(mine.Memorize("Wizard", "1st Level", "Friendly Nod"), "");
    ASSERT_EQ(mine.DeleteSet("Old"), "");
    // The other casts the second copy, raises the level, saves a set.
    CSpellDay theirs(book, table);
    theirs.m_data = base;
    const std::string second = base.casters[0].memorized[1].id;
    ASSERT_EQ(theirs.Cast("Wizard", second), "");
    ASSERT_EQ(theirs.SetCaster("Wizard", 6, 0, "", {}), "");
    ASSERT_EQ(theirs.SaveSet("New"), "");

    // The order is base, this side, the other. The level was changed by one side only, so its 6
    // wins over the 5 left in the other.
    const SpellDayData merged = MergeDays(base, mine.m_data, theirs.m_data);
    const DayCaster& w = merged.casters[0];
    EXPECT_EQ(w.level, 6);
    // The two shared copies are there once each, plus the one memorized on this side. Each side
    // cast a different copy, so both come out cast.
    ASSERT_EQ(w.memorized.size(), 3u);
    EXPECT_TRUE(w.memorized[0].cast);
    EXPECT_TRUE(w.memorized[1].cast);
    EXPECT_EQ(w.memorized[2].spell, "Friendly Nod");
    // "Old" is deleted by one side and unchanged in the other, so it stays deleted; "New", unknown
    // to the base, is kept.
    ASSERT_EQ(merged.sets.size(), 1u);
    EXPECT_EQ(merged.sets[0].name, "New");

    // A rest on this side makes ready what it saw cast, not what the other
    // cast after it.
    CSpellDay rested(book, table);
    rested.m_data = merged;
    rested.Rest();
    CSpellDay later(book, table);
    later.m_data = merged;
    ASSERT_EQ(later.Forget("Wizard", w.memorized[2].id), "");
    // The earlier result is the base now, since both sides started from it. The rest of one side
    // and the forgotten Friendly Nod of the other both hold.
    const SpellDayData again = MergeDays(merged, rested.m_data, later.m_data);
    ASSERT_EQ(again.casters[0].memorized.size(), 2u);
    EXPECT_FALSE(again.casters[0].memorized[0].cast);
}

// The file of the sample-like book Elandra.
class DayFile : public testing::Test {
  protected:
    // Writes the book and the slot table before a test opens anything. No day file is made, so a
    // first Open starts from none.
    DayFile() {
        tree.Write("SpellBook/Elandra.bk",
                   WriteBookArchive({{"Wizard", "1st Level", {"Sleep", "Friendly Nod"}},
                                     {"Priest", "1st Level", {"Bless"}}}));
        tree.Write("Spells.cfg", SampleTable());
    }
    TempTree tree{{"SpellBook/", ""}};
    ScriptedPrompter prompter;
};

TEST_F(DayFile, TwoProgramsOnOneDayLoseNoChange) {
    CBookDay window(prompter);
    ASSERT_EQ(window.Open("Elandra"), DayOpen::Opened);
    ASSERT_EQ(window.Day().Memorize("Wizard", "1st Level", "Sleep"), "");
    // A change made through Day() has to be announced like this before Save.
    window.SetModified();
    ASSERT_TRUE(window.Save()) << window.SaveError();

    // The window changes the day and holds it unsaved while another program
    // casts, under the lock, and saves.
    ASSERT_EQ(window.Day().Memorize("Priest", "1st Level", "Bless"), "");
    window.SetModified();
    std::string error;
    // Opens the day from disk, runs the function on it and saves. It sees the Sleep of the first
    // save but not the Bless, which the window holds in memory. The function's string is the
    // reason for a refusal, "" for success.
    ASSERT_TRUE(ChangeBookDay(
        "Elandra", prompter,
        [](CSpellDay& d) { return d.CastSpell("Wizard", "1st Level", "Sleep"); }, error))
        << error;
    EXPECT_TRUE(window.ChangedOnDisk());
    // The file is newer than what the window read, so this save has to merge: writing the window's
    // day as it stands would bring the cast Sleep back as ready.
    ASSERT_TRUE(window.Save()) << window.SaveError();

    // Opened afresh, so that the checks look at the file and not at the window's memory.
    CBookDay check(prompter);
    ASSERT_EQ(check.Open("Elandra"), DayOpen::Opened);
    const DayCaster* wizard = check.Day().FindCaster("Wizard");
    ASSERT_TRUE(wizard);
    // One copy, not two: the merge recognises the Sleep that both sides hold.
    ASSERT_EQ(wizard->memorized.size(), 1u);
    EXPECT_TRUE(wizard->memorized[0].cast);
    ASSERT_TRUE(check.Day().FindCaster("Priest"));
    EXPECT_EQ(check.Day().FindCaster("Priest")->memorized.size(), 1u);
    // The window's own day is what it wrote, and the book is untouched.
    EXPECT_FALSE(window.ChangedOnDisk());
    // Saving also brings the other program's cast into the window's day, so a later save doesn't
    // undo it.
    EXPECT_TRUE(window.Day().FindCaster("Wizard")->memorized[0].cast);
    EXPECT_EQ(ReadAll("SpellBook/Elandra.bk"),
              WriteBookArchive({{"Wizard", "1st Level", {"Sleep", "Friendly Nod"}},
                                {"Priest", "1st Level", {"Bless"}}}));
    EXPECT_TRUE(prompter.failures().empty()) << prompter.Report();
}

TEST_F(DayFile, ADamagedDayIsKeptAsBakAndTheDayStartsEmpty) {
    tree.Write("SpellBook/Elandra.day", "{ not a day");
    // Must come before Open, which shows the box about the damaged file.
    prompter.AllowAny();
    CBookDay day(prompter);
    // Damaged is told apart from Opened, but the day can be used: it is empty and takes changes as
    // usual.
    ASSERT_EQ(day.Open("Elandra"), DayOpen::Damaged);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].prompt.text.find("Elandra.day.bak"), std::string::npos);
    EXPECT_TRUE(day.Day().m_data.casters.empty());
    // Reading writes nothing.
    EXPECT_FALSE(std::filesystem::exists("SpellBook/Elandra.day.bak"));
    ASSERT_EQ(day.Day().Memorize("Wizard", "1st Level", "Sleep"), "");
    day.SetModified();
    ASSERT_TRUE(day.Save()) << day.SaveError();
    // The save puts the unreadable bytes aside unchanged before the new day takes the file's name.
    // The next Open therefore reads a proper day.
    EXPECT_EQ(ReadAll("SpellBook/Elandra.day.bak"), "{ not a day");
    CBookDay again(prompter);
    EXPECT_EQ(again.Open("Elandra"), DayOpen::Opened);
}

TEST_F(DayFile, BadTableLinesAreToldAndNoBookOpensNothing) {
    // Replaces the sample table that the fixture wrote. A bad line in the table costs one box and
    // doesn't stop the day from opening.
    tree.Write("Spells.cfg", "[Wizard]\n1=x\n");
    prompter.AllowAny();
    CBookDay day(prompter);
    ASSERT_EQ(day.Open("Elandra"), DayOpen::Opened);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].prompt.text.find("Spells.cfg, line 2"), std::string::npos);
    CBookDay none(prompter);
    EXPECT_EQ(none.Open("Nobody"), DayOpen::NoBook);
    // A failed Open leaves nothing behind, so a mistyped book name makes no stray day file.
    EXPECT_FALSE(std::filesystem::exists("SpellBook/Nobody.day"));
}

}  // namespace
