// SPDX-License-Identifier: GPL-3.0-or-later
// Saves killed at random moments: a helper program (books_save_loop) saves a
// growing book in a loop and is killed with SIGKILL, again and again. After each
// kill the book file is the book of the last save it reported or of the one
// after (the old or the new book), it reads without error, and at most one
// temporary file is there: the next save drops what a killed one left, once
// it is old (the test ages each leftover after its kill).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "books/BookArchive.h"
#include "books/SpellDay.h"
#include "support/HelperReady.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

// 100 kills in the everyday run; the stress run (ARVENDO_KILLS=1000, `make
// stress`) goes for the rare moments.
int Kills() {
    const char* kills = std::getenv("ARVENDO_KILLS");
    const int n = kills ? std::atoi(kills) : 0;
    return n > 0 ? n : 100;
}
const int kKills = Kills();

struct Helper {
    pid_t pid = -1;
    int out = -1;  // its stdout
};

Helper Start(const std::string& folder, const char* mode = nullptr,
             const char* program = ARVENDO_SAVE_LOOP) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(program, program, folder.c_str(), "Grows", mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Ends a helper that is not to be looked at any more.
void EndHelper(const Helper& helper) {
    ::kill(helper.pid, SIGKILL);
    ::waitpid(helper.pid, nullptr, 0);
    ::close(helper.out);
}

// The last count the helper reported, reading its output to the end.
long LastReported(int fd, long last) {
    std::string all;
    char buf[4096];
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;)
        all.append(buf, static_cast<std::size_t>(got));
    std::size_t end = all.size();
    if (end > 0 && all[end - 1] == '\n') --end;
    const std::size_t start = all.rfind('\n', end == 0 ? 0 : end - 1);
    const std::string line = all.substr(start == std::string::npos ? 0 : start + 1,
                                        end - (start == std::string::npos ? 0 : start + 1));
    return line.empty() ? last : std::stol(line);
}

std::string SpellName(long i) {
    std::string digits = std::to_string(i);
    return "S" + std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

// Makes every file of `folder` but `keep` look two minutes old, as a killed
// save's leftover is by the time anyone comes back to the book.
void AgeAllBut(const fs::path& folder, const std::set<std::string>& keep) {
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (!e.is_regular_file() || keep.count(e.path().filename().string())) continue;
        fs::last_write_time(e.path(), fs::last_write_time(e.path()) - std::chrono::minutes(2));
    }
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveCrash, AKilledSaveLeavesTheOldOrTheNewBook) {
    TempTree tree({{"SpellBook/Grows.bk", std::string(2, '\0')}});
    const std::string folder = fs::current_path().string();
    const fs::path book = fs::path("SpellBook") / "Grows.bk";
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    long saved = 0;  // the count of the last save reported, over all runs
    std::set<std::string> lastTemps;
    int torn = 0;
    int survivors = 0;  // leftovers seen after two kills in a row
    for (int kill = 1; kill <= kKills; ++kill) {
        const Helper helper = Start(folder);
        ASSERT_GT(helper.pid, 0);
        const bool ready = WaitReady(helper.out);
        if (!ready) EndHelper(helper);
        ASSERT_TRUE(ready) << "kill " << kill << ": the helper never got ready";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(helper.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(helper.pid, &status, 0), helper.pid);
        // Killed, not ended by a failure of its own.
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": exit " << WEXITSTATUS(status);
        saved = LastReported(helper.out, saved);
        ::close(helper.out);

        std::vector<CGroupSpell> groups;
        std::string error;
        const std::string bytes = ReadAll(book);
        ASSERT_TRUE(ReadBookArchive(bytes, groups, error))
            << "kill " << kill << ": the book does not read: " << error;
        const long count = groups.empty() ? 0 : static_cast<long>(groups[0].m_aSpells.size());
        if (count != saved && count != saved + 1) ++torn;
        ASSERT_TRUE(count == saved || count == saved + 1)
            << "kill " << kill << ": " << count << " spells, last save reported " << saved;
        const long before = saved;
        saved = count;

        std::set<std::string> temps;
        for (const fs::directory_entry& e : fs::directory_iterator("SpellBook")) {
            if (e.is_regular_file() && e.path().filename() != "Grows.bk")
                temps.insert(e.path().filename().string());
        }
        AgeAllBut("SpellBook", {"Grows.bk"});
        // At most the leftover of this kill; one of the kill before only
        // when this run was killed before it started a save.
        EXPECT_LE(temps.size(), 1u) << "kill " << kill;
        for (const std::string& t : temps) {
            if (lastTemps.count(t)) ++survivors;
            ASSERT_TRUE(lastTemps.count(t) == 0 || count == before)
                << "kill " << kill << ": " << t << " outlived a save";
        }
        lastTemps = std::move(temps);
    }
    EXPECT_EQ(torn, 0);
    // The book grew across the kills: saves did complete between them.
    EXPECT_GT(saved, 0);
    std::printf("%d kills, %ld spells in the book at the end, %d leftovers seen twice\n", kKills,
                saved, survivors);
}

// The exports are written the same way: after each kill the document is
// whole (it ends as a finished document does) and holds the spells of the
// last export reported or of the one after, and at most one temporary file
// is there. Each run exports from an empty book again.
TEST(SaveCrash, AKilledExportLeavesTheOldOrTheNewDocument) {
    TempTree tree({{"SpellBook/Grows.bk", std::string(2, '\0')}, {"Wizard/1/.keep", ""}});
    const std::string folder = fs::current_path().string();
    const fs::path document = fs::path("SpellBook") / "Grows's WizardSpellbook.rtf";
    std::mt19937 rng(20261219);
    std::uniform_int_distribution<int> delayUs(0, 50000);
    // The last bytes of a finished document: its last line's end, and the
    // brace that closes it.
    const std::string kEnding = "\\par }";
    int checked = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        const Helper helper = Start(folder, "export");
        ASSERT_GT(helper.pid, 0);
        const bool ready = WaitReady(helper.out);
        if (!ready) EndHelper(helper);
        ASSERT_TRUE(ready) << "kill " << kill << ": the helper never got ready";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(helper.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(helper.pid, &status, 0), helper.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": exit " << WEXITSTATUS(status);
        const long reported = LastReported(helper.out, 0);
        ::close(helper.out);

        std::size_t temps = 0;
        for (const fs::directory_entry& e : fs::directory_iterator("SpellBook")) {
            const std::string name = e.path().filename().string();
            if (e.is_regular_file() && name != "Grows.bk" && name != document.filename().string())
                ++temps;
        }
        EXPECT_LE(temps, 1u) << "kill " << kill;
        AgeAllBut("SpellBook", {"Grows.bk", document.filename().string()});
        if (!fs::exists(document)) {
            ASSERT_EQ(reported, 0) << "kill " << kill << ": an export reported, no document";
            continue;
        }
        const std::string text = ReadAll(document);
        ASSERT_TRUE(text.size() >= kEnding.size() &&
                    text.compare(text.size() - kEnding.size(), kEnding.size(), kEnding) == 0)
            << "kill " << kill << ": the document does not end as a finished one: ..."
            << text.substr(text.size() - std::min<std::size_t>(text.size(), 40));
        // The spells it holds: S000000 on, none missing.
        long spells = 0;
        while (text.find("The text of " + SpellName(spells) + ".") != std::string::npos) ++spells;
        // Before this run's first export the document is an older run's.
        if (reported > 0) {
            ASSERT_TRUE(spells == reported || spells == reported + 1)
                << "kill " << kill << ": " << spells << " spells, last export reported "
                << reported;
            ++checked;
        }
    }
    EXPECT_GT(checked, kKills / 10);
    std::printf("%d kills, %d documents checked against the last export\n", kKills, checked);
}

}  // namespace

// The day of a book is written the same way: after each kill it reads as a
// day and holds the sets of the last save reported or of the one after.
TEST(SaveCrash, AKilledDaySaveLeavesTheOldOrTheNewDay) {
    TempTree tree({{"SpellBook/Grows.bk", WriteBookArchive({{"Wizard", "1st Level", {"Sleep"}}})},
                   {"Spells.cfg", "[Wizard]\n1=4\n"}});
    const std::string folder = fs::current_path().string();
    const fs::path file = fs::path("SpellBook") / "Grows.day";
    std::mt19937 rng(20270104);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    long saved = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        const Helper helper = Start(folder, nullptr, ARVENDO_DAY_SAVE_LOOP);
        ASSERT_GT(helper.pid, 0);
        const bool ready = WaitReady(helper.out);
        if (!ready) EndHelper(helper);
        ASSERT_TRUE(ready) << "kill " << kill << ": the helper never got ready";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(helper.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(helper.pid, &status, 0), helper.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": exit " << WEXITSTATUS(status);
        saved = LastReported(helper.out, saved);
        ::close(helper.out);
        if (!fs::exists(file)) {
            ASSERT_EQ(saved, 0) << "kill " << kill << ": a save reported, no day";
            continue;
        }
        SpellDayData day;
        std::string why;
        ASSERT_TRUE(DayFromJson(ReadAll(file), day, why))
            << "kill " << kill << ": the day does not read: " << why;
        const long count = static_cast<long>(day.sets.size());
        ASSERT_TRUE(count == saved || count == saved + 1)
            << "kill " << kill << ": " << count << " sets, last save reported " << saved;
        saved = count;
        AgeAllBut("SpellBook", {"Grows.bk", "Grows.day"});
    }
    EXPECT_GT(saved, 0);
}
