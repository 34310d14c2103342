// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFile.h"

#include <gtest/gtest.h>

#include "support/TempTree.h"

// Checks reading text line by line, searching what is left of a file, finding names whatever their
// case, listing folders and replacing a file whole. Each test builds a small tree first and then
// names its files relative to it. A reader keeps its place between calls, so what ReadLine has
// consumed decides what a later ReadLine or RestContains sees, until SeekToBegin starts over.
TEST(TextReader, SplitsLinesAtLfAndDropsCr) {
    TempTree tree({{"a.txt", "one\r\ntwo\n\nthree"}, {"crlf-only.txt", "x\r\r\n"}});
    CTextReader r("a.txt");
    ASSERT_TRUE(r.IsOpen());
    std::string line;
    std::vector<std::string> lines;
    while (r.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
    // The failed read that ended the loop also emptied the string, so no caller is left holding
    // "three".
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(r.ReadLine(line));  // past the end: still nothing
    r.SeekToBegin();
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "one");

    CTextReader cr("crlf-only.txt");
    ASSERT_TRUE(cr.ReadLine(line));
    EXPECT_EQ(line, "x\r");  // only the CR right before the LF goes
}

// Bytes that are not UTF-8 come back unchanged, and a line of 100000 characters is returned in one
// piece.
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

// RestContains answers as reading the rest line by line would, from any
// file size and across the reader's steps, from a file and from bytes alike.
TEST(TextReader, RestContainsIsWhatTheRemainingLinesHold) {
    // The padding is computed from the step so that a match straddles it: "h\n" and step - 5 x
    // make step - 3 bytes, leaving "nee" before the boundary and "dle" after it. With "ab\r" in
    // that place, the CR is the last byte of the step, and whether it belongs to the line depends
    // on the next byte.
    const std::size_t step = kTextReadStep;
    const struct {
        const char* what;
        std::string content;
        std::string text;
        bool found;
    } cases[] = {
        {"in a later line", "head\nnone\nabc fire def\n", "fire", true},
        {"only in the line already read", "fire\nnone\n", "fire", false},
        {"no line holds a line end", "head\nfi\nre\n", "fi\nre", false},
        {"nor the text across one", "head\nfi\nre\n", "fire", false},
        {"the CR before LF is no part of the line", "head\nabc\r\n", "c\r", false},
        {"nor at the very end", "head\nabc\r", "c\r", false},
        {"another CR is", "head\nabc\rd\n", "c\r", true},
        {"so is the first of two", "head\nx\r\r\n", "\r", true},
        {"the empty text while a line is left", "head\n\n", "", true},
        {"the empty text past the last line", "head\n", "", false},
        {"across two steps", "h\n" + std::string(step - 5, 'x') + "needle\n", "needle", true},
        {"a CR at the step's end before LF", "h\n" + std::string(step - 5, 'x') + "ab\r\nmore\n",
         "ab\r", false},
        {"a CR at the step's end before more", "h\n" + std::string(step - 5, 'x') + "ab\rz\n",
         "ab\r", true},
        {"past the read limit, in one long line",
         "h\n" + std::string(kMaxTextFileBytes + step / 2, 'x') + "needle", "needle", true},
        {"not there in a long file", "h\n" + std::string(3 * step + 7, 'x'), "needle", false},
    };
    TempTree tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Write("f.txt", c.content);
        CTextReader fromFile("f.txt");
        CTextReader fromBytes;
        fromBytes.OpenBytes(c.content);
        for (CTextReader* r : {&fromFile, &fromBytes}) {
            std::string first;
            // Reading one line first puts the reader in mid-file, so a text found only in that
            // line must not count.
            ASSERT_TRUE(r->ReadLine(first));
            EXPECT_EQ(r->RestContains(c.text), c.found);
        }
    }
}

TEST(TextReader, MissingFileOrFolderDoesNotOpen) {
    TempTree tree({{"dir/", ""}});
    CTextReader r;
    EXPECT_FALSE(r.Open("missing.txt"));
    EXPECT_FALSE(r.Open("dir"));
    // The junk shows that ReadLine empties the string even when no file is open.
    std::string line = "junk";
    EXPECT_FALSE(r.ReadLine(line));
    EXPECT_TRUE(line.empty());
}

TEST(CaseTolerance, ResolvesEachComponent) {
    TempTree tree({{"SpellBook/Mago.bk", "x"}, {"Wizard/1/Sleep.txt", "s"}});
    EXPECT_EQ(ResolveCaseTolerant("Spellbook/mago.BK"), "SpellBook/Mago.bk");
    EXPECT_EQ(ResolveCaseTolerant("wizard/1/sleep.txt"), "Wizard/1/Sleep.txt");
    EXPECT_EQ(ResolveCaseTolerant("Wizard/1/Sleep.txt"), "Wizard/1/Sleep.txt");
    // A path that matches nothing comes back as it was given.
    EXPECT_EQ(ResolveCaseTolerant("nothing/here.txt"), "nothing/here.txt");
    CTextReader r("WIZARD/1/SLEEP.TXT");
    EXPECT_TRUE(r.IsOpen());
}

TEST(DirectoryListing, SortedCaseInsensitivelyWithoutDots) {
    TempTree tree({{"d/beta.txt", ""}, {"d/Alpha.TXT", ""}, {"d/gamma/", ""}, {"d/_x", ""}});
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory("d"))
        names.push_back(e.name + (e.isDirectory ? "/" : ""));
    // The place of "_x" shows which case is compared: '_' (0x5F) comes before 'a' (0x61) but after
    // 'A' (0x41), so names sort by their lower-case form.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "Alpha.TXT", "beta.txt", "gamma/"}));
    EXPECT_TRUE(ListDirectory("missing").empty());
    EXPECT_TRUE(HasExtensionNoCase("Alpha.TXT", ".txt"));
    // The name is shorter than the extension, so there is no tail to compare.
    EXPECT_FALSE(HasExtensionNoCase("txt", ".txt"));
}

TEST(AtomicWrite, ReplacesWholeFile) {
    TempTree tree({{"out.bin", "old content"}});
    // The length is given because a plain literal would end at the NUL: 3 + 1 + 4 bytes.
    ASSERT_TRUE(WriteFileAtomically("out.bin", std::string("new\0data", 8)));
    CTextReader r("out.bin");
    std::string line;
    r.ReadLine(line);
    EXPECT_EQ(line, std::string("new\0data", 8));
    // A missing parent folder makes the write fail; it is not created.
    EXPECT_FALSE(WriteFileAtomically("no/such/dir/out.bin", "x"));
}
