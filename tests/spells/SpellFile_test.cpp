// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/SpellFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/TextFile.h"
#include "spells/SpellWords.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"
#include "support/Watchdog.h"

namespace {

// The front() call runs only when the check has failed, so it is not reached with an empty list.
void ExpectAllBoxesSeen(const ScriptedPrompter& prompter) {
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
}

SpellRecord Record(std::string title, std::string school, bool reversible,
                   std::vector<std::string> fields, std::string description) {
    // Brings the list to six entries, so a case can name just the first fields and the rest
    // compare as empty strings. The order is that of the lines in the file.
    fields.resize(6);
    SpellRecord r;
    r.title = std::move(title);
    r.schoolLine = std::move(school);
    r.reversible = reversible;
    r.range = fields[0];
    r.components = fields[1];
    r.duration = fields[2];
    r.castingTime = fields[3];
    r.areaOfEffect = fields[4];
    r.savingThrow = fields[5];
    r.description = std::move(description);
    return r;
}

// The same six lines as kFieldLines below, once split and once as file text. A change to one needs
// the same change to the other.
const std::vector<std::string> kFields = {"Range: 10 yards",      "Components: V, S",
                                          "Duration: 1 turn",     "Casting Time: 1",
                                          "Area of Effect: self", "Saving Throw: None"};
const std::string kFieldLines =
    "Range: 10 yards\nComponents: V, S\nDuration: 1 turn\nCasting Time: 1\n"
    "Area of Effect: self\nSaving Throw: None\n";

std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// File content and the record it must give. The content is a std::string because some cases hold
// NUL bytes.
struct ParseCase {
    const char* name;
    std::string content;
    SpellRecord expected;
};

// Longer than 65 536 characters, so a fixed 64 KB line buffer would not hold it.
const std::string kLong(70000, 'w');

std::vector<ParseCase> ParseCases() {
    const std::string plain = "Glow\n(Evocation)\n\n" + kFieldLines + "\nFirst line.\nSecond.\n";
    // Description lines are joined with CR LF whatever the file uses, and the last one gets it
    // too, even if the file has no final newline. In BinaryBytes the line ends in two CRs before
    // its LF: one is dropped as part of the line end, the other stays, and a new CR LF follows,
    // which gives the six expected bytes.
    const SpellRecord plainRecord =
        Record("Glow", "(Evocation)", false, kFields, "First line.\r\nSecond.\r\n");
    return {
        {"Plain", plain, plainRecord},
        {"MarkerLine", "Glow\n(Evocation)\nReversible\n\n" + kFieldLines + "\nLine twelve.\n",
         Record("Glow", "(Evocation)", true, kFields, "Line twelve.\r\n")},
        {"ItalianMarkerAlone", "Glow\n(Evocation)\nReversibile\n\n" + kFieldLines + "\nD\n",
         Record("Glow", "(Evocation)", true, kFields, "D\r\n")},
        {"MarkerInsideText",
         "Glow\n(Evocation)\n  (this spell is Reversible)\n\n" + kFieldLines + "\nD\n",
         Record("Glow", "(Evocation)", true, kFields, "D\r\n")},
        {"MarkerIsCaseSensitive", "Glow\n(Evocation)\nreversible\n" + kFieldLines + "\nD\n",
         Record("Glow", "(Evocation)", false, kFields, "D\r\n")},
        // A third line without a marker is the separator: fields from line 4.
        {"ThirdLineWithoutMarker",
         "Glow\n(Evocation)\nnot a marker\n" + kFieldLines + "dropped\nD1\nD2",
         Record("Glow", "(Evocation)", false, kFields, "D1\r\nD2\r\n")},
        {"TwoLines", "Glow\n(Evocation)", Record("Glow", "(Evocation)", false, {}, "")},
        {"Empty", "", Record("", "", false, {}, "")},
        {"FieldsCutShort", "Glow\n(Evocation)\n\nRange: 1\nComponents: V\n",
         Record("Glow", "(Evocation)", false, {"Range: 1", "Components: V"}, "")},
        {"Crlf", Crlf(plain), plainRecord},
        {"NoFinalNewline", "Glow\n(Evocation)\n\n" + kFieldLines + "\nFirst line.\nSecond.",
         plainRecord},
        {"EmptyDescriptionLinesKept", "Glow\n(Evocation)\n\n" + kFieldLines + "\n\nA\n\n",
         Record("Glow", "(Evocation)", false, kFields, "\r\nA\r\n\r\n")},
        {"LongLines", kLong + "\n(Evocation)\n\n" + kFieldLines + "\n" + kLong + "\n",
         Record(kLong, "(Evocation)", false, kFields, kLong + "\r\n")},
        {"BinaryBytes",
         std::string("T\0x\xff", 4) + "\n\x1a\x01(Ev)\n\n" + kFieldLines + "\n" +
             std::string("\0\0\xfe\r\r", 5) + "\n",
         Record(std::string("T\0x\xff", 4), "\x1a\x01(Ev)", false, kFields,
                std::string("\0\0\xfe\r\r\n", 6))},
    };
}

class ParseSpellFileTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseSpellFileTest, ReadsTheLineFormat) {
    const ParseCase& c = GetParam();
    TempTree tree({{"Wizard/1/Glow.txt", c.content}});
    ScriptedPrompter prompter;
    // A short or even empty file still gives a record with empty fields, so the result is required
    // for each case; only a file that cannot be opened gives none.
    const std::optional<SpellRecord> r = ParseSpellFile("Wizard/1/Glow.txt", prompter);
    ExpectAllBoxesSeen(prompter);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->title, c.expected.title);
    EXPECT_EQ(r->schoolLine, c.expected.schoolLine);
    EXPECT_EQ(r->reversible, c.expected.reversible);
    EXPECT_EQ(r->range, c.expected.range);
    EXPECT_EQ(r->components, c.expected.components);
    EXPECT_EQ(r->duration, c.expected.duration);
    EXPECT_EQ(r->castingTime, c.expected.castingTime);
    EXPECT_EQ(r->areaOfEffect, c.expected.areaOfEffect);
    EXPECT_EQ(r->savingThrow, c.expected.savingThrow);
    EXPECT_EQ(r->description, c.expected.description);
}

TEST(ParseSpellFile, ReadsNoFurtherThanItsLimit) {
    // A file larger than the reader's limit: what is shown ends with the mark.
    const std::string big = "Huge\n(Evocation)\n\n" + kFieldLines + "\n" +
                            std::string(kMaxTextFileBytes, 'x') + "\nlost\n";
    // Exact.txt is the same text cut at the limit, so the two files test both sides of the
    // boundary.
    TempTree tree(
        {{"Wizard/1/Huge.txt", big}, {"Wizard/1/Exact.txt", big.substr(0, kMaxTextFileBytes)}});
    ScriptedPrompter prompter;
    const std::optional<SpellRecord> r = ParseSpellFile("Wizard/1/Huge.txt", prompter);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->title, "Huge");
    const std::string mark = std::string(kCutMark) + "\r\n";
    // Has to stop the test when it fails, since the subtraction in the next check would wrap
    // around for a description shorter than the mark.
    ASSERT_GT(r->description.size(), mark.size());
    EXPECT_EQ(r->description.substr(r->description.size() - mark.size()), mark);
    EXPECT_EQ(r->description.find("lost"), std::string::npos);
    // The two extra bytes leave room for the CR LF that ends the cut line before the mark.
    EXPECT_LE(r->description.size(), kMaxTextFileBytes + mark.size() + 2);
    // A file of exactly the limit is whole: no mark.
    const std::optional<SpellRecord> exact = ParseSpellFile("Wizard/1/Exact.txt", prompter);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->description.find(kCutMark), std::string::npos);
    ExpectAllBoxesSeen(prompter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseSpellFileTest, testing::ValuesIn(ParseCases()),
                         [](const testing::TestParamInfo<ParseCase>& test) {
                             // gtest uses this as part of the test name, so the names must be
                             // unique and free of spaces and punctuation.
                             return std::string(test.param.name);
                         });

TEST(ParseSpellFile, OpensCaseTolerantly) {
    TempTree tree({{"Wizard/1st Level/Glow.txt", "Glow\n(Evocation)\n"}});
    ScriptedPrompter prompter;
    // Both folders and the file are given in another case than on disk, so each part of the path
    // has to be matched that way.
    const std::optional<SpellRecord> r = ParseSpellFile("wizard/1ST LEVEL/glow.txt", prompter);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->title, "Glow");
    ExpectAllBoxesSeen(prompter);
}

TEST(ParseSpellFile, UnopenableFileShowsOneFileErrorBox) {
    // The trailing slash makes an empty folder, in which the pipe and the link are then created.
    TempTree tree({{"Wizard/1/", ""}});
    // Only regular files are read: a pipe would block the open for good, a
    // device would never end.
    ASSERT_EQ(mkfifo("Wizard/1/Fifo.txt", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "Wizard/1/Zero.txt");
    // Declared before the loop so that it covers all the opens; a pipe without a writer would
    // otherwise hang the whole test run.
    const Watchdog watchdog("reading a pipe and a device");
    for (const std::string path :
         {"Wizard/1/Missing.txt", "Wizard/1", "Wizard/1/Fifo.txt", "Wizard/1/Zero.txt"}) {
        // A new prompter for each path, so the count of one box below belongs to this path alone.
        ScriptedPrompter prompter;
        prompter.Expect("Unable to open the file:\n" + path, "");
        EXPECT_FALSE(ParseSpellFile(path, prompter).has_value());
        ExpectAllBoxesSeen(prompter);
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].prompt.icon, BoxIcon::Stop);
        EXPECT_EQ(prompter.shown()[0].prompt.buttons, BoxButtons::Ok);
    }
}

TEST(SpellPaths, BuildAndResolve) {
    EXPECT_EQ(BuildSpellPath("Wizard", "1st Level", "Ember Veil"),
              "Wizard/1st Level/Ember Veil.txt");
    // Empty parts are joined like others, without any check.
    EXPECT_EQ(BuildSpellPath("", "", ""), "//.txt");

    TempTree tree({{"Priest/2/Deep/Thorn Ward.txt", ""}});
    ScriptedPrompter prompter;
    // With kGlobal as the level, the file is searched for below the caster's folder and found at
    // any depth. With a named level, the path is only put together: level 9 does not exist, and
    // its path is returned all the same. Only the search can answer with an empty string.
    EXPECT_EQ(ResolveSpellPath("Priest", kGlobal, "Thorn Ward", prompter),
              "Priest/2/Deep/Thorn Ward.txt");
    EXPECT_EQ(ResolveSpellPath("Priest", "9", "Thorn Ward", prompter), "Priest/9/Thorn Ward.txt");
    EXPECT_EQ(ResolveSpellPath("Priest", kGlobal, "Nothing", prompter), "");
    ExpectAllBoxesSeen(prompter);
}

// A tree, a search in it, and the path expected; an empty path means that nothing was found.
struct FindCase {
    const char* name;
    TempTree::Files files;
    std::string directory;
    std::string fileName;
    std::string expected;
};

class FindSpellFileTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindSpellFileTest, SearchesDepthFirstInListingOrder) {
    const FindCase& c = GetParam();
    TempTree tree(c.files);
    ScriptedPrompter prompter;
    EXPECT_EQ(FindSpellFile(c.directory, c.fileName, prompter), c.expected);
    ExpectAllBoxesSeen(prompter);
}

// Files and folders of one directory are taken in a single order by name, and a folder is searched
// fully when its turn comes. So "b" is entered before "x.txt" is looked at, and "W/a/b/x.txt"
// wins, while "y" comes after "x.txt" and loses. The caster folder may differ in case, and the
// result then has the spelling on disk; the file name must match exactly. A folder named "x.txt"
// is passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindSpellFileTest,
    testing::Values(FindCase{"DeepBeforeLaterSibling",
                             {{"W/a/deep/x.txt", ""}, {"W/b/x.txt", ""}},
                             "W",
                             "x.txt",
                             "W/a/deep/x.txt"},
                    FindCase{"FileBeforeLaterFolder",
                             {{"W/a/x.txt", ""}, {"W/a/y/x.txt", ""}},
                             "W",
                             "x.txt",
                             "W/a/x.txt"},
                    FindCase{"FolderBeforeLaterFile",
                             {{"W/a/x.txt", ""}, {"W/a/b/x.txt", ""}},
                             "W",
                             "x.txt",
                             "W/a/b/x.txt"},
                    FindCase{"SameNameInTwoLevels",
                             {{"W/1st Level/x.txt", ""}, {"W/2nd Level/x.txt", ""}},
                             "W",
                             "x.txt",
                             "W/1st Level/x.txt"},
                    FindCase{"DirectlyInCasterFolder", {{"W/x.txt", ""}}, "W", "x.txt", "W/x.txt"},
                    FindCase{"NameComparedExactly", {{"W/1/X.txt", ""}}, "W", "x.txt", ""},
                    FindCase{"FolderOfThatNameIsNoMatch",
                             {{"W/x.txt/", ""}, {"W/z/x.txt", ""}},
                             "W",
                             "x.txt",
                             "W/z/x.txt"},
                    FindCase{"CasterFolderMatchedCaseTolerantly",
                             {{"Wizard/1/x.txt", ""}},
                             "wizard",
                             "x.txt",
                             "Wizard/1/x.txt"},
                    FindCase{"NotFound", {{"W/1/y.txt", ""}}, "W", "x.txt", ""},
                    FindCase{"NoSuchFolder", {{"W/1/x.txt", ""}}, "V", "x.txt", ""},
                    FindCase{"EmptyFileName", {{"W/1/x.txt", ""}}, "W", "", ""},
                    // An empty caster names no folder; the whole data folder is not searched.
                    FindCase{
                        "EmptyDirectory", {{"W/1/x.txt", ""}, {"x.txt", ""}}, "", "x.txt", ""}),
    [](const testing::TestParamInfo<FindCase>& test) { return std::string(test.param.name); });

// Changes the working directory for one test.
class CwdGuard {
  public:
    // Saves the old folder in the initializer, before the change in the body. The folder given
    // must exist, since this form of the call throws on failure.
    explicit CwdGuard(const std::string& dir) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CwdGuard() {
        // The error code form is used because an exception leaving a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }

  private:
    std::filesystem::path m_old;
};

TEST(FindSpellFile, DataFolderWhosePathHoldsTheCasterName) {
    TempTree tree({{"Wizard/data/Wizard/1/x.txt", ""}, {"Wizard/data/arvendo.cfg", ""}});
    // Declared after the tree and so destroyed before it: the working directory is left before the
    // tree goes away.
    CwdGuard cwd(tree.root() + "/Wizard/data");
    ScriptedPrompter prompter;
    // The absolute path holds "Wizard" twice. The result must start at the second, inside the data
    // folder, which a cut at the first match of the name would get wrong.
    EXPECT_EQ(FindSpellFile("Wizard", "x.txt", prompter), "Wizard/1/x.txt");
    ExpectAllBoxesSeen(prompter);
}

// The first tree leaves the working directory alone and the second becomes the data folder, so
// absolute paths into the first lie outside it. Such a match shows a box and does not end the
// search, unlike one inside the data folder.
TEST(FindSpellFile, MatchOutsideTheDataFolderIsReportedAndKeptProvisionally) {
    TempTree outside({{"W/only/x.txt", ""},
                      {"W/then-empty/x.txt", ""},
                      {"W/then-empty/y/", ""},
                      {"W/then-found/x.txt", ""},
                      {"W/then-found/y/x.txt", ""}},
                     TempTree::Cwd::Stay);
    TempTree data;
    const std::string base = outside.root() + "/W";
    const char* const kText = "ERRORE in ricerca file!!";
    const char* const kCaption = "ERRORE DI RICERCA";

    ScriptedPrompter prompter;
    prompter.Expect(kText, kCaption);
    EXPECT_EQ(FindSpellFile(base + "/only", "x.txt", prompter), base + "/only/x.txt");
    ExpectAllBoxesSeen(prompter);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].owner, BoxOwner::None);
    EXPECT_EQ(prompter.shown()[0].prompt.icon, BoxIcon::None);

    // A subfolder searched after the match replaces it, even with nothing.
    prompter.Reset();
    prompter.Expect(kText, kCaption);
    // "x.txt" is found first and reported, then the empty folder "y" is searched and its empty
    // result takes the place of the match.
    EXPECT_EQ(FindSpellFile(base + "/then-empty", "x.txt", prompter), "");
    ExpectAllBoxesSeen(prompter);

    prompter.Reset();
    prompter.Expect(kText, kCaption);
    // Two boxes, since both matches are reported; the deeper one is found last and is returned.
    prompter.Expect(kText, kCaption);
    EXPECT_EQ(FindSpellFile(base + "/then-found", "x.txt", prompter), base + "/then-found/y/x.txt");
    ExpectAllBoxesSeen(prompter);

    // A relative folder that climbs out of the data folder is outside too.
    CwdGuard cwd(outside.root() + "/W/only");
    prompter.Reset();
    prompter.Expect(kText, kCaption);
    // From "W/only" this path leads back to "W/then-empty", so the outcome is the same as above:
    // one box and an empty result.
    EXPECT_EQ(FindSpellFile("../then-empty/y/..", "x.txt", prompter), "");
    ExpectAllBoxesSeen(prompter);
}

// One school line with the two parts it is split into and the two names shown for it.
struct SchoolLineCase {
    std::string line;
    std::string wizardPart;
    std::string spherePart;
    std::string schoolName;
    std::string sphereName;
};

// The split is at the first ")(": the closing parenthesis is lost to the first part, the opening
// one stays with the second, so "(a)(b)(c)" gives "(a" and "(b)(c)". Without a separator, the
// first part is empty and the second is the whole line. The display name is the text between the
// parentheses, and a missing one is tolerated.
TEST(SchoolLine, PartsAndDisplayNames) {
    const SchoolLineCase cases[] = {
        {"(school)(sphere)", "(school", "(sphere)", "school", "sphere"},
        {"(Evocation)", "", "(Evocation)", "Evocation", "Evocation"},
        {"Note (Alteration)(Plant) x", "Note (Alteration", "(Plant) x", "Alteration", "Plant"},
        {"(a)(b)(c)", "(a", "(b)(c)", "a", "b"},
        {"no parentheses", "", "no parentheses", "no parentheses", "no parentheses"},
        {"school)", "", "school)", "school", "school"},
        {"(school", "", "(school", "school", "school"},
        {")(", "", "(", "", ""},
        {"", "", "", "", ""},
    };
    for (const SchoolLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SchoolLinePart(c.line, true), c.wizardPart);
        EXPECT_EQ(SchoolLinePart(c.line, false), c.spherePart);
        // The flags have opposite senses: true asks SchoolLinePart for the wizard part but
        // SchoolDisplayName for the sphere. For "(Evocation)" the wizard part is empty, yet the
        // school name is still "Evocation".
        EXPECT_EQ(SchoolDisplayName(c.line, false), c.schoolName);
        EXPECT_EQ(SchoolDisplayName(c.line, true), c.sphereName);
    }
}

// FileTitle cuts at the last dot and NameBeforeFirstDot at the first, so they differ only when a
// name has several. A name whose only dot comes first gives an empty string in both.
TEST(FileNames, TitleAndNameBeforeFirstDot) {
    EXPECT_EQ(FileTitle("a.b.txt"), "a.b");
    EXPECT_EQ(NameBeforeFirstDot("a.b.txt"), "a");
    EXPECT_EQ(FileTitle("plain"), "plain");
    EXPECT_EQ(NameBeforeFirstDot("plain"), "plain");
    EXPECT_EQ(FileTitle(".hidden"), "");
    EXPECT_EQ(NameBeforeFirstDot(".hidden"), "");
}

}  // namespace
