// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/TextFile.h"
#include "support/TempTree.h"
#include "support/Watchdog.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Records the walk as text: "+dir" when a folder opens, "-dir" when it is
// done, the path of each file; the depth as leading dots.
class Recorder : public IWalkVisitor {
  public:
    // Records first and decides afterwards, so the folder that stops a walk is still the last
    // event in the list.
    Step OnFolder(const WalkItem& folder) override {
        events.push_back(std::string(static_cast<std::size_t>(folder.depth), '.') + "+" +
                         folder.path);
        // With stopAtFolder left empty this never matches, since a folder entry has a name; the
        // walk then runs to its end.
        return folder.name == stopAtFolder ? Step::Stop : Step::Continue;
    }
    void OnFolderDone(const WalkItem& folder) override {
        events.push_back(std::string(static_cast<std::size_t>(folder.depth), '.') + "-" +
                         folder.path);
    }
    Step OnFile(const WalkItem& file) override {
        events.push_back(std::string(static_cast<std::size_t>(file.depth), '.') + file.path);
        return file.name == stopAtFile ? Step::Stop : Step::Continue;
    }
    Strings events;
    std::string stopAtFolder;
    std::string stopAtFile;
};

Strings Names(const std::vector<DirEntry>& entries) {
    Strings out;
    // The link test comes before the folder test, so a link to a folder shows as "@" whatever
    // isDirectory says.
    for (const DirEntry& e : entries)
        out.push_back(e.name + (e.isFolderLink ? "@" : e.isDirectory ? "/" : ""));
    return out;
}

// Files and folders share one order that ignores case: a.txt comes before Deep, although a capital
// D sorts first by byte value. The starting folder gets no event of its own. A missing one counts
// as an empty walk that ran to its end, hence true.
TEST(LibraryWalk, DepthFirstInListingOrder) {
    TempTree tree({{"W/b/Deep/z.txt", ""},
                   {"W/b/a.txt", ""},
                   {"W/A.TXT", ""},
                   {"W/c/", ""},
                   {"W/notes", ""}});
    Recorder r;
    EXPECT_TRUE(WalkFolder("W", r));
    EXPECT_EQ(r.events, (Strings{"W/A.TXT", "+W/b", ".W/b/a.txt", ".+W/b/Deep", "..W/b/Deep/z.txt",
                                 ".-W/b/Deep", "-W/b", "+W/c", "-W/c", "W/notes"}));

    Recorder missing;
    EXPECT_TRUE(WalkFolder("nothing", missing));
    EXPECT_TRUE(missing.events.empty());
}

// A false result means the visitor stopped the walk. Nothing follows the stopping event, not even
// the closing of folders still open: "-W/1" is absent in the first walk and "-W/2" in the second.
TEST(LibraryWalk, VisitorStopsIt) {
    TempTree tree({{"W/1/x.txt", ""}, {"W/1/y.txt", ""}, {"W/2/z.txt", ""}, {"W/3/", ""}});
    Recorder atFile;
    atFile.stopAtFile = "x.txt";
    EXPECT_FALSE(WalkFolder("W", atFile));
    EXPECT_EQ(atFile.events, (Strings{"+W/1", ".W/1/x.txt"}));
    Recorder atFolder;
    atFolder.stopAtFolder = "2";
    EXPECT_FALSE(WalkFolder("W", atFolder));
    EXPECT_EQ(atFolder.events, (Strings{"+W/1", ".W/1/x.txt", ".W/1/y.txt", "-W/1", "+W/2"}));
}

TEST(LibraryWalk, FolderLinksAreNotFollowed) {
    // A link back up the tree would make the walk endless.
    TempTree tree({{"W/1/x.txt", ""}, {"Shared/s.txt", ""}});
    // Link targets are relative to the folder holding the link, so ".." inside W/1 is W itself.
    fs::create_directory_symlink("..", "W/1/up");
    fs::create_directory_symlink("../Shared", "W/shared");
    fs::create_symlink("../Shared/s.txt", "W/linked.txt");
    // Set up before the walk so that its ten seconds cover the whole of it.
    const Watchdog watchdog("a walk over folder links", std::chrono::seconds(10));
    Recorder r;
    EXPECT_TRUE(WalkFolder("W", r));
    // A link to a file is a file like any other.
    EXPECT_EQ(r.events, (Strings{"+W/1", ".W/1/x.txt", "-W/1", "W/linked.txt"}));
    // A listing shows the links for what they are.
    EXPECT_EQ(Names(ListDirectory("W")), (Strings{"1/", "linked.txt", "shared@"}));
}

TEST(ScanFolder, OneLevelWithAnExtensionCaseInsensitively) {
    TempTree tree({{"L/b.txt", ""},
                   {"L/A.TXT", ""},
                   {"L/c.txt.bak", ""},
                   {"L/d.Txt/inner.txt", ""},
                   {"L/e", ""},
                   {"L/sub/f.txt", ""}});
    // Subfolders are not entered; a folder whose name matches is listed as a
    // folder, for the caller to tell apart.
    EXPECT_EQ(Names(ScanFolder("L", ".txt")), (Strings{"A.TXT", "b.txt", "d.Txt/"}));
    EXPECT_EQ(Names(ScanFolder("L")),
              (Strings{"A.TXT", "b.txt", "c.txt.bak", "d.Txt/", "e", "sub/"}));
    EXPECT_TRUE(ScanFolder("L/e").empty());  // a file lists nothing
    EXPECT_TRUE(ScanFolder("missing", ".txt").empty());
}

TEST(ListDirectory, UnreadableFolderListsNothing) {
    // Permission bits do not hold root back, so the folder would be listed and the test would fail
    // for no fault of the code.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    TempTree tree({{"L/x.txt", ""}});
    fs::permissions("L", fs::perms::none);
    EXPECT_TRUE(ListDirectory("L").empty());
    Recorder r;
    // A folder that cannot be read is still opened and closed like an empty one, and the walk goes
    // on to return true.
    EXPECT_TRUE(WalkFolder(".", r));
    // Access is given back before the tree goes out of scope, so that its contents can be deleted.
    fs::permissions("L", fs::perms::owner_all);
    EXPECT_EQ(r.events, (Strings{"+./L", "-./L"}));
}

TEST(PlainName, StaysOneComponent) {
    // Dots are fine inside a name or in threes; only "." and ".." themselves are refused.
    for (const char* ok : {"Wizard", "Mage..Old", ".hidden", "a b", "..."})
        EXPECT_TRUE(IsPlainName(ok)) << ok;
    // Strings instead of literals, because "a\0b" needs its length of 3 to keep the NUL and what
    // follows it.
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("../x"),
          std::string("/abs"), std::string("a/b"), std::string("x/"), std::string("a\0b", 3)})
        EXPECT_FALSE(IsPlainName(bad)) << bad;
}

TEST(TextReader, RefusesWhatIsNotARegularFile) {
    TempTree tree({{"real.txt", "line\n"}, {"dir/", ""}});
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain open
    // would hang.
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
    // The device never reaches an end. This link is refused and link.txt is accepted, so what
    // counts is the target of the link.
    fs::create_symlink("/dev/zero", "zero.txt");
    fs::create_symlink("real.txt", "link.txt");
    const Watchdog watchdog("opening a pipe", std::chrono::seconds(10));
    CTextReader r;
    EXPECT_FALSE(r.Open("pipe.txt"));
    EXPECT_FALSE(r.Open("zero.txt"));
    EXPECT_FALSE(r.Open("dir"));
    EXPECT_FALSE(r.OpenExact("pipe.txt"));
    ASSERT_TRUE(r.Open("link.txt"));  // a link to a regular file opens
    std::string line;
    EXPECT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "line");
}

TEST(TextReader, StopsAtItsReadLimit) {
    TempTree tree({{"long.txt", std::string(100000, 'x') + "\nsecond\n"}, {"short.txt", "a\nb\n"}});
    CTextReader r;
    // The limit counts bytes of the file, not lines: the first line is cut to 1000 characters, and
    // "second" is never reached.
    r.SetReadLimit(1000);
    ASSERT_TRUE(r.Open("long.txt"));
    std::string line;
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line.size(), 1000u);
    EXPECT_FALSE(r.ReadLine(line));
    EXPECT_TRUE(r.Truncated());

    // A file that fits is not cut, even at the exact size.
    r.SetReadLimit(4);
    // The text is exactly 4 bytes long, so both lines arrive whole. Opening it also clears the
    // truncated state left by the long file.
    ASSERT_TRUE(r.Open("short.txt"));
    ASSERT_TRUE(r.ReadLine(line));
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(r.ReadLine(line));
    EXPECT_FALSE(r.Truncated());

    // Back to the start, the limit counts afresh.
    r.SetReadLimit(1000);
    ASSERT_TRUE(r.Open("long.txt"));
    r.ReadLine(line);
    // The first read used up all 1000 bytes. If going back did not reset the count, the next read
    // would have nothing left to return.
    r.SeekToBegin();
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line.size(), 1000u);
}

}  // namespace
