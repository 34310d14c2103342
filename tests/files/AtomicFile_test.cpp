// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/AtomicBatch.h"
#include "files/Hash.h"
#include "files/Umask.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

// Every umask(2) of this program passes here and is counted: while the mask
// is set to 0, any file another thread makes is world-writable.
static std::atomic<int> g_umaskCalls{0};
extern "C" mode_t umask(mode_t mask) {
    ++g_umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

void Age(const std::string& path, std::chrono::seconds by) {
    fs::last_write_time(path, fs::last_write_time(path) - by);
}

}  // namespace

// What a save finds beside its target: the temporaries of saves that died
// go once they are old, while those of a save running now (young, or held),
// those of other files and files merely named alike stay.
TEST(AtomicFile, RemovesOnlyDeadLeftoversOfItsOwnFile) {
    const std::string mine = "." + HashName("Book.bk") + ".";
    const struct {
        const char* what;
        std::string name;
        std::chrono::seconds age;
        bool held;
        bool removed;
    } cases[] = {
        {"old and free", mine + "a1b2c3", std::chrono::seconds(120), false, true},
        {"young: a save may be writing it", mine + "d4e5f6", std::chrono::seconds(5), false, false},
        {"old but held by a save", mine + "g7h8i9", std::chrono::seconds(120), true, false},
        {"another file's", "." + HashName("Other.bk") + ".j0k1l2", std::chrono::seconds(120), false,
         false},
        // Named like a temporary but maybe a file of its own (a book
        // ".Book.bk.abc.bk", a sync tool's transfer): never taken.
        {"not named by our saves", ".Book.bk.m3n4o5", std::chrono::seconds(120), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree({{"books/Book.bk", "old"}, {"books/" + c.name, "partial"}});
        Age("books/" + c.name, c.age);
        const int fd = ::open(("books/" + c.name).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        if (c.held) {
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        }
        CAtomicFile file;
        ASSERT_TRUE(file.Open("books/Book.bk")) << file.Error();
        file.Write("new");
        ASSERT_TRUE(file.Commit()) << file.Error();
        ::close(fd);
        EXPECT_EQ(Entries("books").count(c.name), c.removed ? 0u : 1u);
        EXPECT_EQ(Entries("books").size(), c.removed ? 1u : 2u);
        std::ifstream in("books/Book.bk");
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "new");
    }
}

// The temporary's name is short whatever the target's: a name that just fits
// the folder saves.
TEST(AtomicFile, SavesNamesUpToTheLongestAFolderTakes) {
    for (std::size_t length : {1u, 200u, 245u, 251u, 255u}) {
        SCOPED_TRACE(length);
        TempTree tree({{"books/", ""}});
        const std::string name(length, 'n');
        CAtomicFile file;
        ASSERT_TRUE(file.Open("books/" + name)) << file.Error();
        file.Write("x");
        ASSERT_TRUE(file.Commit()) << file.Error();
        EXPECT_EQ(Entries("books"), std::set<std::string>{name});
    }
}

// Saves on several threads at once, as the import and the book windows make
// them, never touch the process's umask, and still give each file the
// user's usual permissions.
TEST(AtomicFile, SavesNeverChangeTheUmask) {
    TempTree tree;
    const mode_t mask = static_cast<mode_t>(::syscall(SYS_umask, 022));
    ::syscall(SYS_umask, mask);
    EXPECT_EQ(ProcessUmask(), mask);
    const int before = g_umaskCalls.load();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 5; ++i) {
                const std::string name = std::to_string(t) + "-" + std::to_string(i);
                CAtomicFile file;
                if (file.Open("single-" + name)) {
                    file.Write("x");
                    file.Commit();
                }
                CAtomicBatch batch;
                batch.AddNew("new-" + name, "x");
                batch.Add("replaced-" + name, "x");
                batch.Commit();
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(g_umaskCalls.load(), before);
    for (const char* kind : {"single-", "new-", "replaced-"})
        EXPECT_EQ(fs::status(std::string(kind) + "3-4").permissions(), fs::perms(0666 & ~mask))
            << kind;
}
