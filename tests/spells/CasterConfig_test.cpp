// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "host/Profile.h"
#include "spells/CasterConfigFile.h"
#include "spells/CasterSchoolTable.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellWords.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"
#include "support/Watchdog.h"

namespace {

using Strings = std::vector<std::string>;

// The box tests compare whole texts, so the wording, punctuation and capitals in these constants
// are part of the expected behaviour.
const char* const kOpenBox =
    "Errore Applicazione: file di configurazione non trovato. Impossibile continuare.";
const char* const kSectionBox = "Caratteristiche non trovate!!";
const char* const kNoCasterBox = "Non sono stati rilevati identificativi di caster";
const char* const kNoGroupBox =
    "Errore nel file di configurazione 'Arvendo.cfg': Non posso identificare i nominativi delle "
    "scuole";

// Checks both directions: a box that did not fit the script lands in failures(), and a scripted
// box that was never shown stays in pending(). The streamed front() is evaluated only when the
// first expectation fails, so it is not called on an empty list.
void ExpectAllBoxesSeen(const ScriptedPrompter& prompter) {
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
}

Strings Group(const CasterSchoolTable& table, int row, int group) {
    const CasterSchoolTable::Group* g = table.GroupAt(row, group);
    return g ? *g : Strings{"<none>"};
}

// Holds the results by value, so they can be examined after the file object that filled them is
// gone.
struct Load {
    bool ok = false;
    Strings casters;
    CasterSchoolTable table;
};

// No path is passed in, so the TempTree with the configuration must exist before this call, and
// the expected boxes must already be scripted. The result is returned even when loading fails;
// callers look at ok first.
Load LoadFrom(ScriptedPrompter& prompter, IProfile& profile) {
    Load out;
    CCasterConfigFile file(prompter);
    out.ok = file.LoadCasters(out.casters, out.table, profile);
    return out;
}

// One broken configuration and the single box it must produce. The name becomes part of the gtest
// name, so it has to be unique and made of letters, digits and underscores only.
struct FailureCase {
    const char* name;
    const char* config;  // nullptr: no file
    // A nonzero value here puts the built-in caster on the list, and that caster then needs a
    // section in the file like any other.
    int defaultWizard;
    int defaultPriest;
    const char* text;
    const char* caption;
};

class ConfigFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ConfigFailureTest, ShowsItsBoxOnceAndFails) {
    const FailureCase& c = GetParam();
    TempTree tree;
    // With a null config nothing is written, which leaves the tree without arvendo.cfg. An empty
    // string would be a different case: a file that exists but has no sections.
    if (c.config) tree.Write("arvendo.cfg", c.config);
    MemoryProfile profile;
    profile.WriteProfileInt("Default Caster", "Wizard", c.defaultWizard);
    profile.WriteProfileInt("Default Caster", "Priest", c.defaultPriest);
    ScriptedPrompter prompter;
    prompter.Expect(c.text, c.caption);
    EXPECT_FALSE(LoadFrom(prompter, profile).ok);
    ExpectAllBoxesSeen(prompter);
    // This loop passes if no box was shown at all; the call above is what guarantees that there is
    // one to look at.
    for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
        EXPECT_EQ(shown.owner, BoxOwner::None);
        EXPECT_EQ(shown.prompt.icon, BoxIcon::None);
        EXPECT_EQ(shown.prompt.buttons, BoxButtons::Ok);
    }
}

// Headers are compared as whole lines, so "[New Caster] " with a trailing space is not found, and
// the identifier "Druid " needs "[Druid ]". An empty line ends a list or section: in
// EmptyNewCaster the "Druid" after it is never read, and in FirstSectionEmpty ">Plant" comes too
// late. A first section without a line starting with ">" has no group. In
// BuiltInCasterNeedsASection the 1 adds Priest, for which the file has no "[Priest]".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFailureTest,
    testing::Values(
        FailureCase{"NoFile", nullptr, 0, 0, kOpenBox, "ERROR!!"},
        FailureCase{"NoNewCasterSection", "[Druid]\n>Plant\n", 0, 0, kSectionBox,
                    "INIZIALIZZATION ERROR!"},
        FailureCase{"HeaderWithTrailingSpace", "[New Caster] \nDruid\n\n[Druid]\n>Plant\n", 0, 0,
                    kSectionBox, "INIZIALIZZATION ERROR!"},
        FailureCase{"EmptyNewCaster", "[New Caster]\n\nDruid\n", 0, 0, kNoCasterBox,
                    "ERROR Found - Arvendo.cfg"},
        FailureCase{"OnlyCommentsInNewCaster", "[New Caster]\n;Druid\n; none\n", 0, 0, kNoCasterBox,
                    "ERROR Found - Arvendo.cfg"},
        FailureCase{"FirstSectionWithoutGroupStart", "[New Caster]\nDruid\n\n[Druid]\nPlant\n", 0,
                    0, kNoGroupBox, "ERROR Found"},
        FailureCase{"FirstSectionEmpty", "[New Caster]\nDruid\n\n[Druid]\n\n>Plant\n", 0, 0,
                    kNoGroupBox, "ERROR Found"},
        FailureCase{"LaterSectionMissing", "[New Caster]\nDruid\nBard\n\n[Druid]\n>Plant\n", 0, 0,
                    kSectionBox, "INIZIALIZZATION ERROR!"},
        FailureCase{"BuiltInCasterNeedsASection", "[New Caster]\nDruid\n\n[Druid]\n>Plant\n", 0, 1,
                    kSectionBox, "INIZIALIZZATION ERROR!"},
        FailureCase{"IdentifierWithTrailingSpaceNeedsSameHeader",
                    "[New Caster]\nDruid \n\n[Druid]\n>Plant\n", 0, 0, kSectionBox,
                    "INIZIALIZZATION ERROR!"}),
    [](const testing::TestParamInfo<FailureCase>& test) { return std::string(test.param.name); });

TEST(CasterConfigFile, FailedOpenStaysSilentAfterItsBox) {
    TempTree tree;
    ScriptedPrompter prompter;
    // Only one box is scripted for the whole test. SeekSection would otherwise report a missing
    // section with a box of its own, and LoadCasters must not repeat the open error.
    prompter.Expect(kOpenBox, "ERROR!!");
    CCasterConfigFile file(prompter);
    EXPECT_TRUE(file.OpenFailed());
    EXPECT_FALSE(file.SeekSection("[New Caster]"));
    // Starts out non-empty so that the check below proves a failed ReadLine clears its argument
    // rather than leaving the previous text in it.
    std::string line = "x";
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_TRUE(line.empty());
    MemoryProfile profile;
    Strings casters;
    CasterSchoolTable table;
    EXPECT_FALSE(file.LoadCasters(casters, table, profile));
    ExpectAllBoxesSeen(prompter);
}

// The line number counts from 1 at the top of the file and includes comment lines, not just the
// casters listed.
std::string RefusedBox(const std::string& name, int line) {
    return "Caster \"" + name + "\" on line " + std::to_string(line) +
           " of arvendo.cfg cannot be a folder name (it is \".\", \"..\" or holds \"/\" or a "
           "NUL): it is left out.";
}

TEST(CasterConfigFile, CasterNamesThatLeaveTheLibraryAreRefused) {
    // Each would make the Spell View list and open files outside the data
    // folder; the names around them load.
    const std::string config = std::string("[New Caster]\n../x\nDruid\n/abs\n;note\na/b\n.\n..\n") +
                               std::string("nul\0byte\n", 9) +
                               "Mage..Old\n.hidden\n\n[Druid]\n>Plant\n\n[Mage..Old]\n>Fire\n\n"
                               "[.hidden]\n>Dark\n";
    TempTree tree({{"arvendo.cfg", config}});
    ScriptedPrompter prompter;
    prompter.Expect(RefusedBox("../x", 2), "ERROR Found - Arvendo.cfg");
    prompter.Expect(RefusedBox("/abs", 4), "ERROR Found - Arvendo.cfg");
    prompter.Expect(RefusedBox("a/b", 6), "ERROR Found - Arvendo.cfg");
    prompter.Expect(RefusedBox(".", 7), "ERROR Found - Arvendo.cfg");
    prompter.Expect(RefusedBox("..", 8), "ERROR Found - Arvendo.cfg");
    // The box shows the NUL as the two visible characters backslash and 0, so the name is not cut
    // off in the message.
    prompter.Expect(RefusedBox("nul\\0byte", 9), "ERROR Found - Arvendo.cfg");
    MemoryProfile profile;
    Load load = LoadFrom(prompter, profile);
    EXPECT_TRUE(load.ok);
    // Dots are refused only when they are the whole name: "Mage..Old" and ".hidden" merely contain
    // them and stay.
    EXPECT_EQ(load.casters, (Strings{"Druid", "Mage..Old", ".hidden"}));
    // Refused names take no row. Mage..Old is the second accepted caster and so has row 1, which
    // keeps the caster list and the table in step.
    EXPECT_EQ(Group(load.table, 1, 0), (Strings{"Fire"}));
    ExpectAllBoxesSeen(prompter);
    for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
        EXPECT_EQ(shown.owner, BoxOwner::None);
        EXPECT_EQ(shown.prompt.buttons, BoxButtons::Ok);
    }
}

// The section "[/etc]" exists, so it is the refusal and not a missing header that empties the
// list. Two boxes follow in order: one for the name, then one for the empty list, and the load
// fails.
TEST(CasterConfigFile, OnlyRefusedCastersMeansNoCaster) {
    TempTree tree({{"arvendo.cfg", "[New Caster]\n/etc\n\n[/etc]\n>x\n"}});
    ScriptedPrompter prompter;
    prompter.Expect(RefusedBox("/etc", 2), "ERROR Found - Arvendo.cfg");
    prompter.Expect(kNoCasterBox, "ERROR Found - Arvendo.cfg");
    MemoryProfile profile;
    EXPECT_FALSE(LoadFrom(prompter, profile).ok);
    ExpectAllBoxesSeen(prompter);
}

TEST(CasterConfigFile, LoadTimeGrowsLinearly) {
    // Every section is found through the index, not by reading the file
    // again from its start: 20 000 casters took about 25 s that way.
    constexpr int kCasters = 20000;
    std::string config = "[New Caster]\n";
    for (int i = 0; i < kCasters; ++i) config += "Caster " + std::to_string(i) + "\n";
    config += "\n";
    // Four names per section make 80 000 in all, well under the bound of 1 000 000 names, so this
    // large file must load rather than be refused. The empty line after each section keeps it from
    // running on into the next.
    for (int i = 0; i < kCasters; ++i)
        config += "[Caster " + std::to_string(i) + "]\n>Fire\nWater\n>Fuoco\nAcqua\n\n";
    TempTree tree({{"arvendo.cfg", config}});
    ScriptedPrompter prompter;
    MemoryProfile profile;
    // The lambda limits the watchdog to the load itself: it is destroyed on return, so building
    // the file before and checking the table afterwards do not count against the 15 seconds.
    const Load load = [&] {
        const Watchdog watchdog("loading 20 000 casters", std::chrono::seconds(15));
        return LoadFrom(prompter, profile);
    }();
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.table.RowCount(), kCasters);
    // The last row is checked because any slip between casters and sections would have added up by
    // then.
    EXPECT_EQ(Group(load.table, kCasters - 1, 1), (Strings{"Fuoco", "Acqua"}));
    ExpectAllBoxesSeen(prompter);
}

// Sections read again and again: a caster listed many times, or sections
// that each run on into the next. A file of a few KB asked for hundreds of MB
// (and one of a few hundred KB for more than any machine has); past the
// bound the file is refused, at once.
TEST(CasterConfigFile, SectionsReadOverAndOverAreBounded) {
    // Large enough to pass the bound in both files. In the first, 1200 casters each read a section
    // of 1201 names, which is 1 441 200. In the second, caster 0 runs through 1200 sections,
    // caster 1 through 1199 and so on, 720 600 section reads with at least two names each, again
    // at least 1 441 200. Lowering this number to 900 would stay under the bound in the first
    // file.
    constexpr int kRepeats = 1200;
    std::string twice = "[New Caster]\n";
    for (int i = 0; i < kRepeats; ++i) twice += "A\n";
    twice += "\n[A]\n>x\n";
    for (int i = 0; i < kRepeats; ++i) twice += "n\n";
    std::string runOn = "[New Caster]\n";
    for (int i = 0; i < kRepeats; ++i) runOn += "C" + std::to_string(i) + "\n";
    runOn += "\n";
    // The twenty letters form one long name on one line, not twenty names. No empty line is
    // written between sections, so each one continues to the end of the file.
    for (int i = 0; i < kRepeats; ++i)
        runOn += "[C" + std::to_string(i) + "]\n>x\n" + std::string(20, 'n') + "\n";
    const std::string box =
        "arvendo.cfg gives more than 1000000 school names in all (is a caster listed twice, or "
        "does a section run on into the next without an empty line?): it cannot be used.";
    for (const std::string& config : {twice, runOn}) {
        TempTree tree({{"arvendo.cfg", config}});
        ScriptedPrompter prompter;
        prompter.Expect(box, "ERROR Found - Arvendo.cfg");
        MemoryProfile profile;
        {
            const Watchdog watchdog("refusing sections read over and over",
                                    std::chrono::seconds(15));
            EXPECT_FALSE(LoadFrom(prompter, profile).ok);
        }
        ExpectAllBoxesSeen(prompter);
    }
    // A caster listed twice in a small file still loads, as it did.
    TempTree tree({{"arvendo.cfg", "[New Caster]\nA\nA\n\n[A]\n>x\ny\n"}});
    ScriptedPrompter prompter;
    MemoryProfile profile;
    const Load load = LoadFrom(prompter, profile);
    EXPECT_TRUE(load.ok);
    // A repeated caster gets a row of its own each time, so row numbers still match positions in
    // the caster list.
    EXPECT_EQ(load.table.RowCount(), 2);
    ExpectAllBoxesSeen(prompter);
}

TEST(CasterConfigFile, SeekSectionAndReadLine) {
    TempTree tree(
        {{"arvendo.cfg",
          "; top\n[Druid]\n;[Bard]\n[Bard]\n;skipped\n;also\nfirst\n\n[Bard]\nsecond\n"}});
    ScriptedPrompter prompter;
    CCasterConfigFile file(prompter);
    std::string line;
    // Headers are searched from the start, comments included; the first wins.
    ASSERT_TRUE(file.SeekSection("[Bard]"));
    // ReadLine passes over the two comment lines that follow the header and returns the first line
    // that is not a comment.
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "first");
    // This header lies before the current position, so the seek has to go back to the start of the
    // file.
    ASSERT_TRUE(file.SeekSection("[Druid]"));
    ASSERT_TRUE(file.ReadLine(line));
    // To ReadLine a header is an ordinary line. Only an empty line ends a section, and it is the
    // caller who has to notice it.
    EXPECT_EQ(line, "[Bard]");
    // ReadLine skips comment lines but the header search does not, so a line that starts with ";"
    // can itself be found.
    ASSERT_TRUE(file.SeekSection(";[Bard]"));
    ASSERT_TRUE(file.SeekSection("[Bard]"));
    ASSERT_TRUE(file.ReadLine(line));
    // The first of these reads gives "first" again and the second the empty line. An empty line
    // returns true with an empty string, while the end of the file returns false with an empty
    // string, so callers must test the result and not just the text.
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(file.ReadLine(line));
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_EQ(line, "");
    ExpectAllBoxesSeen(prompter);

    // Scripted only now, so that a box from any earlier seek would have counted as unexpected. The
    // header differs from "[Bard]" only in case, which is enough for it not to be found.
    prompter.Expect(kSectionBox, "INIZIALIZZATION ERROR!");
    EXPECT_FALSE(file.SeekSection("[bard]"));
    ExpectAllBoxesSeen(prompter);
}

// Shared by several tests that rely on its details: the trailing space in "Druid " and its header,
// comments inside the list and a section, and lines placed before the first ">" of a section.
const char* const kThreeCasters =
    "; Casters and their schools\n"
    "[New Caster]\n"
    "Wizard\n"
    "; a comment does not end the list\n"
    "Priest\n"
    "Druid \n"
    "\n"
    "[Wizard]\n"
    "dropped before the first group\n"
    ">Abjuration\n"
    ";comment\n"
    "Conjuration/Summoning\n"
    ">Abiurazione\n"
    "Evocazione/Convocazione\n"
    "\n"
    "[Priest]\n"
    "joins the last group of the row before\n"
    ">Plant\n"
    "Animal\n"
    ">Vegetale\n"
    "Animale\n"
    "\n"
    "[Druid ]\n"
    ">Weather\n"
    ">Clima\n";

TEST(CasterConfigFile, LoadsCastersAndGroups) {
    TempTree tree({{"arvendo.cfg", kThreeCasters}});
    MemoryProfile profile;
    ScriptedPrompter prompter;
    Load load = LoadFrom(prompter, profile);
    ExpectAllBoxesSeen(prompter);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.casters, (Strings{"Wizard", "Priest", "Druid "}));
    const CasterSchoolTable& t = load.table;
    // Each section has two lines starting with ">", hence two groups per row, and three casters
    // give three rows.
    EXPECT_EQ(t.GroupCount(), 2);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(Group(t, 0, 0), (Strings{"Abjuration", "Conjuration/Summoning"}));
    // A line without ">" goes to whichever group is current. At the start of [Priest] that is
    // still Wizard's second group, so the line ends up in row 0. The similar line at the start of
    // [Wizard] has no group before it and is dropped.
    EXPECT_EQ(Group(t, 0, 1), (Strings{"Abiurazione", "Evocazione/Convocazione",
                                       "joins the last group of the row before"}));
    EXPECT_EQ(Group(t, 1, 0), (Strings{"Plant", "Animal"}));
    EXPECT_EQ(Group(t, 1, 1), (Strings{"Vegetale", "Animale"}));  // the fourth group
    EXPECT_EQ(Group(t, 2, 0), (Strings{"Weather"}));
    EXPECT_EQ(Group(t, 2, 1), (Strings{"Clima"}));
    EXPECT_EQ(Group(t, 3, 0), (Strings{"<none>"}));
}

TEST(CasterConfigFile, BuiltInCastersHeadTheList) {
    // The extra newline ends the Druid section; the second [Wizard] section is there to show that
    // it is ignored.
    TempTree tree({{"arvendo.cfg", std::string(kThreeCasters) + "\n[Wizard]\n>other\n"}});
    MemoryProfile profile;
    profile.WriteProfileInt("Default Caster", "Wizard", 1);
    // Any nonzero value switches the built-in caster on, not just 1.
    profile.WriteProfileInt("Default Caster", "Priest", 7);
    ScriptedPrompter prompter;
    Load load = LoadFrom(prompter, profile);
    ASSERT_TRUE(load.ok);
    // Duplicates stay, and each finds the first matching section.
    EXPECT_EQ(load.casters, (Strings{"Wizard", "Priest", "Wizard", "Priest", "Druid "}));
    EXPECT_EQ(load.table.RowCount(), 5);
    EXPECT_EQ(Group(load.table, 2, 0), Group(load.table, 0, 0));

    // Only the built-in entry goes away. Wizard is still listed in the file, but now comes after
    // the built-in Priest.
    profile.WriteProfileInt("Default Caster", "Wizard", 0);
    load = LoadFrom(prompter, profile);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.casters.front(), "Priest");
    ExpectAllBoxesSeen(prompter);
}

// The same list and table are passed to both loads, so the second must replace their contents.
// Appending would give six casters and six rows.
TEST(CasterConfigFile, LoadingTwiceGivesTheSameResult) {
    TempTree tree({{"arvendo.cfg", kThreeCasters}});
    MemoryProfile profile;
    ScriptedPrompter prompter;
    Strings casters;
    CasterSchoolTable table;
    for (int i = 0; i < 2; ++i) {
        CCasterConfigFile file(prompter);
        ASSERT_TRUE(file.LoadCasters(casters, table, profile));
        EXPECT_EQ(casters.size(), 3u);
        EXPECT_EQ(table.RowCount(), 3);
        EXPECT_EQ(Group(table, 2, 1), (Strings{"Clima"}));
    }
    ExpectAllBoxesSeen(prompter);
}

TEST(CasterConfigFile, ReadsCrlfAndCaseTolerantName) {
    std::string crlf;
    // If the carriage return were kept, no header would match and no empty line would be
    // recognised. The trailing space of "Druid " must survive, so the rest of the line end may not
    // be trimmed.
    for (const char* p = kThreeCasters; *p; ++p) {
        if (*p == '\n') crlf += '\r';
        crlf += *p;
    }
    TempTree tree({{"Arvendo.CFG", crlf}});
    MemoryProfile profile;
    ScriptedPrompter prompter;
    Load load = LoadFrom(prompter, profile);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.casters, (Strings{"Wizard", "Priest", "Druid "}));
    EXPECT_EQ(Group(load.table, 1, 1), (Strings{"Vegetale", "Animale"}));
    ExpectAllBoxesSeen(prompter);
}

TEST(CasterSchoolTable, RowsFollowGroupsPerRow) {
    CasterSchoolTable t;
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_EQ(t.GroupCount(), 0);
    EXPECT_EQ(t.GroupAt(0, 0), nullptr);
    EXPECT_EQ(t.GroupAt(-1, 0), nullptr);  // empty: not even the first group
    // Without a current group there is nowhere to put the string: it is discarded and -1 returned,
    // and no group is created for it.
    EXPECT_EQ(t.AddToCurrent("lost"), -1);
    EXPECT_EQ(t.CurrentString(0), "");
    EXPECT_EQ(t.IndexInCurrent("lost"), -1);

    t.Reset(3);
    // The row count is the number of groups divided by the groups per row, rounded up. With three
    // per row, the fourth group already starts row 2 and the seventh row 3.
    const int expectedRows[] = {1, 1, 1, 2, 2, 2, 3};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(t.NewGroup());
        // Each new group becomes the current one and starts empty, so the returned index begins at
        // 0 again.
        EXPECT_EQ(t.AddToCurrent("g" + std::to_string(i)), 0);
        EXPECT_EQ(t.AddToCurrent("x"), 1);
        EXPECT_EQ(t.RowCount(), expectedRows[i]) << i;
    }
    // The position is row times groups per row plus group: 1 * 3 + 0 = 3, which is "g3". The two
    // factors are not checked separately, only the resulting position.
    EXPECT_EQ(Group(t, 1, 0), (Strings{"g3", "x"}));
    EXPECT_EQ(Group(t, 0, 4), (Strings{"g4", "x"}));   // a group past the row is the next row's
    EXPECT_EQ(Group(t, -1, 2), (Strings{"g0", "x"}));  // negative position: the first group
    EXPECT_EQ(Group(t, 0, -1), (Strings{"g0", "x"}));
    // The third row is started but short: its missing groups are none.
    EXPECT_EQ(Group(t, 2, 0), (Strings{"g6", "x"}));
    // Position 2 * 3 + 1 = 7, while seven groups end at position 6.
    EXPECT_EQ(Group(t, 2, 1), (Strings{"<none>"}));
    EXPECT_EQ(Group(t, 3, 0), (Strings{"<none>"}));

    // GroupAt leaves the current group alone; a failed SelectGroup too.
    EXPECT_EQ(t.CurrentString(0), "g6");
    ASSERT_TRUE(t.SelectGroup(0, 1));
    EXPECT_EQ(t.CurrentString(0), "g1");
    // Position 15 is past the end. The selection stays on "g1", so a caller that ignores the
    // result goes on working with the previous group.
    EXPECT_FALSE(t.SelectGroup(5, 0));
    EXPECT_EQ(t.CurrentString(0), "g1");
    EXPECT_EQ(t.CurrentString(2), "");
    EXPECT_EQ(t.CurrentString(-1), "");
    EXPECT_EQ(t.IndexInCurrent("x"), 1);
    EXPECT_EQ(t.IndexInCurrent("X"), -1);
    // Duplicates are stored, not merged: the new "x" gets index 2, but the search still returns
    // the first one at 1.
    EXPECT_EQ(t.AddToCurrent("x"), 2);
    EXPECT_EQ(t.IndexInCurrent("x"), 1);

    // Reset drops the groups and the current selection but sets the new row width at once, so
    // GroupCount is 2 while RowCount is 0.
    t.Reset(2);
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_EQ(t.GroupCount(), 2);
    EXPECT_EQ(t.GroupAt(-1, 0), nullptr);
    EXPECT_EQ(t.AddToCurrent("lost"), -1);
}

// The lookups over a loaded configuration.
class SchoolLookupTest : public testing::Test {
  protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no lookup runs on a half-filled
    // table. The prompter and file are local because the lookups need only the loaded list, table
    // and profile.
    void SetUp() override {
        tree = std::make_unique<TempTree>(TempTree::Files{{"arvendo.cfg", kConfig}});
        ScriptedPrompter prompter;
        CCasterConfigFile file(prompter);
        ASSERT_TRUE(file.LoadCasters(casters, table, profile));
    }

    bool Matches(const std::string& caster, int school, const std::string& line) {
        return SpellMatchesSchool(caster, school, line, casters, table, profile);
    }

    // Rows follow the caster list: Wizard 0, Priest 1, Druid 2 and Priest again 3. Entries at the
    // same index in the two groups of a row name the same school, for example "Abjuration" and
    // "Abiurazione" both at 1, so changing the order in one group means changing it in the other.
    static constexpr char kConfig[] =
        "[New Caster]\nWizard\nPriest\nDruid\nPriest\n\n"
        "[Wizard]\n>Conjuration/Summoning\nAbjuration\n/Odd\nName\nGreater Name\n"
        ">Convocazione\nAbiurazione\n/Strano\nNome\nNome Grande\n\n"
        "[Priest]\n>Plant\nAnimal\n>Vegetale\nAnimale\n\n"
        // A short second group: no entry at index 1.
        "[Druid]\n>Weather/Storm\nEarth\n>Clima\n";

    std::unique_ptr<TempTree> tree;
    MemoryProfile profile;
    // An index into this list is also a row of the table, so the two must come from the same load.
    Strings casters;
    CasterSchoolTable table;
};

TEST_F(SchoolLookupTest, EffectiveRowAndOptions) {
    EXPECT_FALSE(UsesWizardSchools("Priest", profile));
    EXPECT_EQ(EffectiveRow("NIENTE", casters, profile), -1);
    EXPECT_EQ(EffectiveRow("Wizard", casters, profile), 0);
    EXPECT_EQ(EffectiveRow("Priest", casters, profile), 1);  // the first of two
    EXPECT_EQ(EffectiveRow("Druid", casters, profile), 2);
    EXPECT_EQ(EffectiveRow("druid", casters, profile), -1);
    // Any nonzero option counts, and it redirects the caster to row 0 although its own row is 2.
    profile.WriteProfileInt("Options", "Druid", 2);
    EXPECT_TRUE(UsesWizardSchools("Druid", profile));
    EXPECT_EQ(EffectiveRow("Druid", casters, profile), 0);
    // The option alone does not make a caster known: a name that is not on the list stays at -1
    // instead of being sent to row 0.
    profile.WriteProfileInt("Options", "NIENTE", 1);
    EXPECT_EQ(EffectiveRow("NIENTE", casters, profile), -1);
}

TEST_F(SchoolLookupTest, SchoolIndexOf) {
    EXPECT_EQ(SchoolIndexOf("Wizard", "Global", casters, table, profile), kAllSchools);
    EXPECT_EQ(SchoolIndexOf("Wizard", "Abjuration", casters, table, profile), 1);
    EXPECT_EQ(SchoolIndexOf("Wizard", "Conjuration/Summoning", casters, table, profile), 0);
    // The earlier short name contained in the longer one wins.
    EXPECT_EQ(SchoolIndexOf("Wizard", "Name", casters, table, profile), 3);
    // Entries are tried in order and one fits when it is contained in the name asked for. "Name"
    // at 3 is met before the exact entry at 4.
    EXPECT_EQ(SchoolIndexOf("Wizard", "Greater Name", casters, table, profile), 3);
    // Containment works in one direction only: the entry "Conjuration/Summoning" is longer than
    // the name asked for, so it does not fit.
    EXPECT_EQ(SchoolIndexOf("Wizard", "Conjuration", casters, table, profile), -1);
    EXPECT_EQ(SchoolIndexOf("Wizard", "Abiurazione", casters, table, profile), -1);  // group 0 only
    EXPECT_EQ(SchoolIndexOf("Priest", "Animal", casters, table, profile), 1);
    EXPECT_EQ(SchoolIndexOf("Priest", "Abjuration", casters, table, profile), -1);
    // The same question now goes to row 0, where "Abjuration" is entry 1; in Priest's own row that
    // index is "Animal".
    profile.WriteProfileInt("Options", "Priest", 1);
    EXPECT_EQ(SchoolIndexOf("Priest", "Abjuration", casters, table, profile), 1);
}

struct MatchCase {
    const char* caster;
    bool wizardSchools;  // the caster's "Options" entry
    int school;
    const char* line;
    bool matches;
};

TEST_F(SchoolLookupTest, SpellMatchesSchool) {
    // The line is split at ")(". For "(Alteration)(Plant)" a caster with spheres sees only the
    // Plant part, and with the wizard schools only the Alteration part. Without a ")(" the sphere
    // part is the whole line, so "(Plant)" matches, but the wizard part is empty, so even "(All)"
    // does not. "All" and "Tutte" match whatever the school index is, even 7, which no group has.
    const MatchCase cases[] = {
        // A name A/B is matched as A.
        {"Wizard", false, 0, "(Conjuration)", true},
        {"Wizard", false, 0, "(Summoning)", false},
        {"Wizard", false, 0, "(Conjuration/Summoning)", true},
        // A name that starts with "/" is matched whole.
        {"Wizard", false, 2, "(Odd)", false},
        {"Wizard", false, 2, "(/Odd)", true},
        // Every group of the row counts; Wizard lines are never split.
        {"Wizard", false, 1, "(Abiurazione)", true},
        {"Wizard", false, 1, "(Evocation)(Abjuration)", true},
        {"Wizard", false, 1, "(abjuration)", false},
        {"Wizard", false, 1, "(All)", true},
        {"Wizard", false, 1, "(Tutte)", true},
        {"Wizard", false, 1, "(Evocation)", false},
        // Other casters read their sphere part.
        {"Priest", false, 0, "(Alteration)(Plant)", true},
        {"Priest", false, 0, "(Plant)(Animal)", false},
        {"Priest", false, 0, "(Plant)", true},
        {"Priest", false, 0, "(Alterazione)(Vegetale)", true},
        {"Priest", false, 1, "(All)(Plant)", false},
        {"Priest", false, 1, "(Alteration)(All)", true},
        {"Priest", false, 1, "(Alteration)(Tutte)", true},
        // With the wizard schools: row 0 and the wizard part.
        {"Priest", true, 0, "(Conjuration)(Plant)", true},
        {"Priest", true, 0, "(Plant)(Conjuration)", false},
        {"Priest", true, 0, "(Conjuration)", false},  // no ")(": empty text
        {"Priest", true, 0, "(All)", false},
        {"Priest", true, 3, "(All)(Plant)", true},
        // A group without the entry contributes nothing.
        {"Druid", false, 0, "(x)(Weather)", true},
        {"Druid", false, 0, "(x)(Clima)", true},
        {"Druid", false, 1, "(x)(Earth)", true},
        {"Druid", false, 1, "(x)(Clima)", false},
        {"Druid", false, 1, "(x)(Other)", false},
        {"Druid", false, 7, "(x)(Weather)", false},
        {"Druid", false, 7, "(x)(All)", true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.caster) + " " + std::to_string(c.school) + " " + c.line);
        // Written for every case, zero included, because the profile is shared and a 1 from an
        // earlier case would otherwise carry over.
        profile.WriteProfileInt("Options", c.caster, c.wizardSchools ? 1 : 0);
        EXPECT_EQ(Matches(c.caster, c.school, c.line), c.matches);
        // Constructed after the profile entry is written, since the filter receives the profile
        // here and Matches gets only the line. Both ways of asking must give the same answer for
        // each case.
        const SchoolFilter filter(c.caster, c.school, casters, table, profile);
        EXPECT_EQ(filter.Matches(c.line), c.matches);
    }
}

// No "Default Caster" entry is set, so Wizard is first only because the file lists it first. Its
// section comes after Bard's, which shows that rows follow the caster list and not the order of
// the sections.
TEST(SchoolLookup, WizardAsFirstNewCasterLineGetsRowZero) {
    TempTree tree(
        {{"arvendo.cfg", "[New Caster]\nWizard\nBard\n\n[Bard]\n>Lore\n\n[Wizard]\n>Evocation\n"}});
    MemoryProfile profile;
    ScriptedPrompter prompter;
    Strings casters;
    CasterSchoolTable table;
    CCasterConfigFile file(prompter);
    ASSERT_TRUE(file.LoadCasters(casters, table, profile));
    EXPECT_EQ(casters, (Strings{"Wizard", "Bard"}));
    EXPECT_EQ(EffectiveRow("Wizard", casters, profile), 0);
    EXPECT_EQ(Group(table, 0, 0), (Strings{"Evocation"}));
    // Bard now uses row 0, where "Evocation" is entry 0, and the wizard part of
    // "(Evocation)(Lore)" is the one compared.
    profile.WriteProfileInt("Options", "Bard", 1);
    EXPECT_EQ(SchoolIndexOf("Bard", "Evocation", casters, table, profile), 0);
    EXPECT_TRUE(SpellMatchesSchool("Bard", 0, "(Evocation)(Lore)", casters, table, profile));
    ExpectAllBoxesSeen(prompter);
}

}  // namespace
