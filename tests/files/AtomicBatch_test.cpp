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

// Checks that a batch of files is put in place at Commit() and not before, that a failure names
// its file, and that no temporary stays behind. The tests build a small tree, queue files with
// Add() or AddNew(), commit, then read the folder back through Read() and Entries(). Add() may
// replace a file, while AddNew() fails when the name is taken.
std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    // A file that can't be opened reads as an empty string, so comparing with a non-empty text
    // also proves that the file exists.
    s << f.rdbuf();
    return s.str();
}

// Every entry of the folder, temporaries included.
std::size_t Entries(const std::string& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicBatch, NewAndReplacedFilesAppearAtCommit) {
    // A name ending in a slash makes a folder; the relative paths below lead into this tree.
    TempTree tree({{"a/old.txt", "old\n"}, {"b/", ""}});
    CAtomicBatch batch;
    batch.AddNew("a/new.txt", "new\n");
    batch.Add("a/old.txt", "replaced\n");
    // Long enough for a cut-off write to show in the size checked below.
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
    // With a mask of 022 this is 0644, the mode of a file made in the ordinary way.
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
        // Built anew for each case, with two entries in "a", so the count below shows up a
        // temporary left by that case alone.
        TempTree tree({{"a/taken.txt", "theirs\n"}, {"a/folder/", ""}});
        CAtomicBatch batch;
        c.add(batch);
        EXPECT_FALSE(batch.Commit());
        EXPECT_EQ(batch.Error(), c.error);
        EXPECT_EQ(Read("a/taken.txt"), "theirs\n");
        EXPECT_EQ(Entries("a"), 2u);
        // A failed commit empties the batch too, so nothing stays queued for a second try.
        EXPECT_EQ(batch.Pending(), 0u);
    }
}

// Files are named on several threads: after a failure, those in place are
// said, whichever side of the failed one they were added, on the way /proc
// offers and on the one taken without it.
TEST(AtomicBatch, AFailedCommitSaysWhatIsInPlace) {
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "named through /proc" : "a named temporary renamed");
        // The setting is static and holds for batches made later, which is why the test sets it
        // back to true at its end.
        CAtomicBatch::SetNamelessTemporaries(nameless);
        TempTree tree({{"a/f25", "theirs\n"}});
        CAtomicBatch batch;
        for (int i = 0; i < 40; ++i) batch.AddNew("a/f" + std::to_string(i), "mine\n");
        batch.Add("a/replaced", "mine\n");
        EXPECT_FALSE(batch.Commit());
        EXPECT_EQ(batch.Error(), "a/f25: File exists");
        // One flag per file in the order added: f0 to f39, then the replaced file at index 40.
        ASSERT_EQ(batch.Placed().size(), 41u);
        for (int i = 0; i <= 40; ++i) {
            const std::string path = i < 40 ? "a/f" + std::to_string(i) : "a/replaced";
            // Only f25 was taken beforehand, so files on both sides of it must be in place with
            // their new text.
            EXPECT_EQ(batch.Placed()[i], i != 25) << path;
            EXPECT_EQ(Read(path), i == 25 ? "theirs\n" : "mine\n") << path;
        }
        // The 40 numbered files, f25 among them, and the replaced one make 41.
        EXPECT_EQ(Entries("a"), 41u) << "no temporary is left";
    }
    CAtomicBatch::SetNamelessTemporaries(true);
}

}  // namespace
