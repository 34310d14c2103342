// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AtomicBatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every entry of the folder, temporaries included.
std::size_t Entries(const std::string& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicBatch, NewAndReplacedFilesAppearAtCommit) {
    TempTree tree({{"a/old.txt", "old\n"}, {"b/", ""}});
    CAtomicBatch batch;
    batch.AddNew("a/new.txt", "new\n");
    batch.Add("a/old.txt", "replaced\n");
    batch.AddNew("b/other.txt", std::string(100000, 'x'));
    EXPECT_EQ(batch.Pending(), 3u);
    EXPECT_EQ(Read("a/old.txt"), "old\n") << "nothing changes before the commit";
    EXPECT_FALSE(fs::exists("a/new.txt"));
    ASSERT_TRUE(batch.Commit()) << batch.Error();
    EXPECT_TRUE(batch.Sync());
    EXPECT_EQ(Read("a/new.txt"), "new\n");
    EXPECT_EQ(Read("a/old.txt"), "replaced\n");
    EXPECT_EQ(Read("b/other.txt").size(), 100000u);
    EXPECT_EQ(Entries("a"), 2u) << "no temporary is left";
    // The user's usual permissions, as any file the program makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status("a/new.txt").permissions(), fs::perms(0666 & ~mask));
    EXPECT_EQ(fs::status("a/old.txt").permissions(), fs::perms(0666 & ~mask));
}

TEST(AtomicBatch, FailuresNameTheFileAndLeaveNoTemporary) {
    struct Case {
        const char* what;
        void (*add)(CAtomicBatch&);
        const char* error;
    } cases[] = {
        {"a new file that came meanwhile",
         [](CAtomicBatch& b) { b.AddNew("a/taken.txt", "mine\n"); }, "a/taken.txt: File exists"},
        {"a folder in the file's place", [](CAtomicBatch& b) { b.Add("a/folder", "x"); },
         "a/folder: Is a directory"},
        {"a folder that is not there", [](CAtomicBatch& b) { b.AddNew("none/x.txt", "x"); },
         "none/x.txt: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree({{"a/taken.txt", "theirs\n"}, {"a/folder/", ""}});
        CAtomicBatch batch;
        c.add(batch);
        EXPECT_FALSE(batch.Commit());
        EXPECT_EQ(batch.Error(), c.error);
        EXPECT_EQ(Read("a/taken.txt"), "theirs\n");
        EXPECT_EQ(Entries("a"), 2u);
        EXPECT_EQ(batch.Pending(), 0u);
    }
}

}  // namespace
