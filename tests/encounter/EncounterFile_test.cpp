// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/EncounterFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "encounter/EncounterMerge.h"
#include "host/Prompter.h"
#include "support/HelperReady.h"
#include "support/ScriptedRandom.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

// Checks that an encounter survives its JSON file, that bad names and documents are refused, and
// that changes made by two programs are merged or asked about. Sample() is the common starting
// point: the merge cases copy it as base, mine and theirs, and the save tests write it out and
// edit what they load. Paths are relative to the working directory, so a TempTree must exist
// before a save or load.
CEncounter Sample() {
    CEncounter e;
    e.name = "Crypt";
    e.rule = {true, true};
    e.weaponSpeeds = {{"Long sword", 5}};
    std::string error;
    Combatant a;
    a.name = "Aldo";
    a.side = "Party";
    a.hp = 7;
    a.hpMax = 12;
    a.notes = "Ring of \"warmth\"\nand more";
    a.action = {ActionKind::Weapon, "Long sword", 5};
    e.Add(a, error);
    Combatant g;
    g.name = "Ghoul";
    g.side = "Undead";
    g.initiativeModifier = -1;
    g.action = {ActionKind::Spell, "Darkness", 10};
    e.Add(g, error);
    // Scripted values count from 0, so Aldo's 3 is a die of 4; with 5 for the long sword his
    // initiative is 9. The merge cases rely on that score.
    ScriptedRandom random({3, 4});
    e.NewRound(random);
    e.Next();
    // Added after the round is rolled, so the effects begin in round 1 and a length of 6 has run
    // out by round 7.
    e.AddEffect({"Bless", "Aldo", 0, 6}, error);
    e.AddEffect({"Curse", "", 0, std::nullopt}, error);
    return e;
}

TEST(EncounterFile, SavesAndLoadsEveryField) {
    TempTree tree;
    const CEncounter e = Sample();
    std::string error;
    ASSERT_TRUE(SaveEncounter(e, error)) << error;
    EXPECT_TRUE(fs::is_regular_file("Encounters/Crypt.json"));
    const std::optional<CEncounter> back = LoadEncounter("Crypt", error);
    ASSERT_TRUE(back) << error;
    // Compares the whole encounter, so a field that is lost or altered on the way through the file
    // fails here, including the quotes and line break in Aldo's notes.
    EXPECT_EQ(*back, e);
    EXPECT_EQ(ListEncounters(), std::vector<std::string>{"Crypt"});
    // Saved again unchanged, the file is the same.
    EXPECT_EQ(EncodeEncounter(*back), EncodeEncounter(e));
}

TEST(EncounterFile, NamesThatAreNotOneSafeFileName) {
    // EncounterNameProblem returns the reason a name is refused, and an empty string when the name
    // is usable.
    for (const char* bad : {"", ".", "..", ".hidden", "a/b", "../x", "a\\b", "tab\there"})
        EXPECT_FALSE(EncounterNameProblem(bad).empty()) << bad;
    EXPECT_FALSE(EncounterNameProblem(std::string(101, 'a')).empty());
    for (const char* good : {"Crypt", "Goblin ambush 2", "Caverna dell'orco"})
        EXPECT_TRUE(EncounterNameProblem(good).empty()) << good;
    TempTree tree;
    CEncounter e;
    // Saving and loading must check the name themselves: joined to the folder unchecked,
    // Encounters/../outside.json would land beside Encounters.
    e.name = "../outside";
    std::string error;
    EXPECT_FALSE(SaveEncounter(e, error));
    EXPECT_FALSE(fs::exists("outside.json"));
    EXPECT_FALSE(LoadEncounter("../outside", error));
}

// Most entries carry a valid format and a single fault, so a refusal points at that fault. Names
// that differ only in case count as duplicates, and 1e3 is refused as hit points although its
// value is whole.
TEST(EncounterFile, RefusesDocumentsThatAreNotEncounters) {
    const char* bad[] = {
        "",
        "[]",
        "{}",
        R"({"format":2})",
        R"({"format":1,"round":-1})",
        R"({"format":1,"round":"3"})",
        R"({"format":1,"combatants":{}})",
        R"({"format":1,"combatants":[{"side":"x"}]})",
        R"({"format":1,"combatants":[{"name":"A"},{"name":"a"}]})",
        R"({"format":1,"combatants":[{"name":"A","hp":1e3}]})",
        R"({"format":1,"combatants":[{"name":"A","action":{"kind":"dance"}}]})",
        R"({"format":1,"combatants":[{"name":"A","action":{"kind":"other","modifier":2000000000}}]})",
        R"({"format":1,"combatants":[{"name":"A","modifier":101}]})",
        R"({"format":1,"effects":[{"text":"x","length":0}]})",
        R"({"format":1,"effects":[{"text":"","length":3}]})",
        R"({"format":1,"initiative":{"by":"side","die":8}})",
        R"({"format":1,"weapons":{"Axe":"fast"}})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(DecodeEncounter(text, error)) << text;
        // A refusal has to come with a message, since the caller has nothing else to show.
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // The format number is the only required member. This also proves that the entries above fail
    // for what they add to it.
    EXPECT_TRUE(DecodeEncounter(R"({"format":1})", error)) << error;
}

TEST(EncounterFile, ReadsOnlyARegularFileOfBoundedSize) {
    TempTree tree({{"Encounters/Big.json", std::string(kMaxEncounterFileBytes + 1, ' ')}});
    fs::create_directory("Encounters/Folder.json");
    std::string error;
    EXPECT_FALSE(LoadEncounter("Big", error));
    // A file of spaces would fail as JSON too, so the message is checked to show that the size
    // limit refused it.
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
    // A directory with the right name exists but is not a regular file, so it must give an error
    // just as a missing file does.
    EXPECT_FALSE(LoadEncounter("Folder", error));
    EXPECT_FALSE(LoadEncounter("Missing", error));
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which
// DecodeEncounter refuses.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A helper program saves a growing encounter in a loop and is killed with
// SIGKILL at random moments: each time the file is an encounter whole, the
// one of the last save reported or of the one after.
TEST(EncounterFile, AKilledSaveLeavesTheOldOrTheNewEncounter) {
    TempTree tree;
    const std::string folder = fs::current_path().string();
    // Kept across all the kills: the number of combatants the file is known to hold, against which
    // the next helper's work is measured.
    long saved = 0;
    // A fixed seed gives the same series of delays on each run, although the moment a kill lands
    // still depends on scheduling.
    unsigned seed = 20270104;
    for (int kill = 1; kill <= 40; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        // The child's standard output becomes the pipe, which carries its reports. If the helper
        // cannot be started, the child leaves with 127 instead of running on as a second copy of
        // the test.
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execl(ARVENDO_ENCOUNTER_SAVE_LOOP, ARVENDO_ENCOUNTER_SAVE_LOOP, folder.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Waiting first keeps the delay below from being spent on the helper's startup. On failure
        // the child is still killed and reaped before the test stops.
        if (!WaitReady(fds[0])) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ::close(fds[0]);
            FAIL() << "kill " << kill << ": the helper never got ready";
        }
        seed = seed * 1103515245u + 12345u;
        // The delay runs from 2000 to 31999 microseconds. The low 8 bits are dropped because they
        // repeat with a short period in this kind of generator.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + (seed >> 8) % 30000));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Sending a signal to a child that has ended but is not yet reaped still succeeds, so only
        // the wait status shows whether the helper was really killed or had stopped by itself.
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": exit " << WEXITSTATUS(status);
        std::string out;
        char buf[4096];
        // Reports written before the kill stay in the pipe. The parent has closed its own write
        // end, so the read reaches end of file once the helper is gone.
        for (ssize_t got; (got = ::read(fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(got));
        ::close(fds[0]);
        // Takes the last complete line, as the kill may cut a report short. From "4\n5\n6" the end
        // is 3 and the start 1, so the number read is 5 and the unfinished 6 is ignored.
        if (const std::size_t end = out.find_last_of('\n'); end != std::string::npos) {
            const std::size_t start = out.find_last_of('\n', end == 0 ? 0 : end - 1);
            saved =
                std::stol(out.substr(start == std::string::npos || start == end ? 0 : start + 1));
        }
        // A kill can come before the first save has put a file in place, which is fine only while
        // no save has been reported.
        if (!fs::exists("Encounters/Grows.json")) {
            ASSERT_EQ(saved, 0) << "kill " << kill;
            continue;
        }
        std::string error;
        const std::optional<CEncounter> e =
            DecodeEncounter(ReadAll("Encounters/Grows.json"), error);
        ASSERT_TRUE(e) << "kill " << kill << ": " << error;
        const long count = static_cast<long>(e->combatants.size());
        // One more than reported means the kill fell after the new file was in place but before
        // its report was written.
        ASSERT_TRUE(count == saved || count == saved + 1)
            << "kill " << kill << ": " << count << " combatants, last save reported " << saved;
        // Counts a save that went unreported, so a later helper killed before its first report is
        // compared with the file as it stands.
        saved = count;
    }
    // Without this, a helper that never managed a save would pass all the rounds through the
    // missing file branch.
    EXPECT_GT(saved, 0);
}

// Aldo 7/12 and Ghoul 0/0 at round 1, Bless on Aldo for 6 rounds and a Curse
// without an end: the encounter both sides start from.
struct MergeCase {
    const char* what;
    // Each edits its own copy of the same base, so neither sees the other's change before the
    // merge.
    std::function<void(CEncounter&)> mine, theirs;
    std::function<void(const CEncounter&)> check;
};

Combatant Named(const char* name, int hp) {
    Combatant c;
    c.name = name;
    c.side = "Party";
    c.hp = c.hpMax = hp;
    return c;
}

TEST(EncounterMerge, EachSidesChangesAreKept) {
    // The helpers return closures that capture by value, because the cases run them later, after
    // the helper's arguments are gone.
    const auto add = [](const char* name, int hp) {
        return [=](CEncounter& e) {
            std::string error;
            e.Add(Named(name, hp), error);
        };
    };
    const auto hp = [](const char* name, int value) {
        // Find's result is used unchecked, so the name must be one that is in Sample().
        return [=](CEncounter& e) { e.Find(name)->hp = value; };
    };
    const auto both = [](std::function<void(CEncounter&)> a, std::function<void(CEncounter&)> b) {
        return [=](CEncounter& e) {
            a(e);
            b(e);
        };
    };
    const auto names = [](const CEncounter& e) {
        std::string out;
        for (const Combatant& c : e.combatants) out += c.name + " ";
        return out;
    };
    const auto effects = [](const CEncounter& e) {
        std::string out;
        // An effect without an end prints as a dash, so the untouched sample gives "Bless:6
        // Curse:- ".
        for (const Effect& f : e.effects)
            out += f.text + ":" + (f.length ? std::to_string(*f.length) : "-") + " ";
        return out;
    };
    const std::vector<MergeCase> cases = {
        {"hit points of different combatants", hp("Aldo", 3), hp("Ghoul", -4),
         [](const CEncounter& e) {
             EXPECT_EQ(e.Find("Aldo")->hp, 3);
             EXPECT_EQ(e.Find("Ghoul")->hp, -4);
         }},
        {"the same hit points: this side's", hp("Aldo", 3), hp("Aldo", 1),
         [](const CEncounter& e) { EXPECT_EQ(e.Find("Aldo")->hp, 3); }},
        {"their round, with its scores and what ended, when this side rolled none", hp("Aldo", 2),
         [](CEncounter& e) {
             ScriptedRandom random({0, 0, 0, 0, 0, 0, 0});
             for (int i = 0; i < 6; ++i) e.NewRound(random);
         },
         [&](const CEncounter& e) {
             // Six new rounds after round 1. Bless, with its 6 rounds, is over, while Curse has no
             // length and stays.
             EXPECT_EQ(e.round, 7);
             EXPECT_EQ(e.Find("Aldo")->hp, 2);
             // The scripted 0 is a die of 1, plus 5 for the long sword.
             EXPECT_EQ(e.Find("Aldo")->initiative, std::optional<int>(1 + 5));
             EXPECT_EQ(effects(e), "Curse:- ");
         }},
        {"this side's round when it walked it", [](CEncounter& e) { e.Next(); },
         [](CEncounter& e) {
             ScriptedRandom random({8, 8});
             e.NewRound(random);
         },
         [](const CEncounter& e) {
             EXPECT_EQ(e.round, 1);
             // Stepping through the turns counts as using the round, so the score of 9 from
             // Sample() stands and their new round is dropped.
             EXPECT_EQ(e.Find("Aldo")->initiative, std::optional<int>(4 + 5));
         }},
        {"combatants added on both sides, this side's first", add("Cleric", 9), add("Orc", 5),
         [&](const CEncounter& e) { EXPECT_EQ(names(e), "Aldo Ghoul Cleric Orc "); }},
        {"added on both sides under one name: this side's", add("Orc", 9), add("Orc", 5),
         [&](const CEncounter& e) {
             EXPECT_EQ(names(e), "Aldo Ghoul Orc ");
             EXPECT_EQ(e.Find("Orc")->hp, 9);
         }},
        {"removed there unless changed here", hp("Aldo", 1),
         [](CEncounter& e) {
             // Both are removed there, but this side changed Aldo's hit points and left Ghoul
             // alone, so only Aldo is kept.
             e.Remove("Aldo");
             e.Remove("Ghoul");
         },
         [&](const CEncounter& e) { EXPECT_EQ(names(e), "Aldo "); }},
        {"removed here stays removed", [](CEncounter& e) { e.Remove("Ghoul"); }, hp("Ghoul", -9),
         [&](const CEncounter& e) { EXPECT_EQ(names(e), "Aldo "); }},
        {"effects by text, twins in their order",
         [](CEncounter& e) {
             std::string error;
             e.AddEffect({"Web", "", 0, 8}, error);
             e.effects[0].length = 3;
         },
         [](CEncounter& e) {
             std::string error;
             // A second Bless on Aldo has the same text and target as the first. It must be
             // matched as the second twin and added, not taken for a change to the first.
             e.AddEffect({"Bless", "Aldo", 0, 2}, error);
             e.effects[0].length = 4;  // this side changed it too
             // Index 1 is Curse, which this side left alone, so its removal carries over to the
             // merged list.
             e.effects.erase(e.effects.begin() + 1);
         },
         [&](const CEncounter& e) { EXPECT_EQ(effects(e), "Bless:3 Web:8 Bless:2 "); }},
        {"a weapon's speed and the rule",
         both([](CEncounter& e) { e.SetWeaponSpeed("Long sword", 4); },
              [](CEncounter& e) { e.rule.byCombatant = false; }),
         [](CEncounter& e) {
             e.SetWeaponSpeed("Dagger", 2);
             e.SetWeaponSpeed("Long sword", 7);
             e.rule.d6 = false;
         },
         [](const CEncounter& e) {
             // Speeds merge weapon by weapon: Dagger comes from their side, and Long sword,
             // changed on both, keeps this side's 4.
             EXPECT_EQ(e.weaponSpeeds,
                       (std::map<std::string, int>{{"Dagger", 2}, {"Long sword", 4}}));
             // Aldo's action began with a modifier of 5, so the new speed has to reach the
             // combatant using the weapon as well as the table.
             EXPECT_EQ(e.Find("Aldo")->action.modifier, 4);
             // The rule goes whole: this side's.
             EXPECT_EQ(e.rule, (InitiativeRule{false, true}));
         }},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CEncounter base = Sample();
        CEncounter mine = base, theirs = base;
        c.mine(mine);
        c.theirs(theirs);
        const CEncounter merged = MergeEncounters(base, mine, theirs);
        EXPECT_EQ(merged.name, "Crypt");
        c.check(merged);
        // With nothing changed there, a merge changes nothing here.
        EXPECT_EQ(MergeEncounters(base, mine, base), mine);
    }
}

// A save over a file another program changed asks; each answer does what it
// says, and a file only touched asks nothing.
TEST(EncounterFile, ASaveOverAnotherProgramsChangeAsks) {
    for (int answer : {IDMERGE, IDOVERWRITE, IDCANCEL}) {
        SCOPED_TRACE(answer);
        TempTree tree;
        std::string error;
        ASSERT_TRUE(SaveEncounter(Sample(), error)) << error;
        EncounterOnDisk disk;
        // Loading also fills disk with what was read, which later checks compare with the file.
        std::optional<CEncounter> mine = LoadEncounter("Crypt", error, &disk);
        ASSERT_TRUE(mine) << error;
        mine->Find("Aldo")->hp = 1;
        int asked = 0;
        const auto ask = [&] {
            ++asked;
            return answer;
        };
        // Written again with the same bytes (a new file): no change.
        ASSERT_TRUE(SaveEncounter(Sample(), error));
        // A rewrite alone must not count as a change, so the comparison has to come down to
        // content.
        EXPECT_FALSE(EncounterChangedOnDisk(disk));

        CEncounter other = Sample();
        other.Find("Ghoul")->hp = -3;
        ASSERT_TRUE(SaveEncounter(other, error));
        EXPECT_TRUE(EncounterChangedOnDisk(disk));
        const EncounterSave outcome = SaveEncounterChecked(*mine, disk, ask, error);
        EXPECT_EQ(asked, 1);
        const std::optional<CEncounter> file = LoadEncounter("Crypt", error);
        ASSERT_TRUE(file) << error;
        // The file holds 7 and -3 from the other program, this side 1 and 0. Cancel leaves 7 and
        // -3, overwrite gives 1 and 0, and merge takes the changed value from each, 1 and -3.
        const int aldo = answer == IDCANCEL ? 7 : 1;
        const int ghoul = answer == IDOVERWRITE ? 0 : -3;
        EXPECT_EQ(outcome, answer == IDMERGE       ? EncounterSave::Merged
                           : answer == IDOVERWRITE ? EncounterSave::Saved
                                                   : EncounterSave::Cancelled);
        EXPECT_EQ(file->Find("Aldo")->hp, aldo);
        EXPECT_EQ(file->Find("Ghoul")->hp, ghoul);
        if (answer != IDCANCEL) {
            // After a merge the encounter in memory must take in the other program's changes too,
            // and disk must describe the file just written, or the next save would ask again about
            // this one.
            EXPECT_EQ(*mine, *file);
            EXPECT_FALSE(EncounterChangedOnDisk(disk));
        }
    }
}

}  // namespace
