#include "files/TextFile.h"

#include <gtest/gtest.h>

#include "core/TempTree.h"

TEST(TextReader, SplitsLinesAtLfAndDropsCr) {
    TempTree tree({{"a.txt", "one\r\ntwo\n\nthree"}, {"crlf-only.txt", "x\r\r\n"}});
    CTextReader r("a.txt");
    ASSERT_TRUE(r.IsOpen());
    std::string line;
    std::vector<std::string> lines;
    while (r.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(r.ReadLine(line));  // past the end: still nothing
    r.SeekToBegin();
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "one");

    CTextReader cr("crlf-only.txt");
    ASSERT_TRUE(cr.ReadLine(line));
    EXPECT_EQ(line, "x\r");  // only the CR right before the LF goes
}

TEST(TextReader, KeepsBytesAndLongLines) {
    const std::string longLine(100000, 'x');
    TempTree tree({{"b.txt", "caf\xe9\n" + longLine + "\n"}});
    CTextReader r("b.txt");
    std::string line;
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "caf\xe9");
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line.size(), longLine.size());
}

TEST(TextReader, MissingFileOrFolderDoesNotOpen) {
    TempTree tree({{"dir/", ""}});
    CTextReader r;
    EXPECT_FALSE(r.Open("missing.txt"));
    EXPECT_FALSE(r.Open("dir"));
    std::string line = "junk";
    EXPECT_FALSE(r.ReadLine(line));
    EXPECT_TRUE(line.empty());
}

TEST(CaseTolerance, ResolvesEachComponent) {
    TempTree tree({{"SpellBook/Mago.bk", "x"}, {"Wizard/1/Sleep.txt", "s"}});
    EXPECT_EQ(ResolveCaseTolerant("Spellbook/mago.BK"), "SpellBook/Mago.bk");
    EXPECT_EQ(ResolveCaseTolerant("wizard/1/sleep.txt"), "Wizard/1/Sleep.txt");
    EXPECT_EQ(ResolveCaseTolerant("Wizard/1/Sleep.txt"), "Wizard/1/Sleep.txt");
    EXPECT_EQ(ResolveCaseTolerant("nothing/here.txt"), "nothing/here.txt");
    CTextReader r("WIZARD/1/SLEEP.TXT");
    EXPECT_TRUE(r.IsOpen());
}

TEST(DirectoryListing, SortedCaseInsensitivelyWithoutDots) {
    TempTree tree({{"d/beta.txt", ""}, {"d/Alpha.TXT", ""}, {"d/gamma/", ""}, {"d/_x", ""}});
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory("d"))
        names.push_back(e.name + (e.isDirectory ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "Alpha.TXT", "beta.txt", "gamma/"}));
    EXPECT_TRUE(ListDirectory("missing").empty());
    EXPECT_TRUE(HasExtensionNoCase("Alpha.TXT", ".txt"));
    EXPECT_FALSE(HasExtensionNoCase("txt", ".txt"));
}

TEST(AtomicWrite, ReplacesWholeFile) {
    TempTree tree({{"out.bin", "old content"}});
    ASSERT_TRUE(WriteFileAtomically("out.bin", std::string("new\0data", 8)));
    CTextReader r("out.bin");
    std::string line;
    r.ReadLine(line);
    EXPECT_EQ(line, std::string("new\0data", 8));
    EXPECT_FALSE(WriteFileAtomically("no/such/dir/out.bin", "x"));
}
