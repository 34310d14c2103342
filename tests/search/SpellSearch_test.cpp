// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SpellSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "files/TextFile.h"
#include "support/TempTree.h"

namespace {

using Strings = std::vector<std::string>;

// What a search did, in order: "found X" for every AddFound, "box T/C" for
// every box.
struct Log : ISearchSink, IPrompter {
    // Finds and boxes share one list, so a test can check how they interleave and not just how
    // many there were.
    Strings events;
    void AddFound(const std::string& title) override { events.push_back("found " + title); }
    // Answers at once with IDOK, so a search that raises a box carries on without a user.
    int MessageBox(const Prompt& p, BoxOwner /*owner*/) override {
        events.push_back("box " + p.text + "/" + p.caption);
        return IDOK;
    }
    // Drops the prefix "found ", six characters long, and leaves the bare titles in the order they
    // were reported.
    Strings Found() const {
        Strings out;
        for (const std::string& e : events)
            if (e.rfind("found ", 0) == 0) out.push_back(e.substr(6));
        return out;
    }
    // Counts whatever is not a find. An event of a third kind, such as the "show" lines of ShowLog
    // below, would be counted as a box.
    std::size_t Boxes() const { return events.size() - Found().size(); }
};

// Must equal what MessageBox above records, that is "box ", the text, a slash and the caption,
// since tests compare it as a whole event.
const char kMissingBox[] = "box Errore nella ricerca della stringa di School Selections/ERROR";

using Fields = std::array<std::string, 6>;
// The position in the array is the position in the file: tests replace entry 0 to set the range
// and entry 1 to set the components.
const Fields kPlainFields = {"Range: 10 yds.",
                             "Components: V, S",
                             "Duration: 1 round",
                             "Casting Time: 1",
                             "Area of Effect: one creature",
                             "Saving Throw: None"};

// A spell file; `third` is the marker line, or empty for none.
std::string Spell(const std::string& title, const std::string& school,
                  const std::string& third = "", const Fields& f = kPlainFields,
                  const std::string& description = "Plain words.\n") {
    std::string text = title + "\n" + school + "\n";
    if (!third.empty()) text += third + "\n";
    text += "\n";
    for (const std::string& line : f) text += line + "\n";
    return text + "\n" + description;
}

// Row 0 (Wizard) and row 1 (Priest), three groups each. Group 2 of row 0
// names only the first school; group 2 of row 1 has an empty name.
CasterSchoolTable MakeTable() {
    // Names belong together by their position in the groups of a row: place 0 of the Wizard row is
    // Abjuration, Abiurazione and Abj. A shorter group simply has no name for the later places.
    const std::vector<std::vector<Strings>> rows = {
        {{"Abjuration", "Enchantment/Charm", "/Charm", "Evocation"},
         {"Abiurazione", "Ammaliamento", "Fascino", "Invocazione"},
         {"Abj"}},
        {{"Healing", "Sun/Light", "Weather"},
         {"Guarigione", "Sole", "Clima"},
         {"Cure", "", "Storm"}},
    };
    CasterSchoolTable table;
    // The 3 is the number of groups to a row. The groups are then added in one run, so the first
    // three form row 0 and the next three row 1; a row with more or fewer would shift those after
    // it.
    table.Reset(3);
    for (const auto& row : rows) {
        for (const Strings& group : row) {
            table.NewGroup();
            for (const std::string& name : group) table.AddToCurrent(name);
        }
    }
    return table;
}

// The order has to follow the table: Wizard is row 0 and Priest row 1.
const Strings kCasters = {"Wizard", "Priest"};

class SpellSearchTest : public testing::TestWithParam<int> {
  protected:
    // Runs the search with this test's readers (0: on this thread).
    bool Run(const SearchCriteria& criteria) {
        // The log is passed twice, once as the sink for finds and once as the prompter for boxes,
        // which puts both into one sequence.
        return RunSearch(criteria, kCasters, m_table, m_profile, m_log, m_log, GetParam());
    }
    // With no schools given, the criteria cover the whole Wizard row and set allSchools; with some
    // given, just those are tested.
    SearchCriteria Wizard(Strings levels, Strings schools = {}) {
        SearchCriteria c;
        c.caster = "Wizard";
        c.levels = std::move(levels);
        // Has to be read before the next statement, which may move the list away and leave nothing
        // reliable to test.
        c.allSchools = schools.empty();
        c.schools = schools.empty()
                        ? Strings{"Abjuration", "Enchantment/Charm", "/Charm", "Evocation"}
                        : std::move(schools);
        return c;
    }

    CasterSchoolTable m_table = MakeTable();
    MemoryProfile m_profile;
    Log m_log;
};

// Runs each TEST_P twice, on the calling thread and with four readers, under the names
// OnThisThread and Pool4. Expected results are therefore the same for both ways of scanning.
INSTANTIATE_TEST_SUITE_P(Readers, SpellSearchTest, testing::Values(0, 4),
                         [](const testing::TestParamInfo<int>& test) {
                             return test.param == 0 ? std::string("OnThisThread")
                                                    : "Pool" + std::to_string(test.param);
                         });

TEST_P(SpellSearchTest, InsufficientCriteriaScanNothing) {
    TempTree tree({{"Wizard/1/A.txt", Spell("A", "(Abjuration)")}});
    SearchCriteria noCaster = Wizard({"1"});
    noCaster.caster.clear();
    // Starts from a named school so that allSchools is false. Clearing a list made by the default
    // would leave allSchools set, and the criteria would not lack a school.
    SearchCriteria noSchool = Wizard({"1"}, {"Abjuration"});
    noSchool.schools.clear();
    SearchCriteria noLevel = Wizard({});
    for (const SearchCriteria& c : {noCaster, noSchool, noLevel}) EXPECT_FALSE(Run(c));
    EXPECT_TRUE(m_log.events.empty());
}

TEST_P(SpellSearchTest, ListAllReportsEveryTxtFileOfTheLevelsInOrder) {
    TempTree tree({{"Wizard/1/b.txt", Spell("B", "(Evocation)")},
                   {"Wizard/1/A.txt", Spell("A", "(Abjuration)")},
                   {"Wizard/1/Junk.txt", ""},
                   {"Wizard/1/Upper.TXT", "\x01\x02 not a spell"},
                   {"Wizard/1/Shared.txt", Spell("S1", "(Evocation)")},
                   {"Wizard/1/a.b.txt", Spell("AB", "(Evocation)")},
                   {"Wizard/1/notes.md", "x"},
                   {"Wizard/1/Deeper/Hidden.txt", Spell("H", "(Evocation)")},
                   {"Wizard/1/Folder.txt/", ""},
                   {"Wizard/2/Shared.txt", Spell("S2", "(Evocation)")}});
    // Levels are taken in the order given, so the file of level 2 comes first, and the missing
    // folder is passed over silently. Within level 1 the order ignores letter case and goes by the
    // full file name: "a.b.txt" precedes "A.txt" because b sorts before t. Junk and Upper are
    // listed although they hold no spell, and the titles are file names, not first lines. The .md
    // file, the deeper file and the folder named like a text file are left out.
    EXPECT_TRUE(Run(Wizard({"2", "1", "Missing"})));
    EXPECT_EQ(m_log.Found(), (Strings{"Shared", "a.b", "A", "b", "Junk", "Shared", "Upper"}));
    EXPECT_EQ(ScanModeFor(Wizard({"1"})), ScanMode::ListAll);
}

TEST_P(SpellSearchTest, NothingFoundStillRan) {
    TempTree tree({{"Wizard/1/A.txt", Spell("A", "(Abjuration)")}});
    SearchCriteria c = Wizard({"1"});
    c.onlyReversible = true;
    // True means that the search ran, not that it found something. Insufficient criteria give
    // false with an equally empty log, so the return value is the only difference.
    EXPECT_TRUE(Run(c));
    EXPECT_TRUE(m_log.events.empty());
}

TEST_P(SpellSearchTest, ReversibleOnlyTakesEitherMarkerInExactCase) {
    TempTree tree({{"Wizard/1/Both.txt", Spell("x", "(Abjuration)", "Reversible")},
                   {"Wizard/1/Italian.txt", Spell("x", "(Abjuration)", "(Reversibile)")},
                   {"Wizard/1/Lower.txt", Spell("x", "(Abjuration)", "reversible")},
                   {"Wizard/1/None.txt", Spell("x", "(Abjuration)")},
                   {"Wizard/1/Short.txt", "x\n(Abjuration)\n"}});
    SearchCriteria c = Wizard({"1"});
    c.onlyReversible = true;
    EXPECT_EQ(ScanModeFor(c), ScanMode::SkipSchools);
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.Found(), (Strings{"Both", "Italian"}));
}

TEST_P(SpellSearchTest, FreeTextIsExactBelowLineTwoAndOverridesTheRest) {
    const Fields noMatch = {"Range: 0", "", "", "", "", ""};
    TempTree tree({{"Wizard/1/Body.txt", Spell("x", "(Abjuration)", "", noMatch, "A Fire.\n")},
                   {"Wizard/1/Case.txt", Spell("x", "(Abjuration)", "", kPlainFields, "fire\n")},
                   {"Wizard/1/Title.txt", Spell("Fire", "(Fire)")},
                   {"Wizard/1/Third.txt", "x\n(Abjuration)\nFire"},
                   {"Wizard/1/Field.txt",
                    Spell("x", "(Abjuration)", "", {"Range: Fire", "", "", "", "", ""})}});
    SearchCriteria c = Wizard({"1"});
    // The two settings that follow would reject the files found here: none has the marker, and
    // "Range: 0" fails "30>" because "30" does not sort before "0". They are set to show that the
    // free text overrides them. Title has the word only in its first two lines and is not found.
    c.globalString = "Fire";
    c.onlyReversible = true;
    c.fieldConditions[SearchCriteria::Range] = "30>";
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.Found(), (Strings{"Body", "Field", "Third"}));
}

// The free text is looked for in the whole file, however large, in steps.
TEST_P(SpellSearchTest, FreeTextIsFoundAnywhereInALargeFile) {
    const std::string head = "x\n(Abjuration)\n";
    // Across places "Fire" two characters before the step boundary, with "Fi" on one side and "re"
    // on the other, so a search that forgot the end of the previous step would miss it. Far has
    // the word beyond kMaxTextFileBytes. Nowhere has a line break inside the word, which must not
    // count as a match.
    const std::size_t step = kTextReadStep;
    TempTree tree(
        {{"Wizard/1/Across.txt", head + std::string(step - head.size() - 2, 'a') + "Fire\n"},
         {"Wizard/1/Far.txt", head + std::string(kMaxTextFileBytes + step, 'b') + "\nA Fire.\n"},
         {"Wizard/1/Nowhere.txt", head + std::string(2 * step, 'c') + "\nFir\ne\n"},
         {"Wizard/1/Small.txt", Spell("x", "(Abjuration)", "", kPlainFields, "Fire.\n")}});
    SearchCriteria c = Wizard({"1"});
    c.globalString = "Fire";
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.Found(), (Strings{"Across", "Far", "Small"}));
}

TEST_P(SpellSearchTest, APipeNamedLikeASpellIsListedButNeverRead) {
    TempTree tree({{"Wizard/1/Real.txt", Spell("x", "(Abjuration)", "", kPlainFields, "Fire.\n")}});
    // Opening a pipe for reading normally waits for a writer, and there is none here. A search
    // that tried to read this one could hang, so the free text scan has to pass over it, while the
    // plain listing needs only its name.
    ASSERT_EQ(::mkfifo("Wizard/1/Pipe.txt", 0600), 0);
    EXPECT_TRUE(Run(Wizard({"1"})));
    EXPECT_EQ(m_log.Found(), (Strings{"Pipe", "Real"}));
    m_log.events.clear();
    SearchCriteria c = Wizard({"1"});
    c.globalString = "Fire";
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.Found(), (Strings{"Real"}));
}

TEST_P(SpellSearchTest, FieldConditionsAllMustHold) {
    TempTree tree(
        {{"Wizard/1/Far.txt",
          Spell("x", "(Evocation)", "", {"Range: 60 yds.", "Components: V, S, M", "", "", "", ""})},
         {"Wizard/1/Near.txt",
          Spell("x", "(Evocation)", "", {"Range: 20 yds.", "Components: V, S, M", "", "", "", ""})},
         {"Wizard/1/NoM.txt",
          Spell("x", "(Evocation)", "", {"Range: 90 yds.", "Components: V, S", "", "", "", ""})},
         // A third line without marker: line 4 is the separator, the fields
         // are lines 5 to 10.
         {"Wizard/1/Shifted.txt",
          "x\n(Evocation)\nNote\nRange: 5 yds.\nRange: 90 yds.\nComponents: V, S, M\n"},
         {"Wizard/1/Unshifted.txt",
          "x\n(Evocation)\nNote\nRange: 60 yds.\nComponents: V, S, M\n"}});
    // Near fails on the range, since "20" sorts before "30", and NoM fails on the components
    // although its range of 90 passes. In Shifted the first Range line is taken as the separator,
    // so the 90 yds. line is the range and the next one the components.
    SearchCriteria c = Wizard({"1"});
    c.fieldConditions[SearchCriteria::Range] = "30>";
    c.fieldConditions[SearchCriteria::Component] = "v+m";
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.Found(), (Strings{"Far", "Shifted"}));
}

TEST_P(SpellSearchTest, SchoolsByEveryGroupOfTheRow) {
    TempTree tree({{"Wizard/1/Abj.txt", Spell("x", "(Abjuration)")},
                   {"Wizard/1/AbjIt.txt", Spell("x", "(ABIURAZIONE)")},
                   {"Wizard/1/AbjShort.txt", Spell("x", "(Abj)")},
                   {"Wizard/1/Ench.txt", Spell("x", "(Enchantment)")},
                   {"Wizard/1/Charm.txt", Spell("x", "(Charm)")},
                   {"Wizard/1/SlashCharm.txt", Spell("x", "(Mind/Charm)")},
                   {"Wizard/1/All.txt", Spell("x", "(All)")},
                   {"Wizard/1/Fascino.txt", Spell("x", "(Fascino)")},
                   {"Wizard/1/Evo.txt", Spell("x", "(Evocation)")}});
    // Abjuration is at place 0 of the row, so the names tried are Abjuration, Abiurazione and Abj.
    // The capitals in AbjIt show that letter case does not count.
    EXPECT_TRUE(Run(Wizard({"1"}, {"Abjuration"})));
    EXPECT_EQ(m_log.Found(), (Strings{"Abj", "AbjIt", "AbjShort"}));
    m_log.events.clear();
    // "Enchantment/Charm" is looked for as "Enchantment"; "/Charm" whole, and
    // its later groups' names too; the short group has no name there.
    EXPECT_TRUE(Run(Wizard({"1"}, {"Enchantment/Charm", "/Charm"})));
    EXPECT_EQ(m_log.Found(), (Strings{"Ench", "Fascino", "SlashCharm"}));
    EXPECT_EQ(m_log.Boxes(), 0u);
}

TEST_P(SpellSearchTest, EmptyNameInAGroupMatchesEverySchoolLine) {
    TempTree tree({{"Priest/1/Cure.txt", Spell("x", "(Necromancy)(Healing)")},
                   {"Priest/1/Odd.txt", Spell("x", "(Whatever)")}});
    // Sun/Light is at place 1 of the Priest row, where the last group holds an empty name. An
    // empty text occurs in any line, so both files are found though neither names the school.
    SearchCriteria c;
    c.caster = "Priest";
    c.levels = {"1"};
    c.schools = {"Sun/Light"};
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.Found(), (Strings{"Cure", "Odd"}));
}

TEST_P(SpellSearchTest, CasterUsingWizardSchoolsTestsRowZero) {
    TempTree tree({{"Priest/1/Ward.txt", Spell("x", "(Abiurazione)(Healing)")},
                   {"Priest/1/Cure.txt", Spell("x", "(Necromancy)(Healing)")}});
    // This entry makes Priest use the Wizard schools. Ward is then found by Abiurazione, a name
    // from the second group of row 0.
    m_profile.WriteProfileInt("Options", "Priest", 1);
    SearchCriteria c;
    c.caster = "Priest";
    c.levels = {"1"};
    c.schools = {"Abjuration"};
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.Found(), (Strings{"Ward"}));
    // Its own row's names are not there: each tested file gets the box.
    m_log.events.clear();
    c.schools = {"Healing"};
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(m_log.events, (Strings{kMissingBox, kMissingBox}));
}

TEST_P(SpellSearchTest, MissingSchoolBoxForEachFileThatReachesIt) {
    TempTree tree({{"Wizard/1/A.txt", Spell("x", "(Abjuration)")},
                   {"Wizard/1/B.txt", Spell("x", "(Evocation)")},
                   {"Wizard/1/C.txt", Spell("x", "(Abjuration)")},
                   {"Wizard/2/A.txt", Spell("x", "(Abjuration)")}});
    // A school line needs just one of the chosen names, tried in the order given. The A and C
    // files match Abjuration at once and never get as far as the missing name, so they raise no
    // box.
    EXPECT_TRUE(Run(Wizard({"1", "2"}, {"Abjuration", "Nope", "Evocation"})));
    // B fails at the missing name before Evocation is tried; the same name
    // in two levels counts twice.
    EXPECT_EQ(m_log.events, (Strings{"found A", kMissingBox, "found C", "found A"}));
}

// A sink that puts off its count is told to show what it has before every
// box and once the search ends, with the titles found so far.
TEST_P(SpellSearchTest, SinkShowsWhatItHasBeforeEachBoxAndAtTheEnd) {
    // Records how many titles had arrived when the call came, which shows that finds are delivered
    // before the sink is told to show them. The 1 stands before the box for B, and the 2 closes
    // the search after C.
    struct ShowLog : Log {
        void ShowFound() override { events.push_back("show " + std::to_string(Found().size())); }
    } log;
    TempTree tree({{"Wizard/1/A.txt", Spell("x", "(Abjuration)")},
                   {"Wizard/1/B.txt", Spell("x", "(Evocation)")},
                   {"Wizard/1/C.txt", Spell("x", "(Abjuration)")}});
    EXPECT_TRUE(RunSearch(Wizard({"1"}, {"Abjuration", "Nope"}), kCasters, m_table, m_profile, log,
                          log, GetParam()));
    EXPECT_EQ(log.events, (Strings{"found A", "show 1", kMissingBox, "found C", "show 2"}));
}

// Several hundred files of every kind: the pool reports exactly what the
// walk on one thread reports, boxes included, in the same order.
TEST(SpellSearchPool, ReportsInTheSequentialOrder) {
    TempTree::Files files;
    const char* const schools[] = {"(Abjuration)", "(Evocation)", "(Invocazione)", "(All)",
                                   "(Charm)"};
    // The remainders mix the properties: 200 files to a level, one in five reversible, one in four
    // with M. Multiples of 7 that are not multiples of 5 get a third line without a marker, which
    // moves their fields down. Because 37 and 200 share no factor, the ranges run through 0 to 199
    // three times. "Fire" falls on multiples of 3, which all lie in level 1.
    for (int i = 0; i < 600; ++i) {
        const std::string level = std::to_string(1 + i % 3);
        Fields f = kPlainFields;
        f[0] = "Range: " + std::to_string((i * 37) % 200) + " yds.";
        f[1] = i % 4 == 0 ? "Components: V, S, M" : "Components: V";
        const std::string third = i % 5 == 0 ? "Reversible" : (i % 7 == 0 ? "Note" : "");
        const std::string description = i % 3 == 0 ? "A burst of Fire.\n" : "Calm.\n";
        files.push_back({"Wizard/" + level + "/Spell " + std::to_string(i) + ".txt",
                         Spell("T", schools[i % 5], third, f, description)});
    }
    TempTree tree(files);

    SearchCriteria a;
    a.caster = "Wizard";
    // A level without its folder, and one without files, among them.
    tree.MakeDir("Wizard/empty");
    a.levels = {"3", "missing", "1", "empty", "2"};
    // The missing name stands in the middle, so an Abjuration file fails Evocation and meets
    // Missing before its own school is tried. This puts boxes among the finds, and their place in
    // the sequence is compared too.
    a.schools = {"Evocation", "Missing", "Abjuration"};
    a.fieldConditions[SearchCriteria::Range] = "50<";
    // b and c are copies of a and keep its levels and its range condition; b adds the free text, c
    // the marker and a component.
    SearchCriteria b = a;
    b.schools = {"Abjuration", "Enchantment/Charm", "Evocation"};
    b.globalString = "Fire";
    SearchCriteria c = a;
    c.allSchools = true;
    c.onlyReversible = true;
    c.fieldConditions[SearchCriteria::Component] = "m";

    for (const SearchCriteria& criteria : {a, b, c}) {
        Log onThread;
        CasterSchoolTable t1 = MakeTable();
        MemoryProfile profile;
        EXPECT_TRUE(RunSearch(criteria, kCasters, t1, profile, onThread, onThread, 0));
        // Guards the comparison below, which two empty logs would pass without proving anything.
        EXPECT_FALSE(onThread.Found().empty());
        for (const int readers : {1, 3, 8}) {
            Log pooled;
            // Each run gets a table of its own, so no run can depend on what an earlier one did to
            // it.
            CasterSchoolTable t2 = MakeTable();
            EXPECT_TRUE(RunSearch(criteria, kCasters, t2, profile, pooled, pooled, readers));
            // Compares whole event lists, so a find or box that is lost, doubled or out of order
            // fails, whichever reader finishes first.
            EXPECT_EQ(pooled.events, onThread.events) << readers << " readers";
        }
    }
}

}  // namespace
