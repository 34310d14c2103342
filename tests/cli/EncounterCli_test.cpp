// SPDX-License-Identifier: GPL-3.0-or-later
// arvendo-cli encounter on a copy of the sample: a fight scripted from the
// command line, the saved file after each step, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "cli/CliRunner.h"
#include "dice/RollLogEntry.h"
#include "encounter/Encounter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the command line's encounter commands against a throwaway copy of the sample data and
// checks exit codes, output and the saved fight. Each command is a separate run, so one step
// reaches the next only through the files under the data and home directories, and the order of
// calls is the script of the fight. The first test plays three rounds and reads the state back as
// JSON; the second sends refused commands and compares the saved file before and after. The last
// one compares the roll log's help and manual page with the source constants.
class EncounterCli : public testing::Test {
  protected:
    // The sample's own encounters are removed so that creating Crypt meets no saved fight, and the
    // home directory is new, so the roll log that the first test counts starts empty.
    EncounterCli() : m_tree(TempTree::Files{}, TempTree::Cwd::Stay) {
        fs::copy(SourceDir() + "/data/sample", Data(), fs::copy_options::recursive);
        fs::remove_all(Data() + "/Encounters");
        fs::create_directories(Home());
    }
    std::string Data() const { return m_tree.root() + "/data"; }
    std::string Home() const { return m_tree.root() + "/home"; }

    // The data path goes before the subcommand, so callers pass just the words after "encounter".
    // Using the same Home() each time lets later commands and the log query see earlier rolls.
    CliRun Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data", Data(), "encounter"});
        return RunCli(args, Home());
    }
    // The list must not be empty, since args[0] labels the failure. The checks are EXPECT, so a
    // failed step is reported and the script goes on.
    void Ok(std::vector<std::string> args) const {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
        EXPECT_EQ(run.err, "") << args[0];
    }
    // Output that is not JSON makes the parse throw, which fails the test at this point.
    json Show() const {
        const CliRun run = Run({"show", "Crypt", "--json"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return json::parse(run.out);
    }

    TempTree m_tree;
};

TEST_F(EncounterCli, AFightFromTheCommandLine) {
    Ok({"new", "Crypt"});
    Ok({"add", "Crypt", "Aldo", "--side", "Party", "--hp", "12"});
    Ok({"add", "Crypt", "Bria", "--side", "Party", "--hp", "8", "--mod", "-1"});
    Ok({"add", "Crypt", "Ghoul", "--side", "Undead", "--hp", "14"});
    Ok({"action", "Crypt", "Aldo", "--weapon", "Long sword", "--speed", "5"});
    // The casting time from the spell's line: "Casting Time: 4".
    Ok({"action", "Crypt", "Bria", "--spell", "Druid", "2nd Level", "Bramble Snare"});
    // Seed 3: Party 9, Undead 7.
    const CliRun round = Run({"round", "Crypt", "--seed", "3"});
    ASSERT_EQ(round.exitCode, 0) << round.err;
    EXPECT_NE(round.out.find("Initiative of Party: 1d10: [9] = 9"), std::string::npos) << round.out;
    json doc = Show();
    ASSERT_EQ(doc["combatants"].size(), 3u);
    // The lowest initiative comes first: the Ghoul has no action and keeps its side's 7, Bria gets
    // 9 - 1 + 4 = 12 and Aldo 9 + 5 = 14.
    EXPECT_EQ(doc["combatants"][0]["name"], "Ghoul");
    EXPECT_EQ(doc["combatants"][0]["initiative"], 7);
    EXPECT_EQ(doc["combatants"][1]["name"], "Bria");
    EXPECT_EQ(doc["combatants"][1]["initiative"], 9 - 1 + 4);
    EXPECT_EQ(doc["combatants"][2]["initiative"], 9 + 5);

    // "Duration: 1 round/level" read for a 4th-level caster, from round 1.
    Ok({"effect", "Crypt", "--spell", "Druid", "Global", "Bramble Snare", "--caster-level", "4",
        "--on", "ghoul"});
    Ok({"effect", "Crypt", "Bless", "--rounds", "2"});
    Ok({"next", "Crypt"});
    Ok({"damage", "Crypt", "Ghoul", "2d6+1", "--seed", "4"});  // [4, 6] + 1
    Ok({"heal", "Crypt", "Ghoul", "3"});
    doc = Show();
    // The seeded damage is 4 + 6 + 1 = 11, so 14 falls to 3 and healing brings it to 6.
    EXPECT_EQ(doc["combatants"][0]["hp"], 14 - 11 + 3);
    EXPECT_EQ(doc["combatants"][0]["acting"], true);
    ASSERT_EQ(doc["effects"].size(), 2u);
    EXPECT_EQ(doc["effects"][0]["text"], "Bramble Snare");
    // The command said "ghoul"; the combatant is matched without regard to case and stored under
    // its own spelling.
    EXPECT_EQ(doc["effects"][0]["target"], "Ghoul");
    EXPECT_EQ(doc["effects"][0]["end"], 5);

    // Round 3: Bless (rounds 1 and 2) is announced as it ends.
    Ok({"round", "Crypt", "--seed", "1"});
    const CliRun third = Run({"round", "Crypt", "--seed", "1"});
    EXPECT_NE(third.out.find("Ends now: Bless"), std::string::npos) << third.out;
    doc = Show();
    EXPECT_EQ(doc["round"], 3);
    EXPECT_EQ(doc["effects"].size(), 1u);
    // The end is the first round without the effect: 5 in round 3 leaves rounds 3 and 4.
    EXPECT_EQ(doc["effects"][0]["roundsLeft"], 2);

    // Every roll went to the roll log, as the encounter's.
    const CliRun log = RunCli({"--json", "log"}, Home());
    ASSERT_EQ(log.exitCode, 0) << log.err;
    const json entries = json::parse(log.out);
    int encounter = 0;
    for (const json& entry : entries["entries"]) encounter += entry["source"] == "encounter";
    // Two side rolls in round 1, one damage roll, then two side rolls in each of rounds 2 and 3
    // make 7. Healing by a plain 3 adds no entry.
    EXPECT_EQ(encounter, 2 + 1 + 2 + 2) << log.out;
}

TEST_F(EncounterCli, RefusalsAreOneLineAndChangeNothing) {
    Ok({"new", "Crypt"});
    Ok({"add", "Crypt", "Aldo", "--side", "Party", "--hp", "12"});
    std::ifstream in(Data() + "/Encounters/Crypt.json");
    const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Among these are a second Aldo in lower case, a combatant without a side, a weapon without a
    // speed, an effect without a length, and a turn asked for before any round was rolled.
    const std::vector<std::vector<std::string>> refused{
        {"damage", "Crypt", "Troll", "3"},
        {"damage", "Crypt", "Aldo", "lots"},
        {"effect", "Crypt", "--spell", "Priest", "Global", "Lamp of Vigil", "--caster-level", "3"},
        {"effect", "Crypt", "Bless"},
        {"effect", "Crypt", "--spell", "Priest", "Global", "Lamp of Vigil"},
        {"add", "Crypt", "aldo", "--side", "Party"},
        {"add", "Crypt", "Cato"},
        {"action", "Crypt", "Aldo", "--weapon", "Axe"},
        {"next", "Crypt"},
        {"new", "Crypt"},
        {"new", "../Outside"},
        {"show", "Missing"},
        {"round", "Crypt", "--by", "party"},
        {"dance", "Crypt"},
    };
    for (const std::vector<std::string>& args : refused) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << args.back();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
            << args[0] << ": " << run.err;
        EXPECT_EQ(run.out, "") << args[0];
    }
    std::ifstream after(Data() + "/Encounters/Crypt.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()),
              before);
    EXPECT_FALSE(fs::exists(m_tree.root() + "/Outside.json"));
    // The unreadable line with its length given is taken.
    Ok({"effect", "Crypt", "--spell", "Priest", "Global", "Lamp of Vigil", "--caster-level", "3",
        "--rounds", "60"});
}

// The roll log's help and the manual page name every source a roll may be
// logged with, the encounter's among them.
TEST_F(EncounterCli, TheRollLogNamesEverySource) {
    const CliRun help = RunCli({"log", "--help"}, Home());
    ASSERT_EQ(help.exitCode, 0) << help.err;
    std::ifstream in(SourceDir() + "/dist/cli/arvendo-cli.1");
    const std::string man{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t log = man.find("\\fBlog\\fR");
    ASSERT_NE(log, std::string::npos);
    // The entry ends at the next .TP. If none follows, npos - log is still longer than the rest,
    // and substr stops at the end of the page.
    const std::string entry = man.substr(log, man.find(".TP", log) - log);
    for (const std::string source : {kSourceDiceRoller, kSourceCritical, kSourceExpression,
                                     kSourceSpell, kSourceCli, kSourceEncounter}) {
        EXPECT_NE(help.out.find(source), std::string::npos) << source << "\n" << help.out;
        // The page writes a dash as \-, so the name is escaped before the search. One dash is
        // replaced, which is enough for names with a single dash.
        std::string roff = source;
        if (const std::size_t dash = roff.find('-'); dash != std::string::npos)
            roff.replace(dash, 1, "\\-");
        EXPECT_NE(entry.find("\\fB" + roff + "\\fR"), std::string::npos) << source;
    }
}

}  // namespace
