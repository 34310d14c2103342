// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "CliRunner.h"
#include "books/BookArchive.h"
#include "dice/CriticalResolution.h"
#include "dice/DiceEvaluator.h"
#include "dice/DiceRoll.h"
#include "files/Directory.h"
#include "host/Profile.h"
#include "search/SpellSearch.h"
#include "spells/CasterConfigFile.h"
#include "spells/SchoolLookup.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A copy of the sample data folder and an empty home, both temporary.
class CliTest : public testing::Test {
  protected:
    // The tree starts with no files and leaves the working directory alone; the sample is then
    // copied in and the home made. GoogleTest builds a new fixture for each test, so a test may
    // delete or overwrite data files without touching the source folder or another test.
    CliTest() : m_tree(TempTree::Files{}, TempTree::Cwd::Stay) {
        fs::copy(SourceDir() + "/data/sample", Data(), fs::copy_options::recursive);
        fs::create_directories(Home());
    }

    // These paths hang below the temporary root, so a test can name a file the program reads or
    // writes, such as Data() + "/Weapon.cfg", without knowing where that root lies.
    std::string Data() const { return m_tree.root() + "/data"; }
    std::string Home() const { return m_tree.root() + "/home"; }

    // The program on the sample copy.
    CliRun Run(std::vector<std::string> args) const {
        // The option and its value go in front of the command, so the caller's list reads as a
        // user would type it after the program's name. The list is taken by value, which keeps the
        // insertion from reaching the caller, who often runs the same list again.
        args.insert(args.begin(), {"--data", Data()});
        return RunCli(args, Home());
    }
    // The document of a run that succeeds, saying `err` on the way.
    json RunJson(std::vector<std::string> args, const std::string& err = "") const {
        // Run adds the data folder in front of this, so {"casters"} becomes --data, the folder,
        // --json, casters.
        args.insert(args.begin(), "--json");
        const CliRun run = Run(std::move(args));
        // These are EXPECT checks because ASSERT needs a function that returns nothing. After a
        // failed run the parse below may throw on text that is not JSON; GoogleTest counts that as
        // a failure of the test, and the message here has already shown the program's stderr.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, err);
        return json::parse(run.out);
    }
    // Replaces a file whole and makes its missing parent folders first. Binary mode keeps the
    // bytes as given, which the tests of Windows-1252 text and damaged books depend on. The stream
    // is a temporary, so it is flushed and closed before the next statement starts the program.
    void Write(const std::string& path, const std::string& content) const {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // Owns the temporary root behind Data() and Home(); the paths are good for as long as the
    // fixture lives.
    TempTree m_tree;
};

// The working directory moved for one in-process resolution.
class InFolder {
  public:
    // The old folder is read in the initializer list, before the body moves away from it. The
    // working directory belongs to the whole process, so relative paths in every thread change
    // with it: declare this object after any run of the program in the same scope and keep it out
    // of threaded tests.
    explicit InFolder(const std::string& dir) : m_old(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(m_old); }

  private:
    fs::path m_old;
};

// No byte of `text` but its line ends steers a terminal or cuts a line.
void ExpectNoControlBytes(const std::string& text) {
    // Each byte is judged as unsigned. Where char is signed, a UTF-8 byte such as 0xE2 would be
    // negative and fail the test against 0x20; as 226 it passes. So accented letters and the
    // ellipsis are allowed, while ESC (0x1B), a tab, a carriage return and DEL (0x7F) are not.
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (u >= 0x20 && u != 0x7f)) << "byte " << int{u} << " in " << text;
    }
}

// Binary, so line ends and odd bytes come back unchanged. A file that cannot be opened gives an
// empty string and no error of its own; callers notice it through their checks of the content.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shape of every refusal: exit code 2, nothing on stdout, one line on stderr that starts with
// the program's name and contains the fragment. The line count is an ASSERT because back() needs a
// text that is not empty. It leaves this helper, not the test that called it, so a table of cases
// goes on after a failure.
void ExpectOneErrorLine(const CliRun& run, const std::string& fragment) {
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(run.err.rfind("arvendo-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(fragment), std::string::npos) << run.err;
}

}  // namespace

// Checks the list commands against the sample folder, first as text and then as JSON. The expected
// texts are written out in full, so a changed order, a missing entry or a lost final newline fails
// as well.
TEST_F(CliTest, ListsAsTheSpellViewDoes) {
    EXPECT_EQ(Run({"casters"}).out, "Druid\nPriest\nWizard\n");
    EXPECT_EQ(Run({"levels", "Wizard"}).out, "1st Level\n2nd Level\n3rd Level\n");
    EXPECT_EQ(Run({"schools", "Wizard"}).out,
              "Abjuration\nAlteration\nConjuration/Summoning\nDivination\nEnchantment/Charm\n"
              "Evocation/Invocation\nIllusion/Phantasm\nNecromancy\n");
    // Case is forgiven in names typed on the command line.
    EXPECT_EQ(Run({"spells", "wizard", "--level", "1st level"}).out,
              "Chill Breath\nEmber Veil\nFriendly Nod\nGlimmer Mote\nPebble Hounds\n"
              "Quiet Footfall\nRead the Dust\nWard of the Locked Lid\nWhispering Lantern\n");

    const json casters = RunJson({"casters"});
    ASSERT_EQ(casters["casters"].size(), 3u);
    // A braced list whose items are all pairs starting with a string becomes a JSON object in
    // nlohmann, so this is {"name": "Priest", "wizardSchools": false}. A list of plain strings, as
    // in the lines below, becomes an array.
    EXPECT_EQ(casters["casters"][1], json({{"name", "Priest"}, {"wizardSchools", false}}));
    EXPECT_EQ(RunJson({"levels", "Priest"})["levels"],
              json({"1st Level", "2nd Level", "3rd Level"}));
    const json schools = RunJson({"schools", "Druid"});
    EXPECT_EQ(schools["schools"],
              json({"Animal", "Divination", "Elemental", "Healing", "Plant", "Weather/Storm"}));
    const json healing = RunJson({"spells", "Priest", "--school", "Healing"});
    // No --level was given, so the answer names the level "Global": the spells come from all
    // levels of the caster.
    EXPECT_EQ(healing["level"], "Global");
    EXPECT_EQ(healing["count"], 3);
    EXPECT_EQ(healing["spells"], json({"Feverward", "Mend the Cut", "Shield of Faith Unbroken"}));
}

// The whole page of a spell is compared as text: title, level, school and reversible flag, then
// the fields, then the description, with an empty line between the parts. The spell is asked for
// without a level, and the page still names the one it was found under.
TEST_F(CliTest, ShowsOneSpell) {
    const CliRun run = Run({"spell", "Priest", "Germoglio Rapido"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Germoglio Rapido\n"
              "Level:      3rd Level\n"
              "School:     Vegetale\n"
              "Reversible: yes\n"
              "\n"
              "Range: 30 yards\n"
              "Components: V, S, M\n"
              "Duration: permanent\n"
              "Casting Time: 1 round\n"
              "Area of Effect: one field up to 1 acre\n"
              "Saving Throw: None\n"
              "\n"
              "The crops of a single field sprout, grow and ripen in one day, as if the season "
              "had passed. The soil is tired afterwards and yields half a harvest the next year.\n"
              "The reverse, Appassire, withers the crops of the field instead. A priest who casts "
              "it on another's field must atone for the harm done.\n");

    const json spell = RunJson({"spell", "Wizard", "Glimmer Mote", "--level", "1st Level"});
    EXPECT_EQ(spell["title"], "Glimmer Mote");
    EXPECT_EQ(spell["level"], "1st Level");
    EXPECT_EQ(spell["school"], "All");
    EXPECT_EQ(spell["reversible"], false);
    // The field keeps its label inside the value, in JSON as on the printed page, so a reader of
    // the document gets "Range: 0" and not just "0".
    EXPECT_EQ(spell["range"], "Range: 0");
    EXPECT_EQ(spell["savingThrow"], "Saving Throw: None");
    EXPECT_EQ(spell["description"].get<std::string>().rfind("The first trick", 0), 0u);
    // No carriage return may be left in the description, so its lines end with a plain newline
    // whatever the spell's file uses.
    EXPECT_EQ(spell["description"].get<std::string>().find('\r'), std::string::npos);
}

TEST_F(CliTest, Windows1252NamesPrintAsUtf8) {
    // Both the file name and the text hold single Windows-1252 bytes: 0xE8 is è, 0xBD is ½, 0x93
    // and 0x94 are the curly quotes. The literals are split after \xe8 and \x93 because a hex
    // escape takes every hex digit that follows, and the c of "che" or "cold" would be read as
    // part of the number.
    Write(Data() +
              "/Wizard/1st Level/Fl\xe8"
              "che.txt",
          "Fl\xe8"
          "che de Givre\n(Evocation)\n\nRange: 60 yards\nComponents: V\nDuration: "
          "instantaneous\nCasting Time: 1\nArea of Effect: one creature\nSaving Throw: "
          "\xbd\n\nA dart of frost, \x93"
          "cold\x94 as winter.\n");
    // The file says (Evocation) while the list is asked for Evocation/Invocation, so this also
    // checks that the short name in a spell is matched to the school's full name in the
    // configuration.
    const CliRun list = Run({"spells", "Wizard", "--school", "Evocation/Invocation"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("Fl\u00e8che\n"), std::string::npos) << list.out;

    // The name is typed in UTF-8 and has to find a file whose name is stored in Windows-1252, so
    // the conversion is needed in both directions. The name comes from the file name and the title
    // from the first line of the text, which is why the two differ.
    const json spell = RunJson({"spell", "Wizard", "Fl\u00e8che"});
    EXPECT_EQ(spell["name"], "Fl\u00e8che");
    EXPECT_EQ(spell["title"], "Fl\u00e8che de Givre");
    EXPECT_EQ(spell["savingThrow"], "Saving Throw: \u00bd");
    EXPECT_EQ(spell["description"], "A dart of frost, \u201ccold\u201d as winter.\n");
}

TEST_F(CliTest, ReadsTheWindowProgramsSchoolSwitch) {
    // The profile is the one the window program keeps under the home. With Priest=1 the priest
    // gets the wizard's list of schools, the JSON flag turns true, and the spell shown as
    // "Vegetale" in ShowsOneSpell now reads "Alterazione".
    Write(Home() + "/config/Dravik/arvendo.conf", "[Options]\nPriest=1\n");
    EXPECT_EQ(Run({"schools", "Priest"}).out, Run({"schools", "Wizard"}).out);
    EXPECT_EQ(RunJson({"casters"})["casters"][1]["wizardSchools"], true);
    // The wizard part of the school line is the one shown.
    EXPECT_EQ(RunJson({"spell", "Priest", "Germoglio Rapido"})["school"], "Alterazione");
}

// A fair die as the command line draws it: a value at or above the limit
// is drawn again. The seed repeats these dice from one version to the next.
static int FairDie(int sides, IRandomSource& random) {
    // A draw of 45 on a d20 gives 45 % 20 + 1 = 6, so the faces run from 1 to the number of sides.
    // A rejected draw still moves the generator on. This copy therefore has to reject exactly the
    // draws the program rejects, or every later die of a comparison would be off.
    for (;;) {
        const int value = random.Next();
        if (value < FairDrawLimit(sides)) return value % sides + 1;
    }
}

// Rolls with the program and again in the test from the same seed, then compares each die, mark,
// sum and total. The second half checks the printed text against the JSON document, so both forms
// are tied to one set of dice.
TEST_F(CliTest, SeededRollsAreTheGeneratorsFairDraws) {
    const json doc = RunJson({"roll", "--seed", "4242", "40d20", "3d6+2"});
    EXPECT_EQ(doc["seed"], 4242);

    // One generator serves both expressions and is not seeded again between them: the three d6
    // continue from the state the forty d20 left behind. Changing the order of the expressions or
    // of the loops below would change the expected dice.
    CrtRandom random;
    random.Seed(4242);
    long long all = 0;
    int marks = 0;
    const int sides[] = {20, 6};
    for (int r = 0; r < 2; ++r) {
        const json& roll = doc["rolls"][static_cast<std::size_t>(r)];
        long long sum = 0;
        ASSERT_EQ(roll["lines"].size(), r == 0 ? 40u : 3u);
        // Roll lines are numbered from 1, as FormatRollLine gets them, while the JSON array counts
        // from 0, hence n - 1 below.
        for (int n = 1; n <= static_cast<int>(roll["lines"].size()); ++n) {
            const int value = FairDie(sides[r], random);
            const json& line = roll["lines"][static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(line["value"], value);
            EXPECT_EQ(line["line"], FormatRollLine(n, value, sides[r]));
            EXPECT_EQ(line["critical"], IsCriticalMark(value, sides[r]));
            marks += IsCriticalMark(value, sides[r]) ? 1 : 0;
            sum += value;
        }
        EXPECT_EQ(roll["sum"], sum);
        // The sum is of the dice alone and the total adds the modifier, which only the second
        // expression, 3d6+2, has.
        EXPECT_EQ(roll["total"], sum + (r == 1 ? 2 : 0));
        all += sum + (r == 1 ? 2 : 0);
    }
    EXPECT_EQ(doc["total"], all);
    EXPECT_GT(marks, 0);  // 40 d20s: the marks are checked, not just their absence

    // The text shows the same dice, one numbered line each, "C" on the marks.
    const std::vector<std::string> text =
        Lines(Run({"roll", "--seed", "4242", "40d20", "3d6+2"}).out);
    // The terms follow the printout: heading, 40 dice, total and empty line for the first roll;
    // heading, 3 dice, total and empty line for the second; then the total of all. That is 49
    // lines.
    ASSERT_EQ(text.size(), 1u + 40u + 1u + 1u + 1u + 3u + 1u + 1u + 1u);
    EXPECT_EQ(text[0], "40d20");
    for (std::size_t i = 0; i < 40; ++i) {
        const json& line = doc["rolls"][0]["lines"][i];
        // Two spaces, the die's number right-aligned in two places, two more spaces, the value
        // right-aligned in two places. Die 3 with a 7 reads "   3   7", die 12 with a 15 reads "
        // 12  15", and a critical die gets two spaces and a C behind it.
        std::string expected = (i + 1 < 10 ? "   " : "  ") + std::to_string(i + 1) + "  " +
                               (line["value"].get<int>() < 10 ? " " : "") +
                               std::to_string(line["value"].get<int>());
        if (line["critical"].get<bool>()) expected += "  C";
        EXPECT_EQ(text[1 + i], expected);
    }
    // Index 41 comes after the heading at 0 and the dice at 1 to 40.
    EXPECT_EQ(text[41], "Total: " + std::to_string(doc["rolls"][0]["total"].get<long long>()));
    EXPECT_EQ(text.back(), "Total of all: " + std::to_string(all));

    // --sides/--count is the same roll as NdS.
    EXPECT_EQ(Run({"roll", "--seed", "7", "--sides", "8", "--count", "5"}).out,
              Run({"roll", "--seed", "7", "5d8"}).out);
    // With neither an expression nor --sides and --count, the roll is a single d20.
    EXPECT_EQ(RunJson({"roll", "--seed", "7"})["rolls"][0]["dice"], "1d20");
}

// The Dice Roller's form draws fair dice too: 100 000 faces of d10000, in
// buckets of 100, each within 4 standard errors of the uniform share.
TEST_F(CliTest, TheOldFormDrawsFairDice) {
    // The program runs once for each of four fixed seeds with 25000 dice, below its limit of 32767
    // for one roll, and the 100000 faces are counted together. As the seeds are fixed, the result
    // is the same at each run and cannot fail now and then by bad luck.
    std::vector<int> buckets(100, 0);
    int n = 0;
    for (const char* seed : {"1", "2", "3", "4"}) {
        const CliRun run = Run({"roll", "--seed", seed, "--sides", "10000", "--count", "25000"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        // 25000 dice, the heading and the total. The loop below starts at 1 and stops one short of
        // the end to leave those two lines out.
        ASSERT_EQ(lines.size(), 25002u);
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            // The face is the last field of the line, taken from the last space on; stoi skips
            // that space. This holds only for a line without a mark behind its value.
            const int face = std::stoi(lines[i].substr(lines[i].rfind(' ')));
            ASSERT_TRUE(face >= 1 && face <= 10000) << lines[i];
            // Faces 1 to 100 fall into bucket 0 and 101 to 200 into bucket 1: (100 - 1) / 100 is 0
            // and (101 - 1) / 100 is 1. The highest face, 10000, gives 99, the last bucket.
            ++buckets[static_cast<std::size_t>((face - 1) / 100)];
            ++n;
        }
    }
    // The standard error of a share p among n draws is sqrt(p(1 - p) / n). With p = 0.01 and n =
    // 100000 it is about 0.000315, so the bound is about 0.00126 and a bucket may hold roughly 875
    // to 1125 faces.
    const double bound = 4 * std::sqrt(0.01 * 0.99 / n);
    for (std::size_t b = 0; b < buckets.size(); ++b)
        EXPECT_NEAR(static_cast<double>(buckets[b]) / n, 0.01, bound)
            << "faces from " << b * 100 + 1;
}

// Fixed printouts for fixed seeds, so a change to the generator, the rejection rule or the layout
// shows up here. Columns are as wide as the roll needs: the die number takes one place for two
// dice and two for twelve, and the value takes one for a d4, two for a d20 and three for a d100.
TEST_F(CliTest, TheDiceRollersFormPrintsAsItAlwaysHas) {
    // What the program printed for these before it knew the dice language.
    EXPECT_EQ(Run({"roll", "--seed", "7", "d20", "2d4-1", "12d20"}).out, R"(1d20
  1   2
Total: 2

2d4-1
  1  3
  2  4
Total: 6 (7 - 1)

12d20
   1   1
   2   2
   3  17
   4  13
   5  15
   6   8
   7   5
   8  19  C
   9  10
  10   3
  11   2
  12   3
Total: 98

Total of all: 106
)");
    // Capital D is accepted and a missing count means one die; the headings show the normal form,
    // 1d100 and 1d6+32767. The total may pass 32767 although no single modifier in this test does:
    // 3 + 32767 = 32770.
    EXPECT_EQ(Run({"roll", "--seed", "3", "1D100", "D6+32767"}).out, R"(1d100
  1   49
Total: 49

1d6+32767
  1  3
Total: 32770 (3 + 32767)

Total of all: 32819
)");
}

// --total alone draws the same dice as the roll printed: the same total,
// whatever the expressions take (keeping, rerolls, explosions, unique dice,
// several expressions in turn).
TEST_F(CliTest, TheTotalAloneIsTheTotalOfTheRoll) {
    // Each inner list is one command line, so a list with two expressions also checks that the
    // second starts from the generator state the first one left. If --total drew one die more or
    // fewer for a reroll or an explosion, the later expressions would differ.
    const std::vector<std::vector<std::string>> cases{{"100x100d6"},
                                                      {"4d6kh3r1!", "2x1d20+5", "5d6u"},
                                                      {"10x3d6!p", "(1d6+1)*2"},
                                                      {"max(1d20,1d20)", "8d10dl2"}};
    for (const std::string seed : {"1", "42"}) {
        for (const std::vector<std::string>& exprs : cases) {
            std::vector<std::string> args{"roll", "--seed", seed};
            args.insert(args.end(), exprs.begin(), exprs.end());
            // RunJson works on its own copy of the list, so the seed and the expressions are still
            // in place when --total is added for the second run.
            const json doc = RunJson(args);
            args.push_back("--total");
            EXPECT_EQ(Run(args).out, std::to_string(doc["total"].get<long long>()) + "\n")
                << exprs[0] << " seed " << seed;
        }
    }
}

// Printed alone, a roll keeps no dice; logged, it keeps them all: the same
// lines either way, a die stopped at the bound and sorted dice included.
TEST_F(CliTest, TheLinesPrintedAloneAreTheLinesOfTheKeptRoll) {
    // The cases mix what a printer without stored dice could easily get wrong: dropped dice,
    // explosions, labels and comments, sorted dice, rerolls, success counts and Fate dice, with
    // and without a repetition.
    const std::vector<std::vector<std::string>> cases{{"3x4d6kh3", "2x1d1!"},
                                                      {"2x5d6u[fire]", "1d20cs19+5 # to hit"},
                                                      {"3x4d6sd", "2x8d10dl2r1", "2x10d6>4f1"},
                                                      {"4x4dF", "3d6"}};
    for (const std::vector<std::string>& exprs : cases) {
        std::vector<std::string> args{"roll", "--seed", "9"};
        args.insert(args.end(), exprs.begin(), exprs.end());
        // This run has to come before --log is added to the same list. Both runs use seed 9, so
        // any difference between the outputs comes from the way the dice are held and not from the
        // dice.
        const CliRun alone = Run(args);
        args.push_back("--log");
        EXPECT_EQ(alone.out, Run(args).out) << exprs[0];
        // Two failed runs would both print nothing and compare as equal; this rules that out.
        EXPECT_NE(alone.out, "");
    }
}

// One command line is checked as text, as a total and as JSON. In the text a d behind a value
// marks a die that was dropped: [2d, 5, 2, 3] keeps 5, 2 and 3 for 10. The repeated roll gives 9 +
// 13 + 11 = 33, the last one 4 * 2 = 8, and together they make 51.
TEST_F(CliTest, RollsTheDiceLanguage) {
    const std::vector<std::string> args{"roll", "--seed", "42", "4d6kh3", "3x3d6", "1d8*2"};
    const CliRun run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "4d6kh3: [2d, 5, 2, 3] = 10\n"
              "\n"
              "3x3d6\n"
              "  1  [4, 4, 1] = 9\n"
              "  2  [1, 6, 6] = 13\n"
              "  3  [4, 5, 2] = 11\n"
              "Total of all: 33\n"
              "\n"
              "1d8*2: [4] * 2 = 8\n"
              "\n"
              "Total of all: 51\n");
    EXPECT_EQ(Run(args).out, run.out);  // the seed repeats across runs

    std::vector<std::string> total = args;
    total.push_back("--total");
    EXPECT_EQ(Run(total).out, "51\n");

    std::vector<std::string> jsonArgs = args;
    const json doc = RunJson(jsonArgs);
    ASSERT_EQ(doc["rolls"].size(), 3u);
    const json& keep = doc["rolls"][0];
    EXPECT_EQ(keep["expression"], "4d6kh3");
    // The roll holds two dice of value 2 and keeps one of them. The dice stay in the order they
    // were drawn, and the first 2 is the one dropped, so index 0 is not kept and index 2 is.
    EXPECT_EQ(keep["terms"][0]["dice"][0]["value"], 2);
    EXPECT_EQ(keep["terms"][0]["dice"][0]["kept"], false);
    EXPECT_EQ(keep["terms"][0]["dice"][2]["kept"], true);
    EXPECT_EQ(keep["value"], 10);
    EXPECT_EQ(keep["text"], "4d6kh3: [2d, 5, 2, 3] = 10");
    EXPECT_EQ(doc["rolls"][1]["repeat"], 3);
    EXPECT_EQ(doc["rolls"][1]["results"].size(), 3u);
    EXPECT_EQ(doc["rolls"][1]["total"], 33);
    EXPECT_EQ(doc["total"], 51);

    // The same seed starts 3d6 and 3d6+1d4 with the same three dice.
    CrtRandom roller;
    // Seeded like the two runs below, so that the test's own dice can be compared with both.
    roller.Seed(99);
    const json plain = RunJson({"roll", "--seed", "99", "3d6"});
    const json more = RunJson({"roll", "--seed", "99", "3d6+1d4"});
    for (std::size_t i = 0; i < 3; ++i) {
        const int value = FairDie(6, roller);
        // The documents have two shapes. A roll of one kind of dice with at most a modifier lists
        // its dice under "lines", as the Dice Roller's form does; an expression with more in it
        // lists them under "terms", each with its own "dice".
        EXPECT_EQ(plain["rolls"][0]["lines"][i]["value"], value);
        EXPECT_EQ(more["rolls"][0]["terms"][0]["dice"][i]["value"], value);
    }
}

TEST_F(CliTest, StatisticsOfAnExpression) {
    // The case can be checked by hand. Four d6 have 6^4 = 1296 outcomes; only four ones keep a sum
    // of 3, and 18 needs at least three sixes, which happens in 4 * 5 + 1 = 21 ways.
    const CliRun exact = Run({"roll", "--stats", "4d6kh3"});
    EXPECT_EQ(exact.exitCode, 0) << exact.err;
    const std::vector<std::string> lines = Lines(exact.out);
    ASSERT_EQ(lines.size(), 6u + 1u + 16u);
    EXPECT_EQ(lines[0], "4d6kh3: exact distribution");
    EXPECT_EQ(lines[1], "Minimum:    3");
    EXPECT_EQ(lines[2], "Maximum:    18");
    EXPECT_EQ(lines[3], "Mean:       12.244599");
    EXPECT_EQ(lines[6], "Value  Probability");
    EXPECT_EQ(lines[7], "    3  0.000772");      // 1/1296
    EXPECT_EQ(lines.back(), "   18  0.016204");  // 21/1296

    const json doc = RunJson({"roll", "--stats", "4d6kh3"});
    EXPECT_EQ(doc["exact"], true);
    // 15869 / 1296 is the exact mean, 12.244599 in the text. JSON gives the number in full, so it
    // can be held to 1e-12.
    EXPECT_NEAR(doc["mean"].get<double>(), 15869.0 / 1296, 1e-12);
    EXPECT_EQ(doc["probabilities"].size(), 16u);

    const CliRun sampled = Run({"roll", "--stats", "4d6!kh3"});
    // Dice that explode are sampled instead of counted. The heading gives the expression in its
    // normal form, with the keep part before the explosion, and names the number of rolls and the
    // seed. Without --seed that seed is 1, so the estimate repeats from run to run.
    EXPECT_EQ(Lines(sampled.out).at(0), "4d6kh3!: estimated from 100000 rolls seeded with 1");
    EXPECT_EQ(Run({"roll", "--stats", "4d6!kh3"}).out, sampled.out);
    EXPECT_NE(Run({"roll", "--stats", "4d6!kh3", "--seed", "2"}).out, sampled.out);
}

TEST_F(CliTest, StatisticsOfMarksAndOfWideRanges) {
    const json crit = RunJson({"roll", "--stats", "1d20cs>=19cf<=1"});
    // On a d20, 19 and 20 are critical, 2 / 20 = 0.1, and the 1 is a fumble, 1 / 20 = 0.05.
    EXPECT_NEAR(crit["critical"].get<double>(), 0.1, 1e-12);
    EXPECT_NEAR(crit["fumble"].get<double>(), 0.05, 1e-12);
    EXPECT_EQ(crit["marksExact"], true);
    const std::vector<std::string> critText = Lines(Run({"roll", "--stats", "1d20cs>=19"}).out);
    EXPECT_EQ(critText.at(5), "Critical:   0.100000");
    // Without a range the marks are not asked about.
    EXPECT_FALSE(RunJson({"roll", "--stats", "1d20"}).contains("critical"));

    // 1901 values: grouped into ranges of 10, the header says so; --json
    // keeps each value.
    const std::vector<std::string> wide = Lines(Run({"roll", "--stats", "100d20"}).out);
    // 100d20 reaches from 100 to 2000. In steps of 10 that makes 190 full ranges and the single
    // value 2000, 191 lines in all, within the limit of 200. The six summary lines, the note and
    // the column heading come first.
    ASSERT_LE(wide.size(), 6u + 2u + 200u);
    EXPECT_EQ(wide[6], "Values in ranges of 10 (at most 200 lines; --json gives each value)");
    EXPECT_EQ(wide[7].substr(wide[7].size() - 11), "Probability");
    // The range column is ten characters wide and right-aligned. The last range holds one value,
    // so it is printed as a plain number and not as "2000..2000".
    EXPECT_EQ(wide[8].substr(0, 10), "  100..109");
    EXPECT_EQ(wide.back().substr(0, 10), "      2000");
    const json all = RunJson({"roll", "--stats", "100d20"});
    EXPECT_EQ(all["probabilities"].size(), 1901u);
    double sum = 0;
    // The probability starts at column 12, behind the range and two spaces. Each one is rounded to
    // six decimals and can be off by 0.0000005, so 191 lines can miss 1 by less than 0.0001, the
    // tolerance below.
    for (std::size_t i = 8; i < wide.size(); ++i) sum += std::stod(wide[i].substr(12));
    EXPECT_NEAR(sum, 1, 1e-4);

    // A leading minus is an expression where it cannot be an option.
    EXPECT_EQ(Run({"roll", "--seed", "1", "-1+1d6"}).exitCode, 0);
    // The minus may follow --stats as a separate word or be joined to it with an equals sign; both
    // give the same expression. A word such as -x, which does not read as one, is reported as an
    // unknown option.
    EXPECT_EQ(Lines(Run({"roll", "--stats", "-1d6"}).out).at(0), "-1d6: exact distribution");
    EXPECT_EQ(Lines(Run({"roll", "--stats=-1d6"}).out).at(0), "-1d6: exact distribution");
    const CliRun option = Run({"roll", "-x"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("unknown option '-x'"), std::string::npos);
}

TEST_F(CliTest, SavedRollsLabelsAndTheChart) {
    // The profile numbers the saved rolls from 1 up to Count. One of them uses itself and one has
    // a repetition, which the error cases further down rely on.
    Write(Home() + "/config/Dravik/arvendo.conf",
          "[SavedRolls]\nCount=4\nName1=attack\nExpression1=1d20+5 # to hit\nName2=bless\n"
          "Expression2=1d4[bless]\nName3=loop\nExpression3=@loop+1\nName4=volley\n"
          "Expression4=3x1d6\n");
    // Names are padded to the longest, so the expressions line up. The roll that uses itself is
    // listed like the others, because listing shows the text as saved and does not expand it.
    EXPECT_EQ(Run({"roll", "--saved"}).out,
              "@attack  1d20+5 # to hit\n@bless   1d4[bless]\n@loop    @loop+1\n@volley  3x1d6\n");
    const json saved = RunJson({"roll", "--saved"});
    ASSERT_EQ(saved["saved"].size(), 4u);
    EXPECT_EQ(saved["saved"][1]["name"], "bless");

    const json doc = RunJson({"roll", "--seed", "3", "@attack+@bless", "@volley"});
    // A saved roll is put into the expression in place of its name. The comment "# to hit" of the
    // first one is not carried along, so the label left for the whole roll is that of the bless
    // die.
    EXPECT_EQ(doc["rolls"][0]["expression"], "1d20+5+1d4[bless]");
    EXPECT_EQ(doc["rolls"][0]["label"], "bless");
    // Index 1 is the 1d4: the constant 5 between the two dice takes no place in the list of terms.
    EXPECT_EQ(doc["rolls"][0]["terms"][1]["label"], "bless");
    EXPECT_EQ(doc["rolls"][1]["repeat"], 3);
    const std::vector<std::string> attack = Lines(Run({"roll", "--seed", "3", "@attack"}).out);
    ASSERT_EQ(attack.size(), 1u);
    EXPECT_EQ(attack[0].substr(0, 8), "1d20+5: ");
    EXPECT_EQ(attack[0].substr(attack[0].size() - 9), " # to hit");
    ExpectOneErrorLine(Run({"roll", "@loop"}), "does not use itself (@loop -> @loop)");
    ExpectOneErrorLine(Run({"roll", "@nothing"}), "there is none named @nothing");
    // A saved roll with a repetition works when it stands alone, as @volley does above, but it
    // cannot be one operand of a sum, where a single value is needed.
    ExpectOneErrorLine(Run({"roll", "1+@volley"}), "without a repetition (Kx) here");

    // The label is kept in the roll log and shown by log.
    EXPECT_EQ(Run({"roll", "--log", "--seed", "1", "1d20[to hit]+2"}).exitCode, 0);
    // The log lies below the home, which both runs share, so a second run of the program finds
    // what the first one wrote.
    const json logged = RunJson({"log"});
    ASSERT_EQ(logged["entries"].size(), 1u);
    EXPECT_EQ(logged["entries"][0]["label"], "to hit");

    // --svg writes the chart beside the statistics; it goes with --stats only.
    const std::string svg = Home() + "/chart.svg";
    const CliRun stats = Run({"roll", "--stats", "@bless", "--svg", svg});
    EXPECT_EQ(stats.exitCode, 0) << stats.err;
    const std::string picture = ReadFile(svg);
    // Reading the file back also shows that it was written at all: a missing file reads as empty
    // and fails here.
    EXPECT_EQ(picture.rfind("<?xml", 0), 0u);
    EXPECT_NE(picture.find("1d4[bless]"), std::string::npos);
    ExpectOneErrorLine(Run({"roll", "1d6", "--svg", svg}), "--svg writes the chart of --stats");
    ExpectOneErrorLine(Run({"roll", "--stats", "1d6", "--svg", Home() + "/no/such/chart.svg"}),
                       "the chart cannot be written");
    // As the window's settings write them: quoted, with backslash escapes.
    Write(Home() + "/config/Dravik/arvendo.conf",
          "[SavedRolls]\nCount=1\nName1=best\n"
          "Expression1=\"max(1d20,1d20)[say \\\"hi\\\" \\\\ \\x263a]\"\n");
    EXPECT_EQ(Run({"roll", "--saved"}).out, "@best  max(1d20,1d20)[say \"hi\" \\ \u263a]\n");
}

TEST_F(CliTest, LogsRollsAndReadsThemBack) {
    // The place of the log follows the home the program was started with. Tests that read the file
    // directly depend on this path.
    const std::string log = Home() + "/.local/state/Dravik/Arvendo/rolls.jsonl";
    const CliRun rolled = Run({"roll", "--log", "--seed", "5", "2d20", "4d6kh3"});
    EXPECT_EQ(rolled.exitCode, 0);
    EXPECT_EQ(rolled.err, "");
    const std::vector<std::string> written = Lines(ReadFile(log));
    // One line for each expression, not one for each run: 2d20 and 4d6kh3 came from the same
    // command.
    ASSERT_EQ(written.size(), 2u);
    const json first = json::parse(written[0]);
    EXPECT_EQ(first["source"], "cli");
    EXPECT_EQ(first["expression"], "2d20");
    EXPECT_EQ(first["dice"].size(), 1u);
    // The dice are nested, one inner list for the single roll of 2d20 with its two values in it.
    EXPECT_EQ(first["dice"][0].size(), 2u);

    // Run without the data folder, as are the other readings of the log here: the log lies below
    // the home and does not need one.
    const std::vector<std::string> shown = Lines(RunCli({"log"}, Home()).out);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("  cli          4d6kh3: ["), std::string::npos) << shown[1];

    const CliRun csv = RunCli({"log", "--csv", "--last", "1"}, Home());
    // The heading and the one entry that --last 1 leaves, which is the newer of the two.
    EXPECT_EQ(Lines(csv.out).size(), 2u);
    EXPECT_EQ(
        csv.out.rfind("time,source,expression,dice,total,name,roll,critical,text,label\r\n", 0),
        0u);
    EXPECT_NE(csv.out.find(",4d6kh3,"), std::string::npos);
    // No entry can be as late as this date, so the output is empty, without a heading or a
    // message.
    EXPECT_EQ(RunCli({"log", "--since", "2999-01-01"}, Home()).out, "");

    // A line that is not an entry is skipped and counted; nothing fails.
    std::ofstream(log, std::ios::app) << "{torn\n";
    // The broken line was appended behind the two good ones. Both are still listed, the count of
    // skipped lines goes to stderr and into the document, and the exit code stays 0.
    const CliRun withBad = RunCli({"--json", "log"}, Home());
    EXPECT_EQ(withBad.exitCode, 0);
    EXPECT_EQ(withBad.err, "arvendo-cli: warning: 1 line of the roll log skipped (not an entry)\n");
    EXPECT_EQ(json::parse(withBad.out)["entries"].size(), 2u);
    EXPECT_EQ(json::parse(withBad.out)["skipped"], 1);

    // A critical hit resolved here is logged with its weapon and result.
    const CliRun hit = Run({"crit", "--log", "--seed", "3", "--roll", "20"});
    EXPECT_EQ(hit.exitCode, 0);
    EXPECT_EQ(hit.err, "");
    const std::vector<std::string> afterHit = Lines(ReadFile(log));
    // Two rolls, the broken line and the hit. Skipping a bad line while reading does not remove it
    // from the file.
    ASSERT_EQ(afterHit.size(), 4u);
    const json critical = json::parse(afterHit.back());
    EXPECT_EQ(critical["source"], "cli");
    EXPECT_EQ(critical["roll"], 20);
    EXPECT_FALSE(critical["name"].get<std::string>().empty());
    // The second line of the printout holds the hit points behind a label column 14 characters
    // wide. The logged total has to be that number.
    EXPECT_EQ(std::to_string(critical["total"].get<long long>()) + "\n",
              Lines(hit.out).at(1).substr(14) + "\n");

    // A log that cannot be written stops no roll.
    fs::remove_all(Home() + "/.local/state");
    // A plain file now stands where the log's parent folder should be, so the folders cannot be
    // made and the log cannot be opened.
    Write(Home() + "/.local/state", "not a folder");
    const CliRun blocked = Run({"roll", "--log", "--seed", "5", "2d20"});
    EXPECT_EQ(blocked.exitCode, 0);
    // The roll is complete in spite of the warning: heading, two dice and total.
    EXPECT_EQ(Lines(blocked.out).size(), 4u);
    ASSERT_EQ(Lines(blocked.err).size(), 1u);
    EXPECT_EQ(blocked.err.rfind("arvendo-cli: warning: the roll log cannot be written: ", 0), 0u);
}

// Resolves each case twice, once through the command line and once by calling ResolveCritical with
// the same seed and inputs, and compares the results. The texts and numbers therefore come from
// the sample's own tables and are not written out here.
TEST_F(CliTest, SeededCriticalsAreTheResolutionsResults) {
    // One case in two forms: what a user types, and the values the resolution should receive for
    // it. Both have to be changed together.
    struct Inputs {
        std::vector<std::string> args;
        CriticalInput input;
        int roll;
        const char* weapon;
    };
    // The choices are held as positions in their lists: size H is 4 and type "Monsters" is 2.
    CriticalInput strong;
    strong.m_nThac0 = 15;
    strong.m_nArmorClass = 0;
    strong.m_nBonusDamage = 2;
    strong.m_nSaveVsDeath = 20;
    strong.m_nTargetSize = 4;
    strong.m_nTargetType = 2;
    // Takes over the combat values of the strong case, then goes back to the first size, T, and
    // the first type, and names a place to hit: "Head" is position 12.
    CriticalInput called = strong;
    called.m_nTargetSize = 0;
    called.m_nTargetType = 0;
    called.m_nLocation = 12;
    // The first case gives the command no more than a weapon. It is compared with a default
    // CriticalInput and a roll of 18, so it checks the defaults of the options too. The second
    // types the weapon in lower case and expects the name as the table spells it.
    const Inputs cases[] = {
        {{"--weapon", "Long sword"}, CriticalInput{}, 18, "Long sword"},
        {{"--weapon", "two-handed sword", "--roll", "20", "--thac0", "15", "--ac", "0",
          "--bonus-damage", "2", "--save", "20", "--target-size", "H", "--target-type", "Monsters"},
         strong,
         20,
         "Two-handed sword"},
        {{"--weapon", "Dagger", "--roll", "20", "--thac0", "15", "--ac", "0", "--bonus-damage", "2",
          "--save", "20", "--target-size", "T", "--location", "Head"},
         called,
         20,
         "Dagger"},
    };
    int criticals = 0;
    for (const Inputs& c : cases) {
        for (int seed = 1; seed <= 12; ++seed) {
            std::vector<std::string> args{"crit", "--seed", std::to_string(seed)};
            args.insert(args.end(), c.args.begin(), c.args.end());
            // The program runs before the working directory is moved. The folder object, made
            // afterwards in the loop's body, puts the directory back at the end of each round.
            const json doc = RunJson(args);

            InFolder here(Data());
            ScriptedPrompter prompter;
            prompter.AllowAny();
            CWeaponTable weapons(prompter);
            CriticalInput input = c.input;
            // The input needs the weapon's row in the table, not its name, so the row is looked up
            // in the table that the resolution will use.
            for (const WeaponEntry& e : weapons.LoadWeapons())
                if (e.name == c.weapon) input.m_nWeapon = e.row;
            CCriticalTable table(prompter);
            CrtRandom random;
            // A new generator for each round, seeded like the program's. The comparison holds only
            // while both draw the same numbers in the same order.
            random.Seed(static_cast<std::uint32_t>(seed));
            const auto result = ResolveCritical(input, c.roll, weapons, table, random, prompter);
            ASSERT_TRUE(result);
            SCOPED_TRACE(doc.dump());
            EXPECT_EQ(doc["weapon"], c.weapon);
            // The resolution gives the damage as text and the document gives a number, so it is
            // converted before the two are compared.
            EXPECT_EQ(doc["hitPoints"], std::stoll(result->m_strDamage));
            EXPECT_EQ(doc["location"], result->m_strLocation);
            EXPECT_EQ(doc["description"], result->m_strDescription);
            const char* outcome = result->m_outcome == CriticalOutcome::Critical ? "critical"
                                  : result->m_outcome == CriticalOutcome::Saved  ? "saved"
                                                                                 : "no critical";
            EXPECT_EQ(doc["outcome"], outcome);
            // Severity 0 means that there is no critical result to describe; the document shows it
            // as null and not as 0.
            if (result->m_nSeverity > 0) {
                ++criticals;
                EXPECT_EQ(doc["severity"], result->m_nSeverity);
                EXPECT_FALSE(result->m_strDescription.empty());
            } else {
                EXPECT_TRUE(doc["severity"].is_null());
            }
        }
    }
    // Three cases with twelve seeds make 36 rounds. Without this, the test could pass on misses
    // alone and leave the severity and the description unchecked.
    EXPECT_GT(criticals, 10);
}

TEST_F(CliTest, CriticalTextAndItsBoxes) {
    // Roll, armour class, save and seed are chosen so that a critical hit comes out, which the
    // checks of the lines below need.
    const std::vector<std::string> crit{
        "crit",   "--roll", "20",         "--thac0",         "15", "--ac", "0", "--save", "20",
        "--seed", "4",      "--location", "Call Shot - Head"};
    const CliRun quiet = Run(crit);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");  // the DEBUG Info box only with --verbose
    const std::vector<std::string> lines = Lines(quiet.out);
    // Outcome, hit points, location, severity and description, one line each.
    ASSERT_EQ(lines.size(), 5u) << quiet.out;
    EXPECT_EQ(lines[0], "Outcome:      critical");
    EXPECT_EQ(lines[2], "Location:     Head");
    EXPECT_EQ(lines[3].rfind("Severity:     ", 0), 0u);

    std::vector<std::string> verbose = crit;
    verbose.push_back("--verbose");
    const CliRun loud = Run(verbose);
    // The extra box goes to stderr, so --verbose leaves the result on stdout unchanged, byte for
    // byte.
    EXPECT_EQ(loud.out, quiet.out);
    ASSERT_EQ(Lines(loud.err).size(), 1u) << loud.err;
    EXPECT_EQ(loud.err.rfind("arvendo-cli: DEBUG Info: Tabella considerata = 6; Locazione "
                             "considerata = 4; Danno considerata = ",
                             0),
              0u)
        << loud.err;

    // Without its file the description is empty, and the box says so.
    fs::remove(Data() + "/CriticalHit.cfg");
    // The same command and seed again, after the table of descriptions was removed. The run still
    // succeeds, with an error box on stderr and "-" in place of the missing description.
    const CliRun bare = Run(crit);
    EXPECT_EQ(bare.exitCode, 0);
    EXPECT_EQ(bare.err,
              "arvendo-cli: Error: File <CriticalHit.cfg> not found. Assuming no critical.\n");
    EXPECT_EQ(Lines(bare.out)[4], "Description:  -");
}

TEST_F(CliTest, ErrorsEndWithCodeTwoAndOneLine) {
    // The message is a fragment and may leave out the start or the end of the line;
    // ExpectOneErrorLine looks for it anywhere in the text.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Positions in dice errors count from 1 and name the place where something else was expected:
    // in "3y6" the y is at 2, and in "2d" the missing sides are at 3, just behind the end.
    // "1000x1000d6+1d6" needs 1000 * 1001 = 1001000 dice, just over the limit of 1000000.
    const Case cases[] = {
        {{"roll", "2d"}, "roll: 2d: a number of sides, \"%\" or \"F\" after \"d\" at 3"},
        {{"roll", "d0"}, "roll: d0: a number of sides from 1 to 32768 at 2"},
        {{"roll", "3y6"}, "roll: 3y6: an operator (+ - * /) or the end at 2"},
        {{"roll", "2d6+"}, "roll: 2d6+: a number, a dice term or \"(\" at 5"},
        {{"roll", "4d6kh0"}, "roll: 4d6kh0: a number from 1 to 32767 after \"kh\" at 6"},
        {{"roll", "0d6"}, "roll: 0d6: a number of dice from 1 to 32767 at 1"},
        {{"roll", "32768d6"}, "roll: 32768d6: a number of dice from 1 to 32767 at 1"},
        {{"roll", "99999999999999999999d6"}, "a number of dice from 1 to 32767 at 1"},
        {{"roll", "3d6", "1d6/0"}, "roll: 1d6/0: a division by zero"},
        {{"roll", "1000x1000d6+1d6"}, "more than 1000000 dice in one expression"},
        {{"roll", "--stats", "3x1d6"}, "--stats is for one expression without a repetition"},
        {{"roll", "--stats", "1d6", "2d6"}, "--stats takes one expression and no others"},
        {{"roll", "--count", "32768"}, "too many dice: 32768 (a roll has at most 32767 dice)"},
        {{"roll", "--seed", "-1"}, "--seed: -1 is not between 0 and 4294967295"},
        {{"roll", "--sides", "6", "2d6"}, "not both"},
        {{"roll", "--bogus"}, "unknown option '--bogus' (see 'arvendo-cli roll --help')"},
        {{"levels"}, "levels: missing argument"},
        {{"casters", "extra"}, "unexpected argument 'extra'"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"spells", "Nobody"}, "unknown caster 'Nobody' (casters: Wizard, Priest, Druid)"},
        {{"spells", "Wizard", "--level", "9th Level"}, "unknown level '9th Level'"},
        {{"spells", "Wizard", "--school", "Cooking"}, "unknown school 'Cooking' for caster Wizard"},
        {{"spell", "Wizard", "No Such Spell"}, "no spell 'No Such Spell' for caster Wizard"},
        {{"spell", "Wizard", "../../arvendo", "--level", "1st Level"}, "no spell '../../arvendo'"},
        {{"crit", "--weapon", "Laser"}, "unknown weapon 'Laser' (see 'arvendo-cli weapons')"},
        {{"crit", "--thac0", "1"}, "--thac0: Please enter an integer between 2 and 20."},
        {{"crit", "--ac", "soft"}, "--ac: Please enter an integer."},
        {{"crit", "--bonus-damage", "26"},
         "--bonus-damage: Please enter an integer between 0 and 25."},
        {{"crit", "--roll", "21"}, "--roll: Please enter an integer between 1 and 20."},
        {{"crit", "--roll", "0"}, "--roll: Please enter an integer between 1 and 20."},
        {{"crit", "--target-size", "X"}, "--target-size: unknown choice 'X' (one of: T, S, M"},
        {{"crit", "--location", "Tail"}, "--location: unknown choice 'Tail'"},
        {{"crit", "--seed"}, "option '--seed' needs a value"},
        {{"book", "add", "a/b", "Wizard", "Global", "Glimmer Mote"},
         "book: \"a/b\" cannot be the name of a spell book"},
        {{"book", "show", ".."}, "cannot be the name of a spell book"},
        {{"book", "show", "Nobody"}, "no book 'Nobody' (see 'arvendo-cli book list')"},
        {{"book", "export", "Elandra"}, "book export: give one of --rtf and --html"},
        {{"book", "export", "Elandra", "--rtf", "--out", "/nonexistent/folder"}, "--out: "},
        {{"book", "remove", "Elandra", "Wizard", "1st Level", "Fireball"},
         "the book 'Elandra' has no spell 'Fireball'"},
        {{"book", "add", "Elandra", "Wizard", "Global", "Fireball"}, "no spell 'Fireball'"},
        {{"book", "burn"}, "book: unknown subcommand 'burn'"},
        {{"search", "Nobody"}, "unknown caster 'Nobody'"},
        {{"search", "Wizard", "--level", "9th Level"},
         "unknown level '9th Level' for caster Wizard"},
        {{"search", "Wizard", "--school", "Cooking"}, "unknown school 'Cooking' for caster Wizard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
        ExpectOneErrorLine(Run(c.args), c.message);
    }
    // RunCli is called directly because Run would put the sample's folder in front as a second
    // --data.
    ExpectOneErrorLine(RunCli({"--data", m_tree.root() + "/nowhere", "casters"}, Home()),
                       "the data folder \"" + m_tree.root() + "/nowhere\" does not exist");
    ExpectOneErrorLine(RunCli({}, Home()), "no command given");
}

TEST_F(CliTest, ValuesInErrorsAreEchoedOnOneLineWithTheirControlsShown) {
    // Longer than the program is willing to echo: the case that uses it expects the first 200
    // characters and an ellipsis.
    const std::string x300(300, 'x');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"frobnicate\nrm -rf ~"}, "unknown command 'frobnicate\\nrm -rf ~'"},
        {{"help", "\x1b[2J"}, "unknown command '\\x1b[2J'"},
        {{"casters", "extra\r"}, "unexpected argument 'extra\\r'"},
        {{"roll", "--\x1b]0;owned\x07"}, "unknown option '--\\x1b]0;owned\\x07'"},
        {{"roll", "-\t"}, "unknown option '-\\t'"},
        {{"roll", "--count\n=2"}, "unknown option '--count\\n'"},
        {{"roll", "--seed", "1\n2"}, "--seed: '1\\n2' is not an integer"},
        {{"roll", "2d\x1b[31m"}, "roll: 2d\\x1b[31m: a number of sides"},
        {{"roll", x300}, "roll: " + std::string(200, 'x') + "…: a number, a dice term"},
        {{"crit", "--target-size", "\xC2\x9B"}, "--target-size: unknown choice '\\u009b'"},
        {{"crit", "--weapon", "Laser\n"}, "unknown weapon 'Laser\\n'"},
        {{"spells", "Wiz\nard"}, "unknown caster 'Wiz\\nard'"},
        {{"spells", "Wizard", "--level", "\x1b"}, "unknown level '\\x1b' for caster Wizard"},
        {{"spells", "Wizard", "--school", "\x1b"}, "unknown school '\\x1b' for caster Wizard"},
        {{"spell", "Wizard", "a\rb"}, "no spell 'a\\rb' for caster Wizard"},
        {{"search", "Wizard", "--level", "\n"}, "unknown level '\\n' for caster Wizard"},
        {{"book", "show", "x\ty"}, "no book 'x\\ty'"},
        {{"book", "show", "a/\nb"}, "book: \"a/\\nb\" cannot be the name of a spell book"},
        {{"book", "\x1b"}, "book: unknown subcommand '\\x1b'"},
        {{"book", "remove", "Elandra", "Wizard", "1st Level", "\x1b"},
         "the book 'Elandra' has no spell '\\x1b'"},
        {{"book", "export", "Elandra", "--rtf", "--out", "/no\nwhere"},
         "--out: \"/no\\nwhere\" is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = Run(c.args);
        ExpectOneErrorLine(run, c.message);
        // The fragment shows that the escaped form is there; this shows that no raw control byte
        // stands beside it anywhere else in the line.
        ExpectNoControlBytes(run.err);
    }
    const CliRun data = RunCli({"--data", m_tree.root() + "/no\x1bwhere", "casters"}, Home());
    ExpectOneErrorLine(data,
                       "the data folder \"" + m_tree.root() + "/no\\x1bwhere\" does not exist");
    ExpectNoControlBytes(data.err);
}

// Names read from the data folder go into errors and box lines the same way:
// a NUL or an escape in a book's spell name reaches the terminal as text.
TEST_F(CliTest, NamesFromTheDataShowTheirControls) {
    // The length is given because the name contains a NUL, at which a plain C string would end:
    // four letters, the NUL, the escape byte and "[2J" make nine bytes.
    Write(Data() + "/SpellBook/Hostile.bk",
          WriteBookArchive({{"Wizard", "1st Level", {std::string("Gone\0\x1b[2J", 9)}}}));
    const CliRun run = Run({"book", "export", "Hostile", "--html", "--out", m_tree.root()});
    EXPECT_EQ(run.exitCode, 2);
    // Searched for instead of compared whole, because the export can add lines of its own, such as
    // its count of errors.
    EXPECT_NE(run.err.find("arvendo-cli: --Errore!!: Impossibile leggere "
                           "l'incantesimoGone\\0\\x1b[2J\n"),
              std::string::npos)
        << run.err;
    ExpectNoControlBytes(run.err);
}

TEST_F(CliTest, MissingDataFilesEndWithTheirBox) {
    // The files are removed one after the other, since each is missed by other commands: the
    // weapon table by crit and weapons, the configuration by casters. The loss of either ends the
    // command with exit code 2.
    fs::remove(Data() + "/Weapon.cfg");
    ExpectOneErrorLine(Run({"crit"}),
                       "arvendo-cli: ERROR: File Weapon.cfg not found!!!! Program non complete!");
    ExpectOneErrorLine(Run({"weapons"}), "File Weapon.cfg not found");
    fs::remove(Data() + "/arvendo.cfg");
    ExpectOneErrorLine(Run({"casters"}),
                       "arvendo-cli: ERROR!!: Errore Applicazione: file di configurazione non "
                       "trovato. Impossibile continuare.");
    // Rolling needs no data folder.
    EXPECT_EQ(
        RunCli({"--data", m_tree.root() + "/nowhere", "roll", "--seed", "1"}, Home()).exitCode, 0);
}

TEST_F(CliTest, ListsTheWeapons) {
    const CliRun run = Run({"weapons"});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Weapon ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Awl pike ", 0), 0u);
    // Aligned: every row puts its size in the same column.
    const std::size_t sizeColumn = lines[0].find("Size");
    // The heading gives the column. A row that was shifted would show the padding between two
    // columns there, which is a space.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i][sizeColumn], ' ') << lines[i];
    const json doc = RunJson({"weapons"});
    EXPECT_EQ(doc["weapons"][0]["name"], "Awl pike");
    EXPECT_EQ(doc["weapons"][0]["type"], "P");
}

TEST_F(CliTest, HelpForEveryCommand) {
    const CliRun help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"roll", "crit", "weapons", "casters", "levels", "schools", "spells",
                                "spell", "search", "book", "day"}) {
        // The space behind the name matters: without it, "spell" would also be found in the line
        // for "spells".
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        const CliRun own = Run({command, "--help"});
        EXPECT_EQ(own.exitCode, 0);
        EXPECT_EQ(own.out.rfind(std::string("Usage: arvendo-cli ") + command, 0), 0u) << own.out;
        // Both ways of asking for a command's help have to print the same text.
        EXPECT_EQ(Run({"help", command}).out, own.out);
    }
    // The version, then the copyright and the licence.
    const std::string version = Run({"--version"}).out;
    // The version macro is a string literal, so the compiler joins it with the texts on either
    // side. The newline behind it keeps a longer version number from matching.
    EXPECT_EQ(version.rfind("arvendo-cli " ARVENDO_VERSION "\n", 0), 0u) << version;
    EXPECT_NE(version.find("\nCopyright (C) "), std::string::npos) << version;
    EXPECT_NE(version.find("\nLicense GPL-3.0-or-later"), std::string::npos) << version;
    // The option is honoured behind a subcommand too: the version is printed instead of the list
    // of books.
    EXPECT_EQ(Run({"book", "list", "--version"}).out, version);
}

TEST_F(CliTest, ShowsTheBooks) {
    EXPECT_EQ(Run({"book", "list"}).out, "Elandra\nThornwick\n");
    EXPECT_EQ(RunJson({"book", "list"})["books"], json({"Elandra", "Thornwick"}));
    const std::vector<std::string> lines = Lines(Run({"book", "show", "Elandra"}).out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Wizard / 1st Level");
    EXPECT_EQ(lines[1], "  Glimmer Mote");
    const json book = RunJson({"book", "show", "Elandra"});
    // Groups keep the order of the book, and each names its caster and level next to its spells.
    // The inner list of three names is not made of pairs, so it becomes an array.
    EXPECT_EQ(book["groups"][0],
              json({{"caster", "Wizard"},
                    {"level", "1st Level"},
                    {"spells", {"Glimmer Mote", "Quiet Footfall", "Whispering Lantern"}}}));
}

TEST_F(CliTest, ChangesABookAndSavesItAtOnce) {
    // A new book; Global finds the spell's own level; names forgive case.
    const CliRun added = Run({"book", "add", "Nuovo", "wizard", "Global", "storm quill"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    // The answer shows what was stored and not what was typed: the caster and the spell in their
    // proper spelling, and the level the spell was found under in place of Global.
    EXPECT_EQ(added.out, "Added to Nuovo: Wizard / 3rd Level / Storm Quill\n");
    // A success is silent on stderr; --verbose shows the book's notes.
    EXPECT_EQ(added.err, "");
    ASSERT_TRUE(fs::exists(Data() + "/SpellBook/Nuovo.bk"));
    // RunJson compares stderr exactly, so the note about the saved file has to be the only line
    // there.
    const json second =
        RunJson({"--verbose", "book", "add", "Nuovo", "Wizard", "1st Level", "Ember Veil"},
                "arvendo-cli: File Nuovo correttamente salvato!\n");
    EXPECT_EQ(second["outcome"], "new group");

    // Adding a spell twice is not a failure: the exit code is 0 and stdout says that it is already
    // there. The notice on stderr appears with --verbose only.
    const CliRun again = Run({"book", "add", "Nuovo", "Wizard", "3rd Level", "Storm Quill"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "Already in Nuovo: Wizard / 3rd Level / Storm Quill\n");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(Run({"book", "add", "Nuovo", "Wizard", "3rd Level", "Storm Quill", "--verbose"}).err,
              "arvendo-cli: AVVISO: Incantesimo gi\u00e1 presente\n");
    // Levels of one caster stand in ascending order.
    EXPECT_EQ(Run({"book", "show", "Nuovo"}).out,
              "Wizard / 1st Level\n  Ember Veil\nWizard / 3rd Level\n  Storm Quill\n");

    const CliRun removed = Run({"book", "remove", "Nuovo", "Wizard", "3rd Level", "Storm Quill"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    // The level's group goes away with its last spell, so no empty heading is left in the list.
    EXPECT_EQ(Run({"book", "show", "Nuovo"}).out, "Wizard / 1st Level\n  Ember Veil\n");
    EXPECT_EQ(Run({"book", "list"}).out, "Elandra\nNuovo\nThornwick\n");
    // A book is found by its name in any case.
    EXPECT_EQ(Run({"book", "show", "nuovo"}).out, "Wizard / 1st Level\n  Ember Veil\n");
}

// Showing or changing a damaged book writes nothing: no copy, no change.
TEST_F(CliTest, ADamagedBookIsOnlyRead) {
    const std::string book = Data() + "/SpellBook/Torn.bk";
    // The length is given because the second byte is zero. The content is no readable book, which
    // is what the commands below should run into.
    const std::string torn("\x01\x00\xff\xff", 4);
    Write(book, torn);
    const std::string box =
        "arvendo-cli: Errore!: The spell book file \"SpellBook/Torn.bk\" cannot be read: ";
    // The show command is listed twice, so the second one meets the file as the first one left it.
    // Adding and exporting follow, and all four end with exit code 2 and the same message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"book", "show", "Torn"},
          std::vector<std::string>{"book", "show", "Torn"},
          std::vector<std::string>{"book", "add", "Torn", "Wizard", "Global", "Ember Veil"},
          std::vector<std::string>{"book", "export", "Torn", "--html"}}) {
        SCOPED_TRACE(args[1]);
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind(box, 0), 0u) << run.err;
        // The message announces a copy for the time the book is saved. None of these commands
        // saves, so the checks after the loop find no copy and the old bytes still in place.
        EXPECT_NE(run.err.find("The book opens empty; the file will be kept as "
                               "\"SpellBook/Torn.bk.bak\" when the book is saved.\n"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(fs::exists(book + ".bak"));
    std::ifstream in(book, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), torn);
}

// A pipe or a device named like a book is no book: not listed, and never
// replaced by a save.
TEST_F(CliTest, PipesAndDevicesAreNoBooks) {
    // Opening a named pipe for reading can wait forever for a writer, so the program has to look
    // at the file's type first. If it did not, this test would hang instead of failing.
    ASSERT_EQ(mkfifo((Data() + "/SpellBook/Pipe.bk").c_str(), 0644), 0);
    // Read as a book, this one would deliver zero bytes without end.
    fs::create_symlink("/dev/zero", Data() + "/SpellBook/Zero.bk");
    EXPECT_EQ(Run({"book", "list"}).out, "Elandra\nThornwick\n");
    const struct {
        const char* name;
        const char* kind;
        fs::file_type type;
    } cases[] = {{"Pipe", "a named pipe", fs::file_type::fifo},
                 {"Zero", "a character device", fs::file_type::character}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOneErrorLine(Run({"book", "show", c.name}), std::string("no book '") + c.name + "'");
        ExpectOneErrorLine(Run({"book", "add", c.name, "Wizard", "Global", "Ember Veil"}),
                           std::string("arvendo-cli: Errore!: The spell book \"") + c.name +
                               "\" could not be saved to \"SpellBook/" + c.name + ".bk\": it is " +
                               c.kind + ", not a regular file.");
        // Status follows the link, so for Zero it reports the device behind it. The link itself is
        // checked after the loop, since a save that replaced it with a regular file would lose it.
        EXPECT_EQ(fs::status(Data() + "/SpellBook/" + c.name + ".bk").type(), c.type);
    }
    EXPECT_EQ(fs::read_symlink(Data() + "/SpellBook/Zero.bk"), "/dev/zero");
}

// "caster/level: spell, spell; ..." for a readable failure.
std::string GroupsText(const std::vector<CGroupSpell>& groups) {
    // Two spells of one level give "Wizard/1st Level: Chill Breath Ember Veil; ". The text follows
    // the order of the groups and of their spells, so comparing two such texts compares the order
    // as well.
    std::string text;
    for (const CGroupSpell& g : groups) {
        text += g.m_strCaster + "/" + g.m_strLevel + ":";
        for (std::string_view s : g.m_aSpells) text += " " + std::string(s);
        text += "; ";
    }
    return text;
}

// Two programs change one book at the same instant: each holds the book's
// lock from its read to its save, so neither change is lost, whichever comes
// first, and neither save disturbs the other's temporary file. The rounds
// alternate between a book that exists and one that does not yet, and every
// other new book is named in two spellings that open one file.
TEST_F(CliTest, TwoAddsAtOnceBothLand) {
    constexpr int kRounds = 200;
    const CGroupSpell kStoneEar{"Wizard", "2nd Level", {"Stone Ear"}};
    const std::string books = Data() + "/SpellBook";
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = "Race" + std::to_string(round);
        // Odd rounds start from a book that already holds one spell, even rounds from none. Of the
        // even ones, rounds 0, 4, 8 and so on use a second spelling, such as race4 for Race4, and
        // the others use the same name twice.
        const bool exists = round % 2 == 1;
        const std::string other = !exists && round % 4 == 0 ? "race" + std::to_string(round) : name;
        if (exists) Write(books + "/" + name + ".bk", WriteBookArchive({kStoneEar}));
        // Holds both threads until each has arrived, so the two programs start as close together
        // as possible. A latch cannot be used again, so every round makes a new one.
        std::latch start(2);
        // Each thread writes its own result, and the results are read after both joins, so they
        // need no lock.
        CliRun first, second;
        std::thread a([&] {
            start.arrive_and_wait();
            first = Run({"book", "add", name, "Wizard", "1st Level", "Chill Breath"});
        });
        std::thread b([&] {
            start.arrive_and_wait();
            second = Run({"book", "add", other, "Wizard", "1st Level", "Ember Veil"});
        });
        // Both threads are joined before the first ASSERT. An ASSERT returns from the test, and
        // destroying a thread that is still joinable would end the whole process.
        a.join();
        b.join();
        ASSERT_EQ(first.exitCode, 0) << "round " << round << ": " << first.err;
        ASSERT_EQ(second.exitCode, 0) << "round " << round << ": " << second.err;
        // Either spelling may have made the file; there is one.
        std::vector<fs::path> made;
        // The name is compared without regard to case because either program may have been the one
        // that made the file, under its own spelling. Two files would mean that each had worked on
        // its own book.
        for (const fs::directory_entry& e : fs::directory_iterator(books))
            if (EqualNoCase(e.path().filename().string(), name + ".bk")) made.push_back(e.path());
        ASSERT_EQ(made.size(), 1u) << "round " << round;
        std::ifstream in(made[0], std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<CGroupSpell> groups;
        std::string why;
        ASSERT_TRUE(ReadBookArchive(bytes, groups, why)) << "round " << round << ": " << why;
        // The expected order is the same whichever program came first: spells of a level in
        // alphabetical order, and the 1st Level group before the 2nd.
        std::vector<CGroupSpell> both{{"Wizard", "1st Level", {"Chill Breath", "Ember Veil"}}};
        if (exists) both.push_back(kStoneEar);
        ASSERT_EQ(GroupsText(groups), GroupsText(both)) << "round " << round;
    }
    // One file per book, and no temporary left behind.
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(books))
        if (!e.is_directory()) files.push_back(e.path().filename().string());
    // One book for each of the 200 rounds, with Elandra and Thornwick from the sample, 202 files
    // in all. Anything left beside them, a temporary file for example, raises the count or fails
    // the check of the endings below.
    EXPECT_EQ(files.size(), kRounds + 2u);  // and the sample's two books
    for (const std::string& f : files)
        EXPECT_TRUE(f.size() > 3 && f.compare(f.size() - 3, 3, ".bk") == 0) << f;
}

TEST_F(CliTest, ExportsABook) {
    const std::string out = m_tree.root() + "/out";
    fs::create_directories(out);
    const json doc = RunJson({"book", "export", "Elandra", "--html", "--out", out});
    // The same export again, over the files the first one made: it succeeds, and --verbose shows
    // the note of success on stderr.
    EXPECT_EQ(Run({"--verbose", "book", "export", "Elandra", "--html", "--out", out}).err,
              "arvendo-cli: Book: Creazione book effettuata con successo !!\n");
    // One document for each caster in the book, wizard first, listed with the full path of the
    // folder that was asked for.
    EXPECT_EQ(doc["documents"], json({out + "/Elandra's WizardSpellbook.html",
                                      out + "/Elandra's PriestSpellbook.html"}));
    EXPECT_EQ(doc["errors"], 0);
    std::ifstream html(out + "/Elandra's WizardSpellbook.html");
    const std::string text((std::istreambuf_iterator<char>(html)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("<html>", 0), 0u);
    EXPECT_NE(text.find("<B>Glimmer Mote</B>"), std::string::npos);
    // With --out, nothing is written beside the book.
    EXPECT_FALSE(fs::exists(Data() + "/SpellBook/Elandra's WizardSpellbook.html"));

    // Without --out beside the books; a spell gone from the library is an error.
    fs::remove(Data() + "/Priest/1st Level/Mend the Cut.txt");
    // A missing spell does not stop the export. Both documents are written and listed, and the
    // loss shows in the messages and in exit code 2.
    const CliRun rtf = Run({"book", "export", "Elandra", "--rtf"});
    EXPECT_EQ(rtf.exitCode, 2);
    EXPECT_EQ(Lines(rtf.out).size(), 2u);
    EXPECT_TRUE(fs::exists(Data() + "/SpellBook/Elandra's PriestSpellbook.rtf"));
    EXPECT_NE(
        rtf.err.find("arvendo-cli: --Errore!!: Impossibile leggere l'incantesimoMend the Cut\n"),
        std::string::npos)
        << rtf.err;
    EXPECT_NE(rtf.err.find("arvendo-cli: Creazione BOOK: Creato libro incontesimi; Riscontrati 1 "
                           "errori!!\n"),
              std::string::npos)
        << rtf.err;
}

TEST_F(CliTest, SearchesAsTheEngine) {
    // The spells command lists the same school in alphabetical order, with Feverward first. The
    // search keeps the order in which it finds them, so the two outputs should not be expected to
    // match.
    EXPECT_EQ(Run({"search", "Priest", "--school", "Healing"}).out, "Mend the Cut\nFeverward\n");
    EXPECT_EQ(Run({"search", "Wizard", "--range", "30>"}).out,
              "Glass Cage\nHall of Echoes\n");  // 60 yards, and 5 ft. as text

    // The options as typed, beside the criteria they should turn into. The criteria are run
    // through RunSearch in this process and the result is compared with the program's.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> levels, schools;  // empty: all
        bool reversible;
        std::string text;
        // The order of the conditions is range, components, duration, casting time, area of effect
        // and saving throw, as the two cases that fill them show.
        std::array<std::string, SearchCriteria::kFieldCount> fields;
    };
    const std::array<std::string, SearchCriteria::kFieldCount> none{};
    // Levels and schools are typed in another order than the one expected, and one school in lower
    // case: the program has to bring them into the order of its own lists.
    const Case cases[] = {
        {{"Wizard", "--level", "2nd Level", "--level", "1st Level"},
         {"1st Level", "2nd Level"},
         {},
         false,
         "",
         none},
        {{"Priest", "--school", "healing", "--school", "Plant"},
         {},
         {"Plant", "Healing"},
         false,
         "",
         none},
        {{"Priest", "--reversible"}, {}, {}, true, "", none},
        {{"Wizard", "--text", "light"}, {}, {}, false, "light", none},
        {{"Wizard", "--duration", "round;turn", "--component", "v+s"},
         {},
         {},
         false,
         "",
         {"", "v+s", "round;turn", "", "", ""}},
        {{"Druid", "--area", "yard", "--save", "none", "--casting-time", "1<", "--range",
          "touch?0"},
         {},
         {},
         false,
         "",
         {"touch?0", "", "", "1<", "yard", "none"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"search"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Run first, while the working directory is still the old one; the calls below read the
        // data folder through relative names.
        const json doc = RunJson(args);
        SCOPED_TRACE(doc.dump());

        InFolder here(Data());
        ScriptedPrompter prompter;
        // An empty profile held in memory, so no switch of schools comes in from outside.
        MemoryProfile profile;
        std::vector<std::string> casters;
        CasterSchoolTable table;
        ASSERT_TRUE(CCasterConfigFile(prompter).LoadCasters(casters, table, profile));
        SearchCriteria criteria;
        criteria.caster = c.args.front();
        // Without --level the search covers every level, and the levels are the folders below the
        // caster's own.
        for (const DirEntry& e : ListDirectory(criteria.caster))
            if (e.isDirectory) criteria.levels.push_back(e.name);
        if (!c.levels.empty()) criteria.levels = c.levels;
        const int row = EffectiveRow(criteria.caster, casters, profile);
        // A copy, since the list is used both as the default choice and as the order for the
        // chosen schools.
        const std::vector<std::string> all = *table.GroupAt(row, 0);
        criteria.schools = all;
        if (!c.schools.empty()) {
            criteria.schools.clear();
            for (const std::string& s : all)  // in the list's order
                if (std::find(c.schools.begin(), c.schools.end(), s) != c.schools.end())
                    criteria.schools.push_back(s);
        }
        // Decided by the count: the chosen schools are picked out of the full list, so equal sizes
        // mean that none was left out.
        criteria.allSchools = criteria.schools.size() == all.size();
        criteria.onlyReversible = c.reversible;
        criteria.globalString = c.text;
        criteria.fieldConditions = c.fields;
        // Collects the titles in the order the search reports them, which is compared with the
        // program's order below.
        struct Sink : ISearchSink {
            void AddFound(const std::string& t) override { found.push_back(t); }
            std::vector<std::string> found;
        } sink;
        ASSERT_TRUE(RunSearch(criteria, casters, table, profile, prompter, sink));
        EXPECT_EQ(doc["spells"], json(sink.found));
        EXPECT_EQ(doc["count"], sink.found.size());
        EXPECT_EQ(doc["levels"], json(criteria.levels));
        EXPECT_EQ(doc["schools"], json(criteria.schools));
    }
}

// Messages and help in the language asked for, by --lang, the window
// program's choice in the profile, or neither (the test's C locale: the
// original texts); what the program writes stays the same bytes.
TEST_F(CliTest, SpeaksTheLanguageAskedFor) {
    // Puts the spell into the book first, so that every later run of the same command changes
    // nothing and prints the notice that it is already there. That notice is what the languages
    // are compared by.
    ASSERT_EQ(Run({"book", "add", "Nuovo", "Wizard", "3rd Level", "Storm Quill"}).exitCode, 0);
    const std::vector<std::string> again{"--verbose", "book",      "add",        "Nuovo",
                                         "Wizard",    "3rd Level", "Storm Quill"};
    // Options go in front of the command, so the language is inserted at the start of a copy of
    // the arguments.
    auto with = [&again](std::vector<std::string> first) {
        first.insert(first.end(), again.begin(), again.end());
        return first;
    };
    EXPECT_EQ(Run(with({"--lang", "en"})).err, "arvendo-cli: WARNING: Spell already in the book\n");
    // The Italian and the original text differ in one accent, à against á, so a mix-up of the two
    // would show here.
    EXPECT_EQ(Run(with({"--lang=it"})).err, "arvendo-cli: AVVISO: Incantesimo gi\u00e0 presente\n");
    EXPECT_EQ(Run(with({"--lang", "original"})).err,
              "arvendo-cli: AVVISO: Incantesimo gi\u00e1 presente\n");
    EXPECT_EQ(Run(again).err, "arvendo-cli: AVVISO: Incantesimo gi\u00e1 presente\n");
    // The results themselves are not translated.
    EXPECT_EQ(Run(with({"--lang", "it"})).out,
              "Already in Nuovo: Wizard / 3rd Level / Storm Quill\n");

    Write(Home() + "/config/Dravik/arvendo.conf", "[Interface]\nLanguage=en\n");
    EXPECT_EQ(Run(again).err, "arvendo-cli: WARNING: Spell already in the book\n");
    // The command line wins over the language chosen in the profile.
    EXPECT_EQ(Run(with({"--lang", "original"})).err,
              "arvendo-cli: AVVISO: Incantesimo gi\u00e1 presente\n");

    EXPECT_EQ(Run({"--lang", "it", "--help"}).out.rfind("Uso: arvendo-cli", 0), 0u);
    // The note --verbose prints is quoted as it reads in the language shown.
    const std::string english = Run({"--lang", "en", "--help"}).out;
    EXPECT_NE(english.find("(\"File ... saved.\")"), std::string::npos) << english;
    EXPECT_EQ(english.find("correttamente"), std::string::npos) << english;
    EXPECT_EQ(Run({"--lang", "it", "roll", "--help"}).out.rfind("Uso: arvendo-cli roll", 0), 0u);
    ExpectOneErrorLine(Run({"--lang", "it", "nocommand"}), "comando sconosciuto 'nocommand'");
    ExpectOneErrorLine(Run({"--lang", "de", "casters"}), "--lang takes en, it or original");
    // The word is refused on the command line like an unknown language. To follow the profile or
    // the locale, leave the option out.
    ExpectOneErrorLine(Run({"--lang", "system", "casters"}), "--lang takes en, it or original");
}

TEST_F(CliTest, ExportsAreTheSameBytesInEveryLanguage) {
    // Holds the bytes of each document as the first language wrote them, by file name.
    std::map<std::string, std::string> first;
    for (const char* lang : {"original", "en", "it"}) {
        const std::string out = m_tree.root() + "/out-" + lang;
        fs::create_directories(out);
        for (const char* format : {"--rtf", "--html"})
            ASSERT_EQ(
                Run({"--lang", lang, "book", "export", "Elandra", format, "--out", out}).exitCode,
                0);
        for (const auto& entry : fs::directory_iterator(out)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            const std::string name = entry.path().filename().string();
            // For a new name emplace stores the bytes and reports true, so there is nothing to
            // compare yet. For a known name it leaves the stored bytes alone and reports false,
            // and the new ones are compared with them.
            if (first.emplace(name, bytes).second) continue;
            EXPECT_EQ(bytes, first[name]) << name << " differs under --lang " << lang;
        }
    }
    // Two casters in two formats. A file name that changed with the language would add entries
    // here instead of being compared.
    EXPECT_EQ(first.size(), 4u);
}

TEST_F(CliTest, ImportsAListAndExportsTheLibrary) {
    const std::string list = SourceDir() + "/tests/library/lists/srd.json";
    const std::string cfg = Data() + "/arvendo.cfg";
    // The size is enough to notice an added caster or school, which is what an import would write
    // into this file.
    const auto cfgBefore = fs::file_size(cfg);

    // The plan, and nothing written.
    const CliRun plan = Run({"import", list, "--caster", "Druid", "--dry-run"});
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    // Schools the caster does not have are reported by the dry run as well, one line for each
    // school and not for each spell.
    EXPECT_EQ(Lines(plan.err).size(), 2u) << "the two schools Druid lacks";
    EXPECT_EQ(Lines(plan.out).front(), "Format: 5e SRD list");
    EXPECT_EQ(Lines(plan.out).at(1), "Files to write: 4 (4 new, 0 overwritten), 0 skipped");
    EXPECT_EQ(fs::file_size(cfg), cfgBefore);
    EXPECT_FALSE(fs::exists(Data() + "/Druid/Level 4"));

    // Four files for Druid, as the plan said, and three for Bard. The first caster is typed in
    // lower case and still lands in the existing folder; Bard is unknown to the sample and is
    // added to the configuration.
    const json done = RunJson({"import", list, "--caster", "druid", "--caster", "Bard"},
                              "arvendo-cli: caster Druid has no school \"Transmutation\" in "
                              "arvendo.cfg: its spells are written and list under Global\n"
                              "arvendo-cli: caster Druid has no school \"Conjuration\" in "
                              "arvendo.cfg: its spells are written and list under Global\n");
    EXPECT_EQ(done["written"], 7);
    EXPECT_EQ(done["newCasters"][0]["name"], "Bard");
    EXPECT_TRUE(fs::exists(Data() + "/Druid/Level 4/Tidecaller.txt"));
    EXPECT_EQ(Lines(Run({"spells", "Bard"}).out),
              (std::vector<std::string>{"Echo of Names", "Mend the Lute", "Quiet Steps"}));
    // Again: every file exists and is skipped.
    const CliRun again = Run({"import", list, "--caster", "Bard"});
    EXPECT_EQ(again.exitCode, 0);
    // The files from the run before are left as they are by default, and a run that writes nothing
    // still ends with exit code 0.
    EXPECT_EQ(again.out, "Read as 5e SRD list: 0 written, 0 overwritten, 3 skipped\n");

    ExpectOneErrorLine(Run({"import", list, "--format", "xml"}),
                       "import: --format 'xml' is not one of auto, srd, open5e, csv, arvendo");
    ExpectOneErrorLine(Run({"import", list, "--on-conflict", "merge"}),
                       "is not one of skip, overwrite, rename");
    Write(m_tree.root() + "/bad.csv", "name,level,casters\r\nGood,1,Bard\r\nBad,x,Bard\r\n");
    const CliRun bad = Run({"import", m_tree.root() + "/bad.csv", "--strict"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("record 2 (\"Bad\"), line 3: the level \"x\""), std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("nothing imported: 1 records cannot be used"), std::string::npos);
    // With --strict a single bad record stops the whole import, so the good one before it is not
    // written either.
    EXPECT_FALSE(fs::exists(Data() + "/Bard/Level 1/Good.txt"));
    // A dry run says so too, strict or not.
    EXPECT_EQ(Run({"import", m_tree.root() + "/bad.csv", "--dry-run"}).exitCode, 2);
    EXPECT_FALSE(fs::exists(Data() + "/Bard/Level 1/Good.txt"));

    // The pages of one list, in one import.
    const std::string pages = SourceDir() + "/tests/library/lists/open5e-v2-";
    // Two files on one command line are read as one list, and the counts and the new caster are
    // reported once for both.
    const CliRun paged =
        Run({"import", pages + "1.json", pages + "2.json", "--caster", "Sorcerer"});
    EXPECT_EQ(paged.exitCode, 0) << paged.err;
    EXPECT_EQ(paged.out,
              "Read as Open5e list: 3 written, 0 overwritten, 0 skipped; caster "
              "Sorcerer added\n");
    EXPECT_TRUE(fs::exists(Data() + "/Sorcerer/Level 4/Tidecaller.txt")) << "from the second page";

    // The export, imported into an empty folder, gives the same files.
    const std::string out = m_tree.root() + "/library.json";
    EXPECT_EQ(Run({"library", "export", "Bard", "--out", out}).exitCode, 0);
    const std::string empty = m_tree.root() + "/empty";
    fs::create_directories(empty);
    // The target folder has no configuration file. The import has to make do without one and add
    // the caster, so this checks that a library can be started from an export.
    const CliRun back = RunCli({"--data", empty, "import", out}, Home());
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out,
              "Read as Arvendo export: 3 written, 0 overwritten, 0 skipped; caster Bard added\n");
    for (const char* f :
         {"Cantrips/Mend the Lute.txt", "Level 1/Quiet Steps.txt", "Level 3/Echo of Names.txt"}) {
        std::ifstream a(Data() + "/Bard/" + f, std::ios::binary),
            b(empty + "/Bard/" + f, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
                  std::string(std::istreambuf_iterator<char>(b), {}))
            << f;
    }
    const CliRun csv = Run({"library", "export", "Bard", "--csv"});
    // The line ends with a carriage return because the CSV uses CRLF and Lines takes off the
    // newline alone.
    EXPECT_EQ(Lines(csv.out).front(),
              "name,casters,level,school,range,components,duration,casting time,area of effect,"
              "saving throw,reversible,description\r");
    ExpectOneErrorLine(Run({"library", "export", "Nobody"}), "no caster Nobody in arvendo.cfg");
}

namespace {

TEST_F(CliTest, FindsAcrossTheLibraryBestFirst) {
    const json found = RunJson({"find", "stone"});
    ASSERT_GE(found["spells"].size(), 2u);
    EXPECT_EQ(found["spells"][0]["name"], "Stone Ear");
    EXPECT_EQ(found["spells"][0]["match"], "name-prefix");
    EXPECT_EQ(found["spells"][0]["caster"], "Wizard");
    EXPECT_EQ(found["spells"][0]["school"], "Divination");

    // A typo in the name, the words of two operands, the filters and the limit.
    EXPECT_EQ(Run({"find", "glimer"}).out.rfind("Glimmer Mote  ", 0), 0u);
    // Two operands and one quoted operand with a space have to give the same search.
    EXPECT_EQ(Run({"find", "glimmer", "mote"}).out, Run({"find", "glimmer mote"}).out);
    const json level2 = RunJson({"find", "--caster", "priest", "--level", "2", "--limit", "1"});
    ASSERT_EQ(level2["spells"].size(), 1u);
    // The total counts all matches before the limit, while the list holds the one that was let
    // through.
    EXPECT_EQ(level2["total"], 6);
    // The note goes to stderr, so the output stays a plain list. With --json it is left out, since
    // RunJson above accepts nothing on stderr; the total in the document tells the same.
    EXPECT_EQ(Run({"find", "--caster", "priest", "--level", "2", "--limit", "1"}).err,
              "1 of 6 spells shown (--limit N shows more)\n");
    EXPECT_EQ(level2["spells"][0]["level"], "2nd Level");
    EXPECT_EQ(RunJson({"find", "--school", "necromancy", "--caster", "Wizard"})["total"], 3);

    ExpectOneErrorLine(Run({"find", "?!"}), "no letter or digit");
    ExpectOneErrorLine(Run({"find", "x", "--level", "two"}), "level");
    ExpectOneErrorLine(Run({"find", "x", "--caster", "Bard"}), "Bard");
}

TEST_F(CliTest, FindSaysOnceOfAFileItCannotRead) {
    // The link leads to a file that does not exist: the folder lists the name, but opening it
    // fails.
    fs::create_symlink("Nowhere.txt", Data() + "/Wizard/1st Level/Lost.txt");
    // The limit is high enough to show every spell, so the note about a shortened list does not
    // appear and stderr holds the one about the unreadable file alone.
    const CliRun run = Run({"find", "--limit", "1000"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "note: 1 spell file could not be read and was left out\n");
    EXPECT_EQ(run.out.find("Lost"), std::string::npos);
}

}  // namespace
TEST_F(CliTest, TheDayOfABookAtTheCommandLine) {
    // Kept for the comparison at the end: whatever is done with the day, the book's own file has
    // to keep these bytes.
    const std::string bk = ReadFile(Data() + "/SpellBook/Elandra.bk");
    // A new day: every caster of the book at level 1.
    EXPECT_EQ(Run({"day", "Elandra"}).out,
              "Wizard  caster level 1, ability -, school -\n  spell level 1: 0 / 1\n"
              "Priest  caster level 1, ability -, school -\n  spell level 1: 0 / 1\n");
    // Looking at a day does not create its file.
    EXPECT_FALSE(fs::exists(Data() + "/SpellBook/Elandra.day"));
    // At level 3 with a school of its own, the wizard gets general slots and one kept for
    // Illusion, which the refusal below depends on.
    ASSERT_EQ(
        Run({"day", "slots", "Elandra", "wizard", "--level", "3", "--school", "Illusion"}).exitCode,
        0);
    const CliRun memorized =
        Run({"day", "memorize", "Elandra", "Wizard", "1st level", "glimmer mote", "--copies", "2"});
    EXPECT_EQ(memorized.exitCode, 0) << memorized.err;
    EXPECT_EQ(memorized.out, "Memorized: Wizard / 1st Level / Glimmer Mote\n");
    // Full, not in the book, a caster the book lacks: refused in one line.
    ExpectOneErrorLine(
        Run({"day", "memorize", "Elandra", "Wizard", "1st Level", "Whispering Lantern"}),
        "day: the free slot of spell level 1 is for spells of the school Illusion only");
    ExpectOneErrorLine(Run({"day", "memorize", "Elandra", "Wizard", "1st Level", "Sleep"}),
                       "has no spell 'Sleep'");
    ExpectOneErrorLine(Run({"day", "cast", "Elandra", "Druid", "1st Level", "Sleep"}),
                       "has no caster 'Druid'");
    ExpectOneErrorLine(Run({"day", "slots", "Elandra", "Wizard", "--level", "21"}), "--level");
    // Two copies are memorized and one of them is cast, so the document below shows the first as
    // cast and the second as still ready.
    EXPECT_EQ(Run({"day", "cast", "Elandra", "Wizard", "1st Level", "Glimmer Mote"}).exitCode, 0);
    ASSERT_EQ(Run({"day", "set", "save", "Elandra", "Dungeon day"}).exitCode, 0);

    json day = RunJson({"day", "show", "Elandra"});
    const json& wizard = day["casters"][0];
    EXPECT_EQ(wizard["caster"], "Wizard");
    EXPECT_EQ(wizard["school"], "Illusion");
    // The school's slot comes on top of the total: two general slots and one for Illusion. Both
    // general ones are used, which is why Whispering Lantern was refused while a slot was still
    // free.
    EXPECT_EQ(wizard["slots"][0],
              json({{"spellLevel", 1}, {"total", 2}, {"school", 1}, {"used", 2}}));
    ASSERT_EQ(wizard["memorized"].size(), 2u);
    EXPECT_TRUE(wizard["memorized"][0]["cast"]);
    EXPECT_FALSE(wizard["memorized"][1]["cast"]);
    EXPECT_EQ(day["sets"], json({"Dungeon day"}));

    ASSERT_EQ(Run({"day", "rest", "Elandra"}).exitCode, 0);
    // Resting makes the cast copy ready again and keeps it memorized.
    EXPECT_FALSE(RunJson({"day", "Elandra"})["casters"][0]["memorized"][0]["cast"]);
    ASSERT_EQ(Run({"day", "forget", "Elandra", "Wizard", "1st Level", "Glimmer Mote"}).exitCode, 0);
    ASSERT_EQ(Run({"day", "clear", "Elandra"}).exitCode, 0);
    EXPECT_TRUE(RunJson({"day", "Elandra"})["casters"][0]["memorized"].empty());
    // The set was saved before the day was cleared, and loading it brings back both copies.
    ASSERT_EQ(Run({"day", "set", "load", "Elandra", "Dungeon day"}).exitCode, 0);
    EXPECT_EQ(RunJson({"day", "Elandra"})["casters"][0]["memorized"].size(), 2u);
    ASSERT_EQ(Run({"day", "set", "delete", "Elandra", "Dungeon day"}).exitCode, 0);
    ExpectOneErrorLine(Run({"day", "set", "load", "Elandra", "Dungeon day"}), "no set");
    ExpectOneErrorLine(Run({"day", "Nobody"}), "no book 'Nobody'");
    // The book itself is never written.
    EXPECT_EQ(ReadFile(Data() + "/SpellBook/Elandra.bk"), bk);
}

TEST_F(CliTest, APreparedCasterCastsWithAHigherSlot) {
    // The row reads: at caster level 5, four slots of spell level 1, two of level 2 and one of
    // level 3. In this mode a spell is prepared once and slots are spent by casting.
    Write(Data() + "/Spells.cfg", "[Wizard]\nMode=prepared\n5=4 2 1\n");
    ASSERT_EQ(Run({"day", "slots", "Elandra", "Wizard", "--level", "5"}).exitCode, 0);
    EXPECT_EQ(Run({"day", "memorize", "Elandra", "Wizard", "1st Level", "Glimmer Mote"}).out,
              "Prepared: Wizard / 1st Level / Glimmer Mote\n");
    // Casts a spell of level 1 with the only slot of level 3, so that the second try below finds
    // none left.
    ASSERT_EQ(Run({"day", "cast", "Elandra", "Wizard", "1st Level", "Glimmer Mote", "--slot", "3"})
                  .exitCode,
              0);
    ExpectOneErrorLine(
        Run({"day", "cast", "Elandra", "Wizard", "1st Level", "Glimmer Mote", "--slot", "3"}),
        "all 1 slots of spell level 3 are spent");
    const json day = RunJson({"day", "Elandra"});
    EXPECT_EQ(day["casters"][0]["mode"], "prepared");
    EXPECT_EQ(day["casters"][0]["spent"][0]["slot"], 3);
    // A bad line of the table is told with its file and line; the rest is used.
    Write(Data() + "/Spells.cfg", "[Wizard]\nMode=prepared\n5=4 2 z\n");
    // The z stands on the third line of the table. The command reports it on stderr and still
    // succeeds.
    const CliRun bad = Run({"day", "Elandra"});
    EXPECT_EQ(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("Spells.cfg, line 3"), std::string::npos) << bad.err;
}

// Copies memorized by several programs at once all land in the day.
TEST_F(CliTest, DayChangesAtOnceAllLand) {
    // Level 20 gives the wizard five slots of spell level 1, one for each program started below.
    ASSERT_EQ(Run({"day", "slots", "Elandra", "Wizard", "--level", "20"}).exitCode, 0);
    constexpr int kAtOnce = 5;  // the level's slots
    std::latch start(kAtOnce);
    // Sized before the threads start, so the elements do not move and each thread can fill its
    // own.
    std::vector<CliRun> runs(kAtOnce);
    std::vector<std::thread> threads;
    for (int i = 0; i < kAtOnce; ++i)
        threads.emplace_back([&, i] {
            // The index is captured by value, because the loop has moved on by the time the thread
            // gets past the latch.
            start.arrive_and_wait();
            runs[static_cast<std::size_t>(i)] =
                Run({"day", "memorize", "Elandra", "Wizard", "1st Level", "Quiet Footfall"});
        });
    for (std::thread& t : threads) t.join();
    for (const CliRun& r : runs) EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(RunJson({"day", "Elandra"})["casters"][0]["memorized"].size(), std::size_t{kAtOnce});
    // A sixth copy is refused, so the five changes used up exactly the five slots.
    ExpectOneErrorLine(Run({"day", "memorize", "Elandra", "Wizard", "1st Level", "Quiet Footfall"}),
                       "all 5 slots of spell level 1 are full");
}
