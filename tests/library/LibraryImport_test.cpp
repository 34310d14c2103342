// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryImport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/AtomicBatch.h"
#include "files/Directory.h"
#include "files/Utf8.h"
#include "library/CsvReader.h"
#include "library/LibraryExport.h"
#include "library/ListReaders.h"
#include "library/SpellFileText.h"
#include "search/SpellSearch.h"
#include "spells/CasterConfigFile.h"
#include "spells/CasterSchoolTable.h"
#include "spells/SpellFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// The starting configuration of nearly every tree below. Several expectations depend on its shape:
// Wizard is row 0 and Druid row 1, each with two groups of schools parted by a ";" line, so an
// added caster must come out with two groups as well. The leading comment line and the single
// final line end matter too, because some tests compare the bytes or cut off the last one.
const char kConfig[] =
    "; the library's casters\n"
    "[New Caster]\n"
    "Wizard\n"
    "Druid\n"
    "\n"
    "[Wizard]\n"
    ">Abjuration\n"
    "Conjuration/Summoning\n"
    "Evocation/Invocation\n"
    "Illusion/Phantasm\n"
    ";\n"
    ">Abiurazione\n"
    "Convocazione\n"
    "Invocazione\n"
    "Illusione\n"
    "\n"
    "[Druid]\n"
    ">Animal\n"
    "Plant\n"
    ";\n"
    ">Animale\n"
    "Vegetale\n";

// Opens in binary mode so that "\r\n" and stray bytes reach the comparisons unchanged. A file that
// cannot be opened gives an empty string, not a failure, so tests that care whether a file is
// there also ask fs::exists or count the entries of Files().
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The tests work with paths relative to a temporary tree, so the sample lists have to be reached
// through the source folder instead.
std::string Fixture(const std::string& name) {
    return SourceDir() + "/tests/library/lists/" + name;
}

// Every file below the working directory but the lock folder, with its bytes.
std::map<std::string, std::string> Files(const std::string& root = ".") {
    // Only regular files get an entry, keyed by their path below the root. Two snapshots can
    // therefore be compared with ==, but an empty folder left behind does not show in them; tests
    // that care about folders check those by name.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        // A search with rfind from position 0 can match only at the start, so this is a prefix
        // test: ".locks/x" is left out, while "Wizard/.locks" would be kept.
        if (e.is_regular_file() && rel.rfind(".locks", 0) != 0)
            out[rel] = ReadBytes(e.path().string());
    }
    return out;
}

// The index of a name in casters is also its row in table, which is how the tests below get from a
// caster to its groups of schools.
struct Loaded {
    bool ok = false;
    Strings casters;
    CasterSchoolTable table;
};

// Parses text held in memory, so a test can check the output of AppendCasters without writing it
// to disk. It returns ok instead of asserting; the caller has to look at it before relying on the
// casters or the table.
Loaded LoadConfig(const std::string& text) {
    Loaded l;
    ScriptedPrompter prompter;
    MemoryProfile profile;
    CCasterConfigFile config(text, prompter);
    l.ok = config.LoadCasters(l.casters, l.table, profile);
    return l;
}

// Collects the titles in the order the search reports them, so a test can compare the whole result
// with one list.
class Finds : public ISearchSink {
  public:
    void AddFound(const std::string& title) override { found.push_back(title); }
    Strings found;
};

// Runs the real search over the library in the working directory, which must already hold
// arvendo.cfg and the caster's folder. It asks for all levels and all schools, so only the caster
// and the text narrow the result.
Strings Search(const std::string& caster, const std::string& text) {
    const Loaded l = LoadConfig(ReadBytes("arvendo.cfg"));
    EXPECT_TRUE(l.ok);
    CasterSchoolTable table = l.table;
    SearchCriteria criteria;
    criteria.caster = caster;
    // The level names come from the folders actually on disk, so a folder the import has just
    // made, such as "Level 3", is searched like an old one such as "2nd Level".
    for (const DirEntry& e : ListDirectory(caster))
        if (e.isDirectory) criteria.levels.push_back(e.name);
    criteria.allSchools = true;
    const auto at = std::find(l.casters.begin(), l.casters.end(), caster);
    // The position in the caster list doubles as the row of the table. Group 0 is the first group
    // of schools; when the table has none for this row, criteria.schools stays empty.
    if (const auto* group = table.GroupAt(static_cast<int>(at - l.casters.begin()), 0))
        criteria.schools = *group;
    criteria.globalString = text;
    MemoryProfile profile;
    ScriptedPrompter prompter;
    Finds sink;
    RunSearch(criteria, l.casters, table, profile, prompter, sink, 1);
    return sink.found;
}

// Reads, plans and runs in one go, for tests that need only the outcome. The same options go to
// the plan and to the run, since both take part in deciding what is written. Tests that look at
// the plan, or change the disk between the two steps, call PlanImport and RunImport themselves.
ImportResult Import(const std::string& path, ImportOptions options = {},
                    ListFormat format = ListFormat::Auto) {
    MemoryProfile profile;
    const ImportPlan plan = PlanImport(ReadSpellListFile(path, format), options, profile);
    return RunImport(plan, options);
}

// A file that does not parse is recorded as a failure with its path, and an empty record is
// returned, so the calling test goes on to its other checks instead of reading an empty optional.
SpellRecord Parse(const std::string& path) {
    ScriptedPrompter prompter;
    const auto r = ParseSpellFile(path, prompter);
    EXPECT_TRUE(r.has_value()) << path;
    return r.value_or(SpellRecord{});
}

// ---- each format, imported and read back ------------------------------------

struct FormatCase {
    // More than one name means the pages of a single list, which are read together.
    std::vector<const char*> files;
    ListFormat format;
    bool blankLines;  // the list's descriptions hold blank lines between paragraphs
};

class EachFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EachFormat, ImportsEverySpellForEachCasterAndReadsBack) {
    // Wizard has both "1st Level" and "11th Level", so matching a level to a folder by its digits
    // alone would put a spell in the wrong place. Wizard has no folder for level 2 while Druid has
    // one, so the same spell lands in "Wizard/Level 2" and in "Druid/2nd Level".
    TempTree tree({{"arvendo.cfg", kConfig},
                   {"Wizard/1st Level/", ""},
                   {"Wizard/11th Level/", ""},
                   {"Druid/2nd Level/", ""}});
    Strings paths;
    for (const char* file : GetParam().files) paths.push_back(Fixture(file));
    const SpellList list = ReadSpellListFiles(paths);
    ASSERT_EQ(list.fatal, "");
    EXPECT_EQ(list.format, GetParam().format) << "auto tells the format apart";
    EXPECT_EQ(list.spells.size(), 12u);
    EXPECT_TRUE(list.errors.empty());

    MemoryProfile profile;
    const ImportPlan plan = PlanImport(list, {}, profile);
    const ImportResult result = RunImport(plan, {});
    ASSERT_TRUE(result.Ok()) << result.error;
    // Twelve spells, six of them for two casters.
    EXPECT_EQ(result.written, 18u);

    // A cantrip, into a new folder; a level-1 spell into "1st Level", never
    // "11th Level"; the level-2 spell of two casters in each one's folder.
    const bool latin = std::string(GetParam().files[0]) == "spells-1252.csv";
    // The Windows-1252 sample has its own French names, so the expected file name depends on the
    // sample. The accent also shows that the name was converted to UTF-8 before the file was made.
    const std::string ember = latin ? "Étincelle de braise" : "Ember Spark";
    EXPECT_TRUE(fs::exists("Wizard/Cantrips/" + ember + ".txt"));
    EXPECT_TRUE(fs::exists("Sorcerer/Cantrips/" + ember + ".txt"));
    EXPECT_TRUE(fs::exists("Wizard/1st Level/Lantern of the Moth.txt"));
    EXPECT_TRUE(fs::is_empty("Wizard/11th Level"));
    // The name with "/" is one file; its title keeps the name.
    const SpellRecord grasp = Parse("Druid/2nd Level/Grasp-Release.txt");
    EXPECT_EQ(grasp.title, "Grasp/Release");
    EXPECT_EQ(grasp.schoolLine, "(Transmutation)(Transmutation)");
    EXPECT_EQ(Parse("Wizard/Level 2/Grasp-Release.txt").schoolLine, "(Transmutation)");

    // Druid's tree starts with no folder for level 3, so the import makes one with the plain name
    // "Level 3".
    const SpellRecord bramble = Parse("Druid/Level 3/Bramble Wall.txt");
    EXPECT_EQ(bramble.range, "Range: 90 feet");
    EXPECT_EQ(bramble.components, "Components: V, S, M (a thorn from a wild rose)");
    EXPECT_EQ(bramble.duration, "Duration: Concentration, up to 1 minute");
    EXPECT_EQ(bramble.castingTime, "Casting Time: 1 action");
    // Open5e's lists give neither the area nor the saving throw.
    const bool open5e = GetParam().format == ListFormat::Open5e;
    EXPECT_EQ(bramble.areaOfEffect, open5e ? "Area of Effect: -" : "Area of Effect: 60-foot line");
    EXPECT_EQ(bramble.savingThrow, open5e ? "Saving Throw: none" : "Saving Throw: Dexterity half");
    // The CSV marks it reversible; the JSON data sets never do.
    EXPECT_EQ(bramble.reversible, GetParam().format == ListFormat::Csv);
    // rfind from position 0 returns 0 only when the description begins with this text. The parsed
    // description parts its lines with "\r\n", although the bytes on disk, checked further down,
    // use "\n". A list that keeps blank lines has one more "\r\n" between the two paragraphs.
    EXPECT_EQ(bramble.description.rfind(
                  std::string("A hedge of thorns springs up along a line you choose.\r\n") +
                      (GetParam().blankLines ? "\r\n" : "") + "Creatures moving through it",
                  0),
              0u)
        << "a multi-line description gives a line per paragraph: " << bramble.description;

    if (GetParam().format != ListFormat::Csv) {
        const SpellRecord lantern = Parse("Wizard/1st Level/Lantern of the Moth.txt");
        EXPECT_EQ(lantern.castingTime, "Casting Time: 1 action (ritual)");
        EXPECT_EQ(lantern.savingThrow, "Saving Throw: none");
        EXPECT_EQ(lantern.duration, "Duration: Concentration, up to 10 minutes");
        // The higher-level paragraph follows the description after an empty line.
        const std::string frost = ReadBytes("Sorcerer/Level 1/Frost Fingers.txt");
        EXPECT_NE(frost.find("from your hands.\n\n"), std::string::npos) << frost;
        EXPECT_NE(frost.find("The damage grows by 1d6"), std::string::npos) << frost;
    }
    // Markdown's emphasis is gone, its words kept.
    for (const auto& [path, bytes] : Files()) {
        EXPECT_TRUE(IsValidUtf8(bytes)) << path;
        EXPECT_EQ(bytes.find('*'), std::string::npos) << path << ":\n" << bytes;
    }

    // The library's readers and the search find what was written.
    EXPECT_EQ(Search("Druid", "hedge of thorns"), Strings{"Bramble Wall"});
    // Sorcerer is a caster the import itself added, so finding its three spells shows that the new
    // configuration entry, the new folders and the new files fit together.
    const Strings sorcerer = Search("Sorcerer", "");
    EXPECT_EQ(sorcerer.size(), 3u);
    const Loaded cfg = LoadConfig(ReadBytes("arvendo.cfg"));
    ASSERT_TRUE(cfg.ok);
    // The two old casters keep their places and the three new ones follow them. Had the order
    // changed, the rows of the school table would no longer belong to the same names.
    EXPECT_EQ(cfg.casters, (Strings{"Wizard", "Druid", "Sorcerer", "Bard", "Cleric"}));
}

INSTANTIATE_TEST_SUITE_P(Lists, EachFormat,
                         ::testing::Values(FormatCase{{"srd.json"}, ListFormat::Srd, false},
                                           FormatCase{{"srd-5.2.json"}, ListFormat::Srd, true},
                                           FormatCase{{"open5e.json"}, ListFormat::Open5e, true},
                                           FormatCase{{"open5e-v2-1.json", "open5e-v2-2.json"},
                                                      ListFormat::Open5e,
                                                      true},
                                           FormatCase{{"spells.csv"}, ListFormat::Csv, false},
                                           FormatCase{{"spells-1252.csv"}, ListFormat::Csv, false}),
                         [](const auto& test) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so "srd-5.2.json" becomes
                             // "srd_5_2_json". Two cases must therefore not begin with the same
                             // file. The cast is needed because isalnum is undefined for a
                             // negative char.
                             std::string name = test.param.files[0];
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The curly quotes and the euro sign are bytes 0x80 to 0x9F in Windows-1252, a range where Latin-1
// has only control characters, so reading the list as Latin-1 would fail here. The last check
// covers a file name with an accent.
TEST(Import, Windows1252CsvIsWrittenInUtf8) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    ASSERT_TRUE(Import(Fixture("spells-1252.csv")).Ok());
    const std::string lantern = ReadBytes("Wizard/Level 1/Lantern of the Moth.txt");
    EXPECT_NE(lantern.find("La lanterne \u201cp\u00e2le\u201d flotte"), std::string::npos);
    EXPECT_NE(lantern.find("5 \u20ac."), std::string::npos);
    EXPECT_TRUE(fs::exists("Cleric/Level 1/Garde chuchot\u00e9e.txt"));
}

// ---- arvendo.cfg ----------------------------------------------------------------

TEST(AppendCasters, KeepsEveryByteAndTheInvariants) {
    // The new caster comes with two groups, the number the configurations below have. Its groups
    // have to match that count for the result to load again.
    const std::vector<ListedCaster> added{
        {"Bard", {{"Enchantment", "Illusion"}, {"Enchantment", "Illusion"}}}};
    struct Case {
        const char* what;
        std::string config;
    };
    // The same configuration with each "\n" turned into "\r\n", to check that a file with such
    // line ends still loads after the insertion.
    std::string crlf;
    for (const char c : std::string(kConfig))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Dropping the last byte leaves "Vegetale" without a line end. The appended section has to
    // start on a line of its own, or its heading would run on from that school's name.
    std::string unterminated = kConfig;
    unterminated.pop_back();
    // Here a comment and an empty line stand between the last name and the next section. The new
    // name still has to be read as part of the caster list.
    const std::string commentEnd =
        "[New Caster]\nWizard\n; more to come\n\n[Wizard]\n>Abjuration\n;\n>Abiurazione\n";
    for (const Case& c :
         {Case{"LF", kConfig}, Case{"CRLF", crlf}, Case{"no final line end", unterminated},
          Case{"a comment ends the list", commentEnd}}) {
        SCOPED_TRACE(c.what);
        const std::string out = AppendCasters(c.config, added);
        // Everything of the old file is there, in order, with only whole
        // lines added.
        std::size_t at = 0;
        std::string rest = out;
        // Looks for the old characters one after the other, each search starting just past the
        // previous hit. It succeeds when the old text is contained in the new one in its old
        // order, with inserted characters skipped; a lost or moved character makes a later search
        // run off the end.
        for (const char ch : c.config) {
            at = out.find(ch, at);
            ASSERT_NE(at, std::string::npos);
            ++at;
        }
        EXPECT_EQ(out.rfind(c.config.substr(0, c.config.find("Wizard\n") + 1), 0), 0u);
        const Loaded before = LoadConfig(c.config);
        const Loaded after = LoadConfig(out);
        ASSERT_TRUE(after.ok);
        Strings expected = before.casters;
        expected.push_back("Bard");
        EXPECT_EQ(after.casters, expected);
        EXPECT_EQ(after.table.GroupCount(), before.table.GroupCount());
        // The added caster is the last row: with Wizard and Druid before it, expected holds three
        // names and row is 2.
        const int row = static_cast<int>(expected.size()) - 1;
        for (int g = 0; g < after.table.GroupCount(); ++g)
            EXPECT_EQ(*after.table.GroupAt(row, g), (Strings{"Enchantment", "Illusion"}));
        // Rows below the new one must hold the same schools as before, group by group. A section
        // inserted in the wrong place would shift or mix them.
        for (int r = 0; r < row; ++r)
            for (int g = 0; g < after.table.GroupCount(); ++g)
                EXPECT_EQ(*after.table.GroupAt(r, g), *before.table.GroupAt(r, g));
    }
    // With no arvendo.cfg at all, a new one is made.
    const Loaded made = LoadConfig(AppendCasters("", added));
    ASSERT_TRUE(made.ok);
    EXPECT_EQ(made.casters, Strings{"Bard"});
    EXPECT_EQ(made.table.GroupCount(), 2);
}

// The caster is asked for as "bard" and written as "Bard", so the filter ignores case and the
// list's own spelling is kept. The list gives one set of schools, yet kConfig has two groups per
// caster, so the same schools are written twice with ";" between them. The comparison is of exact
// bytes, which also shows that the old lines, comments included, did not move.
TEST(Import, NewCasterGetsTheFirstCastersGroupCountAndExistingLinesStay) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    ImportOptions options;
    options.casters = {"bard"};
    ASSERT_TRUE(Import(Fixture("srd.json"), options).Ok());
    const std::string cfg = ReadBytes("arvendo.cfg");
    EXPECT_EQ(cfg,
              "; the library's casters\n[New Caster]\nWizard\nDruid\nBard\n\n" +
                  std::string(kConfig).substr(std::string(kConfig).find("[Wizard]")) +
                  "\n[Bard]\n>Abjuration\nDivination\nTransmutation\n;\n>Abjuration\nDivination\n"
                  "Transmutation\n");
    // Only the caster asked for.
    EXPECT_FALSE(fs::exists("Wizard"));
    // arvendo.cfg and three Bard spells.
    EXPECT_EQ(Files().size(), 4u);
}

// ---- names, levels and conflicts --------------------------------------------------

TEST(SafeFileTitle, OneNameOfAtMost200BytesThatTheListsShowWhole) {
    // 199 bytes of "a" and two letters of two bytes each make 203 bytes. A cut at 200 would fall
    // inside the first "é" and leave half a character, so the title has to end before it, at 199
    // bytes.
    const std::string longName = std::string(199, 'a') + "\u00e9\u00e9";
    struct Case {
        std::string name, title;
    } cases[] = {{"Grasp/Release", "Grasp-Release"},
                 {"..", "Spell--"},
                 {".", "Spell-"},
                 {"Mordenkainen's Hound v.2", "Mordenkainen's Hound v-2"},
                 {std::string("Nul\0l", 5), "Null"},
                 {"Tab\tand\nline", "Tab and line"},
                 {"  ", "Spell"},
                 {"Fire\u202Egnik", "Firegnik"},
                 {"Next\u0085Line\u2066Iso\u2069", "NextLineIso"},
                 {longName, std::string(199, 'a')}};
    // The table covers several rules: "/" and "." become "-", a name with nothing usable in it
    // falls back on "Spell", tabs and line ends become spaces, and control characters and marks of
    // text direction are dropped. The name with a NUL is built with its length given as 5, because
    // the literal would otherwise end at the NUL and the case would test nothing.
    for (const Case& c : cases) EXPECT_EQ(SafeFileTitle(c.name), c.title);
    EXPECT_LE(SafeFileTitle(std::string(300, 'x')).size(), kMaxTitleBytes);
}

TEST(Import, FileNamesAreUniqueWithoutRegardToCase) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    const std::string list = R"([{"name": "Fire Bolt", "level": 1, "classes": [{"name": "Wizard"}]},
                                 {"name": "FIRE BOLT", "level": 1, "classes": [{"name": "Wizard"}]},
                                 {"name": "Fire/Bolt", "level": 1, "classes": [{"name": "Wizard"}]},
                                 {"name": "Fire.Bolt", "level": 1, "classes": [{"name": "Wizard"}]}])";
    MemoryProfile profile;
    const ImportPlan plan = PlanImport(ReadSpellList(list), {}, profile);
    ASSERT_TRUE(RunImport(plan, {}).Ok());
    // Four spells and arvendo.cfg. "FIRE BOLT" clashes with "Fire Bolt" when case is ignored and
    // gets " (2)". "Fire/Bolt" and "Fire.Bolt" both turn into "Fire-Bolt", so the clash has to be
    // looked for after the names are cleaned, not before.
    EXPECT_EQ(Files().size(), 5u);
    EXPECT_TRUE(fs::exists("Wizard/Level 1/Fire Bolt.txt"));
    EXPECT_TRUE(fs::exists("Wizard/Level 1/FIRE BOLT (2).txt"));
    EXPECT_TRUE(fs::exists("Wizard/Level 1/Fire-Bolt.txt"));
    EXPECT_TRUE(fs::exists("Wizard/Level 1/Fire-Bolt (2).txt"));
}

TEST(Import, TheSameListAgainWritesNothing) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    // The list's own duplicates: one differing in text, one in case, one the
    // very same record.
    const std::string list =
        R"([{"name": "Fire Bolt", "level": 1, "desc": "One.", "classes": [{"name": "Wizard"}]},
            {"name": "Fire Bolt", "level": 1, "desc": "Two.", "classes": [{"name": "Wizard"}]},
            {"name": "FIRE BOLT", "level": 1, "desc": "Three.", "classes": [{"name": "Wizard"}]},
            {"name": "Fire Bolt", "level": 1, "desc": "One.", "classes": [{"name": "Wizard"}]},
            {"name": "Chill", "level": 1, "classes": [{"name": "Bard"}]}])";
    MemoryProfile profile;
    const ImportPlan first = PlanImport(ReadSpellList(list), {}, profile);
    ASSERT_TRUE(RunImport(first, {}).Ok());
    const auto after = Files();
    // Records 1, 2 and 3 share a name apart from case but differ in text, so each one gets a file.
    // Record 4 equals record 1 in full and gets none.
    EXPECT_EQ(after.size(), 5u) << "three Fire Bolts, Chill and arvendo.cfg";
    EXPECT_TRUE(std::any_of(first.notes.begin(), first.notes.end(), [](const std::string& n) {
        return n == "record 4 (\"Fire Bolt\") is record 1 again: left out";
    }));
    // A new plan has to recognise the files of the first import, the numbered ones included, or
    // each run would add further copies. Running twice shows that the state stays put. The four
    // skipped files are the three Fire Bolts and Chill, and Bard is no longer new because
    // arvendo.cfg already lists it.
    for (int again = 0; again < 2; ++again) {
        const ImportPlan plan = PlanImport(ReadSpellList(list), {}, profile);
        EXPECT_EQ(plan.Count(PlannedFile::Action::Write), 0u);
        EXPECT_TRUE(plan.newCasters.empty());
        const ImportResult r = RunImport(plan, {});
        EXPECT_EQ(std::tie(r.written, r.skipped), std::make_tuple(std::size_t{0}, std::size_t{4}));
        EXPECT_EQ(Files(), after);
    }
}

TEST(Import, ACasterThatCannotNameAFolderIsRefusedAlone) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    // Common Linux file systems allow 255 bytes in a name, so 256 is the first length that cannot
    // be a folder.
    const std::string tooLong(256, 'x');
    const std::string list = R"([{"name": "A", "level": 1, "classes": [{"name": ")" + tooLong +
                             R"("}, {"name": "Bard"}]},
        {"name": "B", "level": 1, "classes": [{"name": "Sor\u202Ecerer"}, {"name": "Bell\u0085"}]}])";
    MemoryProfile profile;
    const ImportPlan plan = PlanImport(ReadSpellList(list), {}, profile);
    ASSERT_EQ(plan.errors.size(), 3u);
    EXPECT_EQ(plan.errors[0],
              "record 1 (\"A\"): the caster \"" + tooLong + "\" cannot name a folder");
    // Refusing one caster does not cost the record its others: spell A is still planned for Bard.
    // The run then succeeds, since errors stop an import only when it is strict.
    ASSERT_EQ(plan.newCasters.size(), 1u);
    const ImportResult r = RunImport(plan, {});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.addedCasters, Strings{"Bard"});
    EXPECT_EQ(LoadConfig(ReadBytes("arvendo.cfg")).casters, (Strings{"Wizard", "Druid", "Bard"}));
    // arvendo.cfg and Bard's copy of A.
    EXPECT_EQ(Files().size(), 2u);
}

// A regular file holds the name that the folder needs. The plan still counts Bard as a new caster,
// and the run is what fails. The configuration must be unchanged afterwards, so Bard may not be
// added to it before his folder can be made; otherwise the file would list a caster without a
// folder.
TEST(Import, ArvendoCfgGainsNoCasterWhoseFolderCannotBeMade) {
    TempTree tree({{"arvendo.cfg", kConfig}, {"Bard", "a file where the folder would go"}});
    MemoryProfile profile;
    const ImportPlan plan =
        PlanImport(ReadSpellList(R"([{"name": "A", "level": 1, "classes": [{"name": "Bard"}]}])"),
                   {}, profile);
    ASSERT_EQ(plan.newCasters.size(), 1u);
    const ImportResult r = RunImport(plan, {});
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.addedCasters.empty());
    EXPECT_EQ(ReadBytes("arvendo.cfg"), kConfig);
}

// The tree holds one file the import replaces and one it has nothing to do with, so undo has to
// tell three kinds apart: files to remove, files to restore and files to leave alone.
TEST(Import, UndoTakesBackWhatTheImportWrote) {
    TempTree tree({{"arvendo.cfg", kConfig},
                   {"Wizard/1st Level/Lantern of the Moth.txt", "old\n"},
                   {"Wizard/1st Level/Mine.txt", "not the import's\n"}});
    const auto before = Files();
    ImportOptions options;
    options.onConflict = OnConflict::Overwrite;
    MemoryProfile profile;
    const ImportPlan plan = PlanImport(ReadSpellListFile(Fixture("srd.json")), options, profile);
    const ImportResult r = RunImport(plan, options);
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.overwritten, 1u);
    ASSERT_NE(Files(), before);
    // A file the user changes after the import is not the import's to take back.
    std::ofstream("Wizard/Cantrips/Ember Spark.txt") << "edited\n";

    // Undo needs the plan for the bytes and paths, and the result for what was really done. The
    // edited file is one of those counted in written, which is why one fewer is removed.
    const UndoResult undo = UndoImport(plan, r);
    EXPECT_EQ(undo.removed, r.written - 1);
    EXPECT_EQ(undo.restored, 1u);
    EXPECT_TRUE(undo.configRestored);
    EXPECT_EQ(
        undo.problems,
        Strings{"Wizard/Cantrips/Ember Spark.txt has changed since the import: left as it is"});
    // The tree has to equal the snapshot taken before the import plus the one edited file. Files()
    // cannot show an empty folder, so the folders are checked by name afterwards.
    auto expected = before;
    expected["Wizard/Cantrips/Ember Spark.txt"] = "edited\n";
    EXPECT_EQ(Files(), expected);
    // The folders the import made are gone with their files.
    EXPECT_FALSE(fs::exists("Sorcerer"));
    EXPECT_FALSE(fs::exists("Wizard/Level 2"));
}

// The file on disk is "ember spark.txt" and the spell is "Ember Spark", so the clash has to be
// found without regard to case even where the file system would allow both names.
TEST(Import, ConflictsAreSkippedOverwrittenOrRenamed) {
    const std::string list =
        R"([{"name": "Ember Spark", "level": 0, "desc": ["New text."], "classes": [{"name": "Wizard"}]}])";
    struct Case {
        OnConflict how;
        // oldFile tells whether the old path still holds its old text afterwards. Of newFile only
        // its being empty or not counts: when it is set, a second file named with " (2)" is
        // expected.
        std::string oldFile, newFile;
        std::size_t written, overwritten, skipped;
    } cases[] = {{OnConflict::Skip, "old", "", 0, 0, 1},
                 {OnConflict::Overwrite, "new", "", 0, 1, 0},
                 {OnConflict::Rename, "old", "new", 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        TempTree tree({{"arvendo.cfg", kConfig}, {"Wizard/Cantrips/ember spark.txt", "old\n"}});
        ImportOptions options;
        options.onConflict = c.how;
        MemoryProfile profile;
        const ImportPlan plan = PlanImport(ReadSpellList(list), options, profile);
        // The plan names the conflict under all three choices, and by the name on disk, so the
        // user can see which file is concerned before anything is run.
        ASSERT_EQ(plan.conflicts.size(), 1u);
        EXPECT_NE(plan.conflicts[0].find("Wizard/Cantrips/ember spark.txt"), std::string::npos);
        const ImportResult r = RunImport(plan, options);
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_EQ(std::tie(r.written, r.overwritten, r.skipped),
                  std::tie(c.written, c.overwritten, c.skipped));
        const std::string old = ReadBytes("Wizard/Cantrips/ember spark.txt");
        // Turns the bytes into the word used in the table: the untouched text counts as "old",
        // anything else as "new".
        EXPECT_EQ(old == "old\n" ? "old" : "new", c.oldFile);
        EXPECT_EQ(fs::exists("Wizard/Cantrips/Ember Spark (2).txt"), !c.newFile.empty());
        EXPECT_EQ(Files().size(), c.newFile.empty() ? 2u : 3u);
    }
}

// RunImport is never called here: the test reads the description of the plan and then compares the
// tree with its snapshot, so planning itself must not create a folder or a file. The list makes 18
// files, as in the format test. One of them clashes with the Lantern file and is skipped by
// default, which leaves 17 to write.
TEST(Import, DryRunPlanWritesNothing) {
    TempTree tree({{"arvendo.cfg", kConfig}, {"Wizard/1st Level/Lantern of the Moth.txt", "x\n"}});
    const auto before = Files();
    MemoryProfile profile;
    const ImportPlan plan = PlanImport(ReadSpellListFile(Fixture("srd.json")), {}, profile);
    std::string text;
    for (const std::string& line : DescribePlan(plan)) text += line + "\n";
    EXPECT_NE(text.find("Format: 5e SRD list\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "Caster to add to arvendo.cfg: Sorcerer (schools: Conjuration, Evocation; 2 groups)"),
        std::string::npos);
    EXPECT_NE(text.find("Files to write: 17 (17 new, 0 overwritten), 1 skipped"),
              std::string::npos);
    EXPECT_NE(text.find("  Wizard/Cantrips: 1 (a new folder)\n"), std::string::npos);
    EXPECT_NE(text.find("  Wizard/1st Level: 1\n"), std::string::npos);
    EXPECT_NE(text.find("Conflicts: 1\n  Wizard/1st Level/Lantern of the Moth.txt exists: skipped"),
              std::string::npos);
    EXPECT_NE(text.find("Druid has no school \"Transmutation\""), std::string::npos);
    EXPECT_EQ(Files(), before);
}

// A CSV list of `count` first-level Wizard spells.
std::string WizardSpellsCsv(int count) {
    // Names and texts are numbered from 0, so they all differ and no record is dropped as a
    // duplicate: WizardSpellsCsv(40) gives 40 planned files, "Spell 0" to "Spell 39".
    std::string list = "name,casters,level,description\r\n";
    for (int i = 0; i < count; ++i)
        list += "Spell " + std::to_string(i) + ",Wizard,1,Text " + std::to_string(i) + "\r\n";
    return list;
}

TEST(Import, CancelLeavesWhatWasWrittenWhole) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    MemoryProfile profile;
    const ImportPlan plan = PlanImport(ReadSpellList(WizardSpellsCsv(200)), {}, profile);
    // The progress callback asks to stop the first time it is called. A cancelled run still counts
    // as Ok and sets cancelled instead. The bounds on written need that first call to come after
    // some files are in place and before all 200 are, so the list must stay longer than what is
    // written before the first report.
    std::size_t calls = 0;
    const ImportResult r = RunImport(plan, {}, [&calls](std::size_t, std::size_t) {
        ++calls;
        return false;
    });
    ASSERT_TRUE(r.Ok());
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(calls, 1u);
    EXPECT_GT(r.written, 0u);
    // The extra file is arvendo.cfg.
    EXPECT_LT(r.written, 200u);
    // Each file is there whole, or not at all, and no temporary is left.
    EXPECT_EQ(Files().size(), r.written + 1);
    // Goes through the plan instead of the folder, so that a file is compared with exactly the
    // bytes planned for it, and the number found has to agree with what the result reports.
    std::size_t present = 0;
    for (const PlannedFile& f : plan.files) {
        if (!fs::exists(f.path)) continue;
        ++present;
        EXPECT_EQ(ReadBytes(f.path), f.bytes) << f.path;
    }
    EXPECT_EQ(present, r.written);
}

// A file that takes a planned name between the plan and the import stops it;
// what was put in place meanwhile is counted, and is whole, on either way a
// new file is named.
TEST(Import, AFailureCountsWhatIsInPlace) {
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "named through /proc" : "a named temporary renamed");
        // The switch is set on the class, not on one batch, so it outlasts the loop and is put
        // back to true at the end for the tests that follow.
        CAtomicBatch::SetNamelessTemporaries(nameless);
        TempTree tree({{"arvendo.cfg", kConfig}});
        MemoryProfile profile;
        const ImportPlan plan = PlanImport(ReadSpellList(WizardSpellsCsv(40)), {}, profile);
        ASSERT_EQ(plan.files.size(), 40u);
        // A file from the middle of the plan, so there is work both before and after the one that
        // fails. The reference is later compared by address to leave this file out of the count.
        const PlannedFile& taken = plan.files[20];
        // The plan has created nothing yet, so the level folder must be made by hand before a file
        // can be put in it. The stream in the next statement is a temporary, closed at the end of
        // that statement, so its bytes are on disk before the import starts.
        fs::create_directories(fs::path(taken.path).parent_path());
        std::ofstream(taken.path) << "theirs\n";
        const ImportResult r = RunImport(plan, {});
        EXPECT_FALSE(r.Ok());
        // This is the system's own message for EEXIST. The import must notice the file when it
        // puts its own in place, since at planning time the name was still free, and it must not
        // replace what is there.
        EXPECT_NE(r.error.find("File exists"), std::string::npos) << r.error;
        EXPECT_EQ(ReadBytes(taken.path), "theirs\n");
        std::size_t present = 0;
        for (const PlannedFile& f : plan.files) {
            if (&f == &taken || !fs::exists(f.path)) continue;
            ++present;
            EXPECT_EQ(ReadBytes(f.path), f.bytes) << f.path;
        }
        // 40 planned less the one whose name was taken: the failure is reported for the run as a
        // whole, yet the other files are in place and counted in written.
        EXPECT_EQ(present, 39u);
        EXPECT_EQ(r.written, present);
        // The two others are the file that took the name and arvendo.cfg.
        EXPECT_EQ(Files().size(), present + 2) << "no temporary is left";
    }
    CAtomicBatch::SetNamelessTemporaries(true);
}

// ---- bad input ----------------------------------------------------------------

TEST(ReadSpellList, ToldApartByTheirShape) {
    // None of these calls names a format, so the content has to decide. Here "level_int" and
    // "dnd_class", or records wrapped in "results", lead to Open5e, while the "format" entry leads
    // to Arvendo even with an empty list. The last case starts with a UTF-8 byte order mark, which
    // must not become part of the first column's name, and writes its header with capitals.
    struct Case {
        std::string bytes;
        ListFormat format;
    } cases[] = {
        {R"([{"name": "A", "level": 1, "classes": [{"name": "Wizard"}]}])", ListFormat::Srd},
        {R"([{"name": "A", "level_int": 1, "dnd_class": "Wizard"}])", ListFormat::Open5e},
        {R"({"results": [{"name": "A", "level": "1st-level", "dnd_class": "Wizard"}]})",
         ListFormat::Open5e},
        {R"({"format": "arvendo-spells", "spells": []})", ListFormat::Arvendo},
        {"\xEF\xBB\xBFName,Level\r\nA,1\r\n", ListFormat::Csv},
    };
    for (const Case& c : cases) {
        const SpellList list = ReadSpellList(c.bytes);
        EXPECT_EQ(list.fatal, "") << c.bytes;
        EXPECT_EQ(list.format, c.format) << c.bytes;
    }
}

TEST(ReadSpellList, BadInputIsNamedAndTheRestRead) {
    struct Case {
        std::string bytes;
        std::string fatal;  // part of the message, when nothing can be read
        std::string error;  // part of the one record's message otherwise
    } cases[] = {
        {"just some words\n", "not JSON, and not CSV with a header row naming a \"name\" column",
         ""},
        {"[{\"name\": \"A\",", "not valid JSON (at byte", ""},
        {std::string(65, '[') + std::string(65, ']'), "nests deeper than 64 levels (at byte 65)",
         ""},
        {"name,level\r\n\"open,1\r\n",
         "not JSON, and not CSV: a quoted field is never closed (line 2)", ""},
        {R"([{"name": "Good", "level": 1, "classes": [{"name": "Wizard"}]},
             {"name": "Fireball", "level": "three", "classes": [{"name": "Wizard"}]}])",
         "", "record 2 (\"Fireball\"): \"level\" names no level"},
        {R"([{"name": "Good", "level": 1, "classes": [{"name": "Wizard"}]},
             {"name": "Bolt", "level": 1, "classes": "Wizard"}])",
         "", "record 2 (\"Bolt\"): \"classes\" is a text, not a list"},
        {R"([{"name": "Good", "level": 1, "classes": [{"name": "Wizard"}]}, {"level": 1}])", "",
         "record 2: it has no name"},
        {R"([{"name": "Good", "level": 1, "classes": [{"name": "Wizard"}]}, {"name": "Lost"}])", "",
         "record 2 (\"Lost\"): it has no level"},
        {R"([{"name": "Good", "level": 1, "classes": [{"name": "Wizard"}]}, 7])", "",
         "record 2: it is a whole number, not an object"},
        {"name,level,casters\r\nGood,1,Wizard\r\n,2,Wizard\r\n", "",
         "record 2, line 3: it has no name"},
        {"name,level,casters\r\nGood,1,Wizard\r\nOdd,first,Wizard\r\n", "",
         "record 2 (\"Odd\"), line 3: the level \"first\" is not a whole number from 0 to 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        const SpellList list = ReadSpellList(c.bytes);
        if (!c.fatal.empty()) {
            EXPECT_NE(list.fatal.find(c.fatal), std::string::npos) << list.fatal;
            EXPECT_TRUE(list.spells.empty());
            continue;
        }
        EXPECT_EQ(list.fatal, "");
        ASSERT_EQ(list.errors.size(), 1u);
        EXPECT_NE(list.errors[0].find(c.error), std::string::npos) << list.errors[0];
        ASSERT_EQ(list.spells.size(), 1u);
        EXPECT_EQ(list.spells[0].name, "Good");
    }
}

TEST(Import, ALargeFileIsRefusedBeforeItIsRead) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    {
        // The inner block closes the stream, so the file has its full size on disk before it is
        // read.
        std::ofstream f("big.json", std::ios::binary);
        // Seeking to the limit and writing one byte gives a file of limit + 1 bytes: 64 * 1024 *
        // 1024 + 1 = 67 108 865, the number in the message. The skipped part is a hole on file
        // systems that support it, so the test does not have to write 64 MB.
        f.seekp(static_cast<std::streamoff>(kMaxListBytes));
        f.put('\n');
    }
    const SpellList list = ReadSpellListFile("big.json");
    EXPECT_EQ(list.fatal, "The list is 67 108 865 bytes, more than the 64 MB an import reads.");
}

// The second record has an empty level, so both rounds plan the same single error. Without strict
// the good record is written all the same; with strict the run fails and writes nothing. Wizard is
// already listed, so the configuration stays the same either way.
TEST(Import, StrictWritesNothingWhenARecordIsBad) {
    const std::string list = "name,level,casters\r\nGood,1,Wizard\r\nBad,,Wizard\r\n";
    for (const bool strict : {false, true}) {
        TempTree tree({{"arvendo.cfg", kConfig}});
        ImportOptions options;
        options.strict = strict;
        MemoryProfile profile;
        const ImportPlan plan = PlanImport(ReadSpellList(list), options, profile);
        ASSERT_EQ(plan.errors.size(), 1u);
        const ImportResult r = RunImport(plan, options);
        EXPECT_EQ(r.Ok(), !strict);
        EXPECT_EQ(fs::exists("Wizard/Level 1/Good.txt"), !strict);
        EXPECT_EQ(ReadBytes("arvendo.cfg"), kConfig);
    }
}

TEST(Import, NothingIsWrittenThroughALinkedFolder) {
    // Made first and without changing the working directory, so the relative paths below refer to
    // the second tree, while this one is reached through its root.
    TempTree outside({{"elsewhere/", ""}}, TempTree::Cwd::Stay);
    TempTree tree({{"arvendo.cfg", kConfig}, {"Druid/", ""}});
    // The two links sit at different depths: for Wizard the caster's folder is the link, for Druid
    // the level folder inside a real one. Both have to be found while planning. The run then has
    // no file left to write and succeeds, and the link's target stays empty.
    fs::create_directory_symlink(outside.root() + "/elsewhere", "Wizard");
    fs::create_directory_symlink(outside.root() + "/elsewhere", "Druid/Level 1");
    MemoryProfile profile;
    const ImportPlan plan = PlanImport(
        ReadSpellList(
            R"([{"name": "A", "level": 1, "classes": [{"name": "Wizard"}, {"name": "Druid"}]}])"),
        {}, profile);
    ASSERT_EQ(plan.errors.size(), 2u);
    EXPECT_NE(plan.errors[0].find("Wizard is a link to a folder"), std::string::npos)
        << plan.errors[0];
    EXPECT_NE(plan.errors[1].find("Druid/Level 1 is a link to a folder"), std::string::npos);
    EXPECT_TRUE(RunImport(plan, {}).Ok());
    EXPECT_TRUE(fs::is_empty(outside.root() + "/elsewhere"));
}

TEST(Import, ABrokenConfigurationIsNeverChanged) {
    // Wizard is listed but has no section with schools, so the configuration does not load. The
    // plan turns fatal, RunImport must refuse such a plan, and the bytes on disk stay as they were
    // even though Bard would be a new caster.
    TempTree tree({{"arvendo.cfg", "[New Caster]\nWizard\n"}});
    MemoryProfile profile;
    const ImportPlan plan =
        PlanImport(ReadSpellList(R"([{"name": "A", "level": 1, "classes": [{"name": "Bard"}]}])"),
                   {}, profile);
    EXPECT_NE(plan.fatal.find("arvendo.cfg cannot be used"), std::string::npos) << plan.fatal;
    EXPECT_FALSE(RunImport(plan, {}).Ok());
    EXPECT_EQ(ReadBytes("arvendo.cfg"), "[New Caster]\nWizard\n");
}

// In the first case paired asterisks are removed, while the lone ones in "5 * 3 = 15" and "* no
// pair" stay, and a run of two blank lines shrinks to one. In the Open5e cases 90 and "feet"
// become "90 feet", the flags that are true become "V, M", and "range_text" goes before the number
// 0. A field of the wrong type costs only that field, and a description of blanks counts as none;
// both leave a note but keep the spell.
TEST(ReadSpellList, FieldsAreReadByWhatTheyHold) {
    struct Case {
        const char* what;
        std::string record;  // one record of a JSON list
        ListFormat format;
        std::string range, components, material;
        Strings description;
        std::string note;  // part of the one note, or none
    } cases[] = {
        {"5e SRD 5.2: one description",
         R"({"index": "a", "name": "A", "level": 1, "classes": [{"name": "Wizard"}],
             "description": "***Glyph.*** A *rune* **flares**.\n\nSize\tDamage\n\n\n5 * 3 = 15\n* no pair"})",
         ListFormat::Srd,
         "",
         "",
         "",
         {"Glyph. A rune flares.", "", "Size\tDamage", "", "5 * 3 = 15", "* no pair"},
         ""},
        {"Open5e v2: numbers and flags",
         R"({"key": "a", "name": "A", "level": 2, "classes": [{"name": "Wizard", "key": "w"}],
             "range": 90, "range_unit": "feet", "verbal": true, "somatic": false, "material": true,
             "material_specified": "a pearl", "desc": "Text."})",
         ListFormat::Open5e,
         "90 feet",
         "V, M",
         "a pearl",
         {"Text."},
         ""},
        {"Open5e v2: the range's words",
         R"({"key": "a", "name": "A", "level": 2, "classes": [{"name": "Wizard"}], "range": 0,
             "range_text": "Self", "desc": "Text."})",
         ListFormat::Open5e,
         "Self",
         "",
         "",
         {"Text."},
         ""},
        {"a field of a type not read",
         R"({"index": "a", "name": "A", "level": 1, "classes": [{"name": "Wizard"}],
             "range": {"feet": 90}, "desc": ["Text."]})",
         ListFormat::Srd,
         "",
         "",
         "",
         {"Text."},
         "record 1 (\"A\"): \"range\" is an object, not a text: the field is left empty"},
        {"no description",
         R"({"index": "a", "name": "A", "level": 1, "classes": [{"name": "Wizard"}], "description": " "})",
         ListFormat::Srd,
         "",
         "",
         "",
         {},
         "record 1 (\"A\"): it has no description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpellList list = ReadSpellList("[" + c.record + "]");
        ASSERT_EQ(list.fatal, "");
        EXPECT_EQ(list.format, c.format);
        ASSERT_EQ(list.spells.size(), 1u) << (list.errors.empty() ? "" : list.errors[0]);
        const ListedSpell& s = list.spells[0];
        EXPECT_EQ(std::tie(s.range, s.components, s.material),
                  std::tie(c.range, c.components, c.material));
        EXPECT_EQ(s.description, c.description);
        // Compares the full list of notes, so an unexpected extra note fails the case as well.
        EXPECT_EQ(list.notes, c.note.empty() ? Strings{} : Strings{c.note});
    }
}

TEST(ReadSpellList, AJsonListNotInUtf8IsReadAsWindows1252) {
    // The bytes 0xE2, 0xFB and 0x80 stand here without the bytes UTF-8 would need around them, so
    // the list cannot be UTF-8. In Windows-1252 they are "â", "û" and the euro sign. The note is
    // expected because the encoding was inferred, not declared by the list.
    const SpellList list = ReadSpellList(
        "[{\"name\": \"Ch\xe2teau\", \"level\": 1, \"classes\": [{\"name\": \"Wizard\"}],"
        " \"desc\": \"Co\xfbt 5 \x80.\"}]");
    ASSERT_EQ(list.fatal, "");
    ASSERT_EQ(list.spells.size(), 1u);
    EXPECT_EQ(list.spells[0].name, "Ch\u00e2teau");
    EXPECT_EQ(list.spells[0].description, Strings{"Co\u00fbt 5 \u20ac."});
    EXPECT_EQ(list.notes, Strings{"the list is not UTF-8: it is read as Windows-1252"});
}

TEST(ReadSpellList, PagesOfOneListAreReadTogether) {
    // One page alone reads well, but it gives the total of the whole list. The difference, 7 of
    // 12, leads to a note and not to an error, since what was read is usable.
    const SpellList first = ReadSpellListFiles({Fixture("open5e-v2-1.json")});
    EXPECT_EQ(first.spells.size(), 7u);
    EXPECT_EQ(first.notes, Strings{"the list's pages hold 12 spells, of which 7 were read: import "
                                   "every page together to have them all"});
    // With several files the messages have to say which one they mean, so the error starts with
    // the file's name. The two files share a format and give a single entry in formats, and source
    // holds the bare file name without its folder.
    TempTree tree({{"bad.json", R"({"count": 2, "results": [{"name": "X"}]})"}});
    const SpellList both = ReadSpellListFiles({Fixture("open5e-v2-1.json"), "bad.json"});
    EXPECT_EQ(both.errors, Strings{"bad.json: record 1 (\"X\"): it has no level"});
    EXPECT_EQ(both.formats, std::vector<ListFormat>{ListFormat::Open5e});
    EXPECT_EQ(both.spells.back().source, "open5e-v2-1.json");
    // A file that cannot be read is named, and nothing is read.
    const SpellList missing = ReadSpellListFiles({Fixture("open5e-v2-1.json"), "gone.json"});
    EXPECT_EQ(missing.fatal.rfind("gone.json: ", 0), 0u) << missing.fatal;
    EXPECT_TRUE(missing.spells.empty());
}

TEST(ReadSpellList, ACsvListIsBoundedAndReadAsAStream) {
    // A header of a million columns is one error.
    std::string wide = "name";
    // The "name" column and a million more make the 1 000 001 in the message. The row is turned
    // down as a whole, with no note for the unknown columns in it.
    for (int i = 0; i < 1000000; ++i) wide += ",x";
    const SpellList tooWide = ReadSpellList(wide + "\r\nA\r\n", ListFormat::Csv);
    EXPECT_EQ(tooWide.fatal,
              "the CSV's header row has 1 000 001 columns, more than the 256 an import reads");
    EXPECT_TRUE(tooWide.notes.empty());
    // Records longer than the header: one note for them all.
    const SpellList longRows =
        ReadSpellList("name,level,casters\r\nA,1,Wizard,x\r\nB,1,Wizard,x,y\r\n");
    EXPECT_EQ(longRows.spells.size(), 2u);
    EXPECT_EQ(longRows.notes, Strings{"2 records have fields past the header's, which are ignored "
                                      "(the first: record 1 (\"A\"), line 2)"});
    // Empty lines (16 MiB; 4 under a sanitizer, which reads them slowly) take
    // memory of the list's order, not a record each.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr long kTimesTheList = 32;
    constexpr long kListBytes = 4 << 20;
#else
    // 8 times 16 MiB is 128 MiB, and 32 times 4 MiB is the same, so both builds have the same
    // limit and differ only in the size of the list.
    constexpr long kTimesTheList = 8;
    constexpr long kListBytes = 16 << 20;
#endif
    // ru_maxrss is the highest memory use of the process so far, and Linux gives it in KiB, hence
    // the factor 1024 in the check below. It never falls, so the difference shows only growth past
    // the earlier peak. The first reading is taken before the list is built, so the list's own
    // bytes count towards the limit too.
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    const std::string empty = "name,level\n" + std::string(std::size_t{kListBytes}, '\n');
    const SpellList none = ReadSpellList(empty);
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(none.fatal, "");
    EXPECT_TRUE(none.spells.empty());
    // A sanitizer's shadow memory counts too; the fault this guards against
    // took a hundred times the list.
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) * 1024, kTimesTheList * kListBytes);
}

TEST(Import, BlankLinesAndTabsOfADescriptionSurviveImportAndCsvExport) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    // The description is a quoted field, so its line ends belong to the value and do not end the
    // record.
    const std::string list =
        "name,casters,level,description\r\n"
        "Tide,Druid,1,\"Waves rise.\n\nSize\tReach\nLarge\t30 feet\n\nThe higher-level "
        "words.\"\r\n";
    // The temporary profile lives until the end of the full expression, so it is still there while
    // the plan is made and run.
    ASSERT_TRUE(
        RunImport(PlanImport(ReadSpellList(list), {}, *std::make_unique<MemoryProfile>()), {})
            .Ok());
    const std::string file = ReadBytes("Druid/Level 1/Tide.txt");
    EXPECT_NE(
        file.find("\nWaves rise.\n\nSize\tReach\nLarge\t30 feet\n\nThe higher-level words.\n"),
        std::string::npos)
        << file;
    MemoryProfile profile;
    const ExportResult csv = ExportLibrary("Druid", ExportForm::Csv, profile);
    // Reads the exported text directly, with no file between. The blank lines have to come back as
    // empty entries in the description, not vanish, and the tabs must stay inside their lines.
    const SpellList back = ReadSpellList(csv.document);
    ASSERT_EQ(back.spells.size(), 1u) << csv.document;
    EXPECT_EQ(back.spells[0].description,
              (Strings{"Waves rise.", "", "Size\tReach", "Large\t30 feet", "",
                       "The higher-level words."}));
}

// ---- CSV -------------------------------------------------------------------------

TEST(ParseCsv, Rfc4180Fields) {
    const CsvTable t = ParseCsv("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",,x\ny\r\nlast");
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.records.size(), 4u);
    EXPECT_EQ(t.records[0].fields, (Strings{"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(t.records[1].fields, (Strings{"two\nlines", "", "x"}));
    EXPECT_EQ(t.records[2].fields, Strings{"y"});
    EXPECT_EQ(t.records[2].line, 4u);
    EXPECT_EQ(t.records[3].fields, Strings{"last"});
    // Text straight after a closing quote is an error and is not joined to the field.
    EXPECT_NE(ParseCsv("a,\"b\"c\r\n").error, "");
    // CsvField adds quotes only where the value needs them, and doubles the quotes inside it, the
    // reverse of what ParseCsv undoes.
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a \"b\", c"), "\"a \"\"b\"\", c\"");
}

// ---- export and back ---------------------------------------------------------------

TEST(Export, RoundTripGivesIdenticalFilesAndAnEquivalentConfiguration) {
    // Bytes in Windows-1252, which are not valid UTF-8. The exported document has to be UTF-8, yet
    // the file must come back with these very bytes, so the export notes the encoding with the
    // spell.
    const std::string latin = "Ch\xe2teau\n(Abjuration)\n\nRange: 0\n\n\n\n\n\n\nS\xfbr \x80 5\n";
    // Each spell file has something a careless rewrite would lose: old encoding, "\r\n" line ends,
    // a deeper folder, a missing final line end, a place directly below the caster, a doubled
    // school. That makes five spells; notes.md is not one and is taken out of the expected files
    // below.
    TempTree tree(
        {{"arvendo.cfg", kConfig},
         {"Wizard/1st Level/Latin.txt", latin},
         {"Wizard/1st Level/Crlf.txt", "Crlf\r\n(Evocation)\r\nReversible\r\n\r\nRange: 1\r\n"},
         {"Wizard/1st Level/deeper/Open End.txt", "Open End\n(Illusion)\n\nRange: 2"},
         {"Wizard/Loose.txt", "Loose\n(Abjuration)\n"},
         {"Druid/2nd Level/Grow.txt",
          "Grow\n(Plant)(Plant)\n\nRange: 3\n\n\n\n\n\n\nLine one.\nLine two.\n"},
         {"Druid/2nd Level/notes.md", "not a spell"}});
    MemoryProfile profile;
    const ExportResult exported = ExportLibrary("", ExportForm::Json, profile);
    ASSERT_EQ(exported.fatal, "");
    EXPECT_EQ(exported.spells, 5u);
    EXPECT_TRUE(IsValidUtf8(exported.document));
    EXPECT_NE(exported.document.find("\"encoding\": \"windows-1252\""), std::string::npos);
    EXPECT_NE(exported.document.find("Ch\u00e2teau"), std::string::npos);
    auto before = Files();
    before.erase("Druid/2nd Level/notes.md");

    TempTree empty;
    // The list is stored beside the empty tree, not in it, so that it does not turn up in Files()
    // and spoil the comparison. Its name comes from the tree's own folder, which keeps it apart
    // from those of other trees.
    const fs::path list = fs::path(empty.root()).parent_path() /
                          (fs::path(empty.root()).filename().string() + ".json");
    std::ofstream(list) << exported.document;
    const ImportResult r = Import(list.string(), {}, ListFormat::Auto);
    fs::remove(list);
    ASSERT_TRUE(r.Ok()) << r.error;
    auto after = Files();
    // Both configurations must be loaded before the entries are erased from the maps. They are
    // compared by what they mean, because an exported list does not carry the file's comments and
    // layout; the spell files are compared byte for byte.
    const Loaded original = LoadConfig(before["arvendo.cfg"]);
    const Loaded remade = LoadConfig(after["arvendo.cfg"]);
    before.erase("arvendo.cfg");
    after.erase("arvendo.cfg");
    EXPECT_EQ(after, before);
    ASSERT_TRUE(remade.ok);
    EXPECT_EQ(remade.casters, original.casters);
    ASSERT_EQ(remade.table.GroupCount(), original.table.GroupCount());
    // Rows 0 and 1 are Wizard and Druid.
    for (int row = 0; row < 2; ++row)
        for (int g = 0; g < original.table.GroupCount(); ++g)
            EXPECT_EQ(*remade.table.GroupAt(row, g), *original.table.GroupAt(row, g));
}

TEST(Export, OneCasterAsCsvReadsBackAsTheSameSpells) {
    TempTree tree({{"arvendo.cfg", kConfig}});
    ASSERT_TRUE(Import(Fixture("spells.csv")).Ok());
    MemoryProfile profile;
    // The caster is given in lower case and still found.
    const ExportResult csv = ExportLibrary("druid", ExportForm::Csv, profile);
    ASSERT_EQ(csv.fatal, "");
    EXPECT_EQ(csv.spells, 4u);
    const SpellList back = ReadSpellList(csv.document);
    ASSERT_EQ(back.fatal, "");
    ASSERT_EQ(back.spells.size(), 4u);
    const auto bramble =
        std::find_if(back.spells.begin(), back.spells.end(),
                     [](const ListedSpell& s) { return s.name == "Bramble Wall"; });
    ASSERT_NE(bramble, back.spells.end());
    // The export of one caster names only that caster, whoever else has the spell.
    EXPECT_EQ(bramble->casters, Strings{"Druid"});
    EXPECT_EQ(bramble->level, 3);
    EXPECT_EQ(bramble->components, "V, S, M (a thorn from a wild rose)");
    EXPECT_TRUE(bramble->reversible);
    // The two paragraphs stay two entries, so the line end inside the quoted field made it through
    // the export and the second reading.
    EXPECT_EQ(bramble->description.size(), 2u);
    // A caster that does not exist is a fatal error, not an empty list that could pass for a
    // finished export.
    EXPECT_NE(ExportLibrary("Nobody", ExportForm::Json, profile).fatal, "");
}

}  // namespace
