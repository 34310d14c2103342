// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ReadAhead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "files/FileLock.h"
#include "support/TempTree.h"
#include "support/Watchdog.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A file's first line, or "-" when it cannot be opened.
std::string FirstLine(CTextReader& reader, int folderFd, const char* name) {
    if (!reader.OpenAt(folderFd, name)) return "-";
    std::string line;
    reader.ReadLine(line);
    reader.Close();
    return line;
}

// Waits, five seconds at most, until two readers are reading.
bool UntilTwoRead(const std::atomic<int>& reading) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (reading < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return reading >= 2;
}

// Another open file of the lock finds it free.
void ExpectLockFree(const char* path) {
    const int other = ::open(path, O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_FALSE(CFileLock::IsHeld(other));
    ::close(other);
}

Strings ReadAll(const CFolderFiles& files, unsigned readers) {
    CReadAhead<std::string> ahead(files, readers, FirstLine);
    Strings out;
    while (std::optional<std::string> line = ahead.Next()) out.push_back(*line);
    return out;
}

// Two folders of files, each file naming itself, with what cannot be read
// among them: a folder, a pipe, a broken link.
class ReadAheadTest : public testing::TestWithParam<unsigned> {
  protected:
    ReadAheadTest() {
        for (int i = 0; i < 600; ++i) {
            const std::string folder = i % 2 == 0 ? "a" : "b";
            const std::string name = std::to_string(i) + ".txt";
            tree.Write(folder + "/" + name, folder + name + "\nrest\n");
            (i % 2 == 0 ? inA : inB).push_back(name);
        }
        tree.MakeDir("a/sub.txt");
        mkfifo("a/pipe.txt", 0600);
        fs::create_symlink("nowhere.txt", "b/broken.txt");
    }

    // Every name of `a`, then every name of `b`, with the unreadable ones
    // spread among them; the results a one-by-one read gives.
    Strings Fill(CFolderFiles& files) {
        Strings expected;
        EXPECT_TRUE(files.OpenFolder("a"));
        for (std::size_t i = 0; i < inA.size(); ++i) {
            if (i == 100) {
                files.Add("sub.txt");
                files.Add("pipe.txt");
                expected.insert(expected.end(), {"-", "-"});
            }
            files.Add(inA[i]);
            expected.push_back("a" + inA[i]);
        }
        EXPECT_TRUE(files.OpenFolder("b"));
        for (std::size_t i = 0; i < inB.size(); ++i) {
            files.Add(inB[i]);
            expected.push_back("b" + inB[i]);
        }
        files.Add("broken.txt");
        expected.push_back("-");
        return expected;
    }

    TempTree tree;
    Strings inA, inB;
};

INSTANTIATE_TEST_SUITE_P(Readers, ReadAheadTest, testing::Values(0u, 1u, 3u, 16u),
                         [](const testing::TestParamInfo<unsigned>& test) {
                             return std::to_string(test.param) + "Readers";
                         });

TEST_P(ReadAheadTest, ResultsComeInTheFilesOrder) {
    const Watchdog watchdog("a pipe among the files", std::chrono::seconds(10));
    CFolderFiles files;
    const Strings expected = Fill(files);
    EXPECT_EQ(ReadAll(files, GetParam()), expected);
    // Read again from the same list, as a listing of the next school does.
    EXPECT_EQ(ReadAll(files, GetParam()), expected);
    EXPECT_EQ(files.Path(0), "a/0.txt");
    EXPECT_EQ(files.Path(files.Size() - 1), "b/broken.txt");
}

TEST_P(ReadAheadTest, NoFilesNoResults) {
    CFolderFiles files;
    EXPECT_EQ(ReadAll(files, GetParam()), Strings{});
    ASSERT_TRUE(files.OpenFolder("a"));
    EXPECT_EQ(ReadAll(files, GetParam()), Strings{});
}

// The files open relative to their folder as it was opened, whatever its
// path names later.
TEST_P(ReadAheadTest, FilesOpenInTheFolderHeldNotByPath) {
    CFolderFiles files;
    ASSERT_TRUE(files.OpenFolder("a"));
    files.Add("0.txt");
    ASSERT_TRUE(files.OpenFolder("b"));
    files.Add("1.txt");
    fs::rename("a", "moved");
    tree.Write("a/0.txt", "impostor\n");
    EXPECT_EQ(ReadAll(files, GetParam()), (Strings{"a0.txt", "b1.txt"}));
    files.Clear();
    EXPECT_EQ(files.FolderCount(), 0u);
    EXPECT_FALSE(files.OpenFolder("missing"));
    EXPECT_FALSE(files.OpenFolder("b/1.txt"));
    EXPECT_EQ(files.FolderCount(), 0u);
}

// Readers stay no more than MaxWaiting() results ahead of a consumer who
// takes nothing, and one that stops early ends them.
TEST(ReadAheadBound, ReadersWaitForTheConsumer) {
    TempTree tree({{"f/x.txt", "x\n"}});
    CFolderFiles files;
    ASSERT_TRUE(files.OpenFolder("f"));
    for (int i = 0; i < 5000; ++i) files.Add("x.txt");
    std::atomic<std::size_t> reads{0};
    const Watchdog watchdog("readers that do not stop", std::chrono::seconds(10));
    {
        CReadAhead<std::string> ahead(files, 3, [&reads](CTextReader& r, int fd, const char* n) {
            ++reads;
            return FirstLine(r, fd, n);
        });
        const std::size_t bound = ahead.MaxWaiting();
        ASSERT_LT(bound, files.Size());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (reads < bound && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(reads, bound);
        // Given the time to run on, they read no further.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(reads, bound);
        ASSERT_EQ(ahead.Next().value_or("none"), "x");
    }
    EXPECT_LT(reads, files.Size());
}

// Readers keep descriptors of their own while they run; a lock the program
// gives up meanwhile is free for others at once, not when the readers end.
TEST(ReadAheadLocks, ALockGivenUpWhileReadersRunIsFree) {
    TempTree tree({{"f/x.txt", "x\n"}});
    CFolderFiles files;
    ASSERT_TRUE(files.OpenFolder("f"));
    for (int i = 0; i < 64; ++i) files.Add("x.txt");
    CFileLock lock;
    ASSERT_TRUE(lock.Lock("book.lock"));
    std::atomic<int> reading{0};
    std::atomic<bool> go{false};
    const Watchdog watchdog("readers held past the test", std::chrono::seconds(10));
    CReadAhead<std::string> ahead(files, 2, [&](CTextReader& r, int fd, const char* n) {
        ++reading;
        while (!go) std::this_thread::yield();
        return FirstLine(r, fd, n);
    });
    ASSERT_TRUE(UntilTwoRead(reading));
    lock.Unlock();
    ExpectLockFree("book.lock");
    go = true;
    EXPECT_EQ(ahead.Next().value_or("none"), "x");
}

// Folders read while the others are listed: the results in the order the
// folders were opened and their files listed, a folder that cannot be opened
// left out, an empty one taking nothing, whatever the readers.
class ListingReadAheadTest : public testing::TestWithParam<unsigned> {};

INSTANTIATE_TEST_SUITE_P(Readers, ListingReadAheadTest, testing::Values(0u, 1u, 3u, 16u),
                         [](const testing::TestParamInfo<unsigned>& test) {
                             return std::to_string(test.param) + "Readers";
                         });

TEST_P(ListingReadAheadTest, ResultsComeInTheFoldersOrder) {
    const Watchdog watchdog("a listing read-ahead that hangs", std::chrono::seconds(10));
    TempTree tree;
    // Sizes that end runs inside a folder and across folders' ends.
    const std::vector<std::pair<std::string, int>> folders = {
        {"d", 130}, {"empty", 0}, {"c", 1}, {"missing", 0}, {"b", 257}, {"a", 64}};
    std::map<std::string, Strings> names;
    Strings expected;
    for (const auto& [folder, count] : folders) {
        if (folder != "missing") tree.MakeDir(folder);
        Strings& listed = names[folder];
        for (int i = 0; i < count; ++i) {
            const std::string name = std::to_string(count - i) + ".txt";
            tree.Write(folder + "/" + name, folder + name + "\n");
            listed.push_back(name);
            expected.push_back(folder + name);
        }
    }
    // One name that does not open, in the middle.
    names["b"].insert(names["b"].begin() + 100, "gone.txt");
    expected.insert(expected.begin() + 131 + 100, "-");

    for (int round = 0; round < 3; ++round) {
        CListingReadAhead<std::string> ahead(
            GetParam(), FirstLine, [&names](const std::string& path) { return names.at(path); });
        for (const auto& folder : folders) ahead.OpenFolder(folder.first);
        EXPECT_EQ(ahead.FolderCount(), folders.size() - 1);
        ahead.Start();
        Strings out;
        while (std::optional<std::string> line = ahead.Next()) {
            out.push_back(*line);
            if (*line != "-") {
                EXPECT_EQ(ahead.Name(), line->substr(1));
            }
        }
        EXPECT_EQ(out, expected);
    }
    CListingReadAhead<std::string> none(GetParam(), FirstLine,
                                        [](const std::string&) { return Strings{}; });
    none.Start();
    EXPECT_FALSE(none.Next().has_value());
}

// The readers start on the first folder's files while the next is listed.
TEST(ListingReadAhead, ReadersStartBeforeTheRestIsListed) {
    TempTree tree({{"a/x.txt", "x\n"}, {"b/y.txt", "y\n"}});
    const Watchdog watchdog("readers that never start", std::chrono::seconds(10));
    std::atomic<int> reads{0};
    std::atomic<bool> readBeforeB{false};
    CListingReadAhead<std::string> ahead(
        2,
        [&reads](CTextReader& r, int fd, const char* n) {
            ++reads;
            return FirstLine(r, fd, n);
        },
        [&](const std::string& path) {
            if (path == "a") return Strings(300, "x.txt");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (reads == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            readBeforeB = reads > 0;
            return Strings{"y.txt"};
        });
    ASSERT_TRUE(ahead.OpenFolder("a"));
    ASSERT_TRUE(ahead.OpenFolder("b"));
    ahead.Start();
    Strings out;
    while (std::optional<std::string> line = ahead.Next()) out.push_back(*line);
    EXPECT_TRUE(readBeforeB);
    Strings expected(300, "x");
    expected.push_back("y");
    EXPECT_EQ(out, expected);
}

// The way the program reads as it ships: sixteen readers, each opening its
// files in a descriptor table of its own (the test says so when the build
// shares the table, as under ThreadSanitizer). A lock given up while they
// run is free at once, the results come in order, and when they are done no
// descriptor is left open.
TEST(ReadAheadLocks, SixteenReadersOnTablesOfTheirOwn) {
    if (!ReadersHaveOwnDescriptors()) GTEST_SKIP() << "this build shares one descriptor table";
    TempTree tree;
    CFolderFiles files;
    Strings expected;
    for (const char* folder : {"a", "b"}) {
        for (int i = 0; i < 300; ++i) {
            const std::string name = std::to_string(i) + ".txt";
            tree.Write(std::string(folder) + "/" + name, folder + name + "\n");
        }
        ASSERT_TRUE(files.OpenFolder(folder));
        for (int i = 0; i < 300; ++i) {
            files.Add(std::to_string(i) + ".txt");
            expected.push_back(folder + std::to_string(i) + ".txt");
        }
    }
    auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = openDescriptors();
    CFileLock lock;
    ASSERT_TRUE(lock.Lock("book.lock"));
    const std::thread::id consumer = std::this_thread::get_id();
    std::atomic<int> ownTables{0}, sharedTables{0}, started{0};
    std::atomic<bool> go{false};
    const Watchdog watchdog("readers held past the test", std::chrono::seconds(10));
    Strings got;
    {
        CReadAhead<std::string> ahead(
            files, 16, [&](CTextReader& r, int folderFd, const char* name) {
                if (std::this_thread::get_id() != consumer) {
                    ++started;
                    while (!go) std::this_thread::yield();
                    // The file as this thread's table and as the process's
                    // name its descriptor: the same only in a shared table.
                    const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC);
                    const std::string n = std::to_string(fd);
                    std::error_code e1, e2;
                    const auto mine = fs::read_symlink("/proc/thread-self/fd/" + n, e1);
                    const auto process = fs::read_symlink("/proc/self/fd/" + n, e2);
                    ++(!e1 && (e2 || mine != process) ? ownTables : sharedTables);
                    ::close(fd);
                }
                return FirstLine(r, folderFd, name);
            });
        ASSERT_TRUE(UntilTwoRead(started));
        lock.Unlock();
        ExpectLockFree("book.lock");
        go = true;
        while (std::optional<std::string> line = ahead.Next()) got.push_back(*line);
    }
    EXPECT_EQ(got, expected);
    EXPECT_GT(ownTables, 0);
    EXPECT_EQ(sharedTables, 0);
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
