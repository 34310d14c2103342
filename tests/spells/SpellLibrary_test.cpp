// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/SpellLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "files/TextFile.h"
#include "spells/CasterConfigFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace {

using Strings = std::vector<std::string>;

// Builds small spell folders on disk and checks that the level, spell and tree listings return
// exact names in an exact order. TempTree moves the working directory into the new folder, so the
// paths are relative and a tree has to exist before a listing can find anything. The school tests
// load casters and schools from a configuration text, turn them into a filter and pass it to the
// listing. Boxes go to a scripted prompter: a test queues the expected box, runs the listing, then
// confirms that no other box came.
void ExpectAllBoxesSeen(const ScriptedPrompter& prompter) {
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(prompter.failures().empty()) << prompter.failures().front();
    EXPECT_EQ(prompter.pending(), 0u);
}

TEST(ListLevelNames, EveryEntryOfTheCasterFolderCutAtItsFirstDot) {
    TempTree tree({{"Wizard/1/", ""},
                   {"Wizard/2/x.txt", ""},
                   {"Wizard/notes.txt", ""},
                   {"Wizard/v1.5 draft/", ""}});
    // Only direct entries count, so x.txt inside 2 is absent. Folders are cut like files: "v1.5
    // draft" becomes "v1".
    EXPECT_EQ(ListLevelNames("Wizard"), (Strings{"1", "2", "notes", "v1"}));
    EXPECT_EQ(ListLevelNames("wizard"), (Strings{"1", "2", "notes", "v1"}));
    EXPECT_EQ(ListLevelNames("Priest"), Strings{});
    // An empty caster name gives nothing, although the working directory itself holds a Wizard
    // folder.
    EXPECT_EQ(ListLevelNames(""), Strings{});
}

TEST(SpellListStartDir, CasterFolderForGlobal) {
    // No tree is made here, so the path must come from the names alone, whether or not the folder
    // exists.
    EXPECT_EQ(SpellListStartDir("Wizard", "Global"), "Wizard");
    EXPECT_EQ(SpellListStartDir("Wizard", "1st Level"), "Wizard/1st Level");
}

// Wizard schools: 0 Evocation, 1 Illusion/Phantasm.
const char* const kConfig =
    "[New Caster]\nWizard\n\n[Wizard]\n>Evocation\nIllusion/Phantasm\n>Invocazione\nIllusione\n";

// The sample files vary what a school match has to cope with: names from both halves of the
// configured list, CRLF line ends, a last line without a newline, other extensions, a nested
// folder and an empty one.
class SpellListTest : public testing::Test {
  protected:
    SpellListTest()
        : tree({{"arvendo.cfg", kConfig},
                {"Wizard/1/sub/Veil.txt", "Veil\n(Illusion)\n"},
                {"Wizard/1/a.b.txt", "a.b\n(Evocation)\n"},
                {"Wizard/1/Spark.txt", "Spark\n(Invocazione)\nrest\n"},
                {"Wizard/2/Mirage.md", "Mirage\n(Illusione)"},
                {"Wizard/2/Flare.TXT", "Flare\r\n(Evocation)\r\n"},
                {"Wizard/Loose.txt", "Loose\n(Tutte)\n"},
                {"Wizard/3/", ""}}) {
        ScriptedPrompter prompter;
        CCasterConfigFile file(prompter);
        // EXPECT rather than ASSERT, because ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(file.LoadCasters(casters, table, profile));
    }

    // The filter is for Wizard whatever the start folder, and is rebuilt on each call from the
    // tables the constructor loaded.
    SpellListing ListSchool(const std::string& startDir, int school, ScriptedPrompter& prompter) {
        const SchoolFilter filter("Wizard", school, casters, table, profile);
        return ListSpellNames(startDir, filter, prompter);
    }

    TempTree tree;
    MemoryProfile profile;
    Strings casters;
    CasterSchoolTable table;
};

TEST_F(SpellListTest, AllSchoolsListEveryFileDepthFirst) {
    // Without a filter a name ends at the first dot, so a.b.txt is listed as "a". Order ignores
    // case: a.b.txt, Spark.txt, then sub with Veil.
    const SpellListing all = ListSpellNames("Wizard");
    EXPECT_FALSE(all.stopped);
    // Each folder's entries in listing order, a folder walked where it stands.
    EXPECT_EQ(all.names, (Strings{"a", "Spark", "Veil", "Flare", "Mirage", "Loose"}));
    EXPECT_EQ(ListSpellNames("Wizard/2").names, (Strings{"Flare", "Mirage"}));
    EXPECT_EQ(ListSpellNames("wizard/3").names, Strings{});
    // What a window showing the listing watches: every folder walked, as on disk.
    EXPECT_EQ(all.folders, (Strings{"Wizard", "Wizard/1", "Wizard/1/sub", "Wizard/2", "Wizard/3"}));
    EXPECT_EQ(ListSpellNames("wizard/3").folders, Strings{"Wizard/3"});
    EXPECT_EQ(ListSpellNames("Wizard/9").names, Strings{});
}

TEST_F(SpellListTest, OneSchoolReadsTheSecondLineOfEveryFile) {
    ScriptedPrompter prompter;
    // With a filter only the extension goes, so a.b.txt stays "a.b". Spark matches school 0
    // through its second name, Invocazione, and Loose, marked Tutte, turns up under both schools.
    EXPECT_EQ(ListSchool("Wizard", 0, prompter).names, (Strings{"a.b", "Spark", "Flare", "Loose"}));
    // "(Illusion)" is enough to match the school configured as Illusion/Phantasm.
    EXPECT_EQ(ListSchool("Wizard", 1, prompter).names, (Strings{"Veil", "Mirage", "Loose"}));
    EXPECT_EQ(ListSchool("WIZARD/1", 1, prompter).names, (Strings{"Veil"}));
    EXPECT_EQ(ListSchool("Wizard/3", 0, prompter).names, Strings{});
    ExpectAllBoxesSeen(prompter);
}

TEST_F(SpellListTest, ReadsNoMoreThanTheHeadOfEachFile) {
    // A school line behind a first line longer than the head limit is not
    // read: the file does not match. Just within the limit, it is.
    tree.Write("Wizard/4/Long.txt", std::string(kSpellHeadBytes, 'x') + "\n(Evocation)\n");
    // The newline, the 11 characters of "(Evocation)" and the last newline make 13, so this file
    // is exactly kSpellHeadBytes long.
    tree.Write("Wizard/4/Near.txt", std::string(kSpellHeadBytes - 13, 'x') + "\n(Evocation)\n");
    ScriptedPrompter prompter;
    EXPECT_EQ(ListSchool("Wizard/4", 0, prompter).names, (Strings{"Near"}));
    ExpectAllBoxesSeen(prompter);
}

// A folder large enough to be read by several threads, with a subfolder that
// is walked where it stands among the files.
class LargeFolderTest : public SpellListTest {
  protected:
    LargeFolderTest() {
        for (int i = 0; i < 900; ++i) {
            char name[32];
            // Zero padding makes alphabetical order equal numeric order, so expected and sub are
            // filled in the order of the walk.
            std::snprintf(name, sizeof name, "S%03d", i);
            // Every third file matches: 300 of the 900 here, and 100 more in the subfolder for i
            // below 300.
            const bool match = i % 3 == 0;
            tree.Write(std::string("Wizard/5/") + name + ".txt",
                       std::string(name) + (match ? "\n(Evocation)\n" : "\n(Illusion)\n"));
            if (match) expected.push_back(name);
            if (i < 300 && match) {
                // name + 1 skips the S, so S003 gives M003. The first line is just "x", which
                // shows that listed names come from the file name and not from the text.
                tree.Write(std::string("Wizard/5/m/M") + (name + 1) + ".txt", "x\n(Evocation)\n");
                sub.push_back(std::string("M") + (name + 1));
            }
        }
    }
    Strings expected, sub;
};

TEST_F(LargeFolderTest, NamesComeInWalkOrder) {
    ScriptedPrompter prompter;
    // Folder m sorts before the S files, so its names come first.
    Strings all = sub;
    all.insert(all.end(), expected.begin(), expected.end());
    EXPECT_EQ(ListSchool("Wizard/5", 0, prompter).names, all);
    ExpectAllBoxesSeen(prompter);
}

TEST_F(LargeFolderTest, UnopenableFileStopsWhereAOneByOneWalkStops) {
    // A dangling link still appears in the folder listing but cannot be opened. S450b.txt sorts
    // right after S450.txt, since a dot precedes a letter.
    std::filesystem::create_symlink("nowhere.txt", "Wizard/5/S450b.txt");
    // This second broken file must stay silent even if a thread reaches it early: only one box is
    // queued, and another would be recorded as a failure.
    std::filesystem::create_symlink("nowhere.txt", "Wizard/5/S700b.txt");
    ScriptedPrompter prompter;
    prompter.Expect("Unable to open the file:\nWizard/5/S450b.txt", "");
    const SpellListing listing = ListSchool("Wizard/5", 0, prompter);
    ExpectAllBoxesSeen(prompter);
    EXPECT_TRUE(listing.stopped);
    Strings before = sub;
    // S450 itself matches and is kept, which leaves 100 names from m and 151 from S000 to S450.
    for (const std::string& name : expected)
        if (name <= "S450") before.push_back(name);
    EXPECT_EQ(listing.names, before);
}

TEST_F(SpellListTest, UnopenableFileStopsTheListingAfterItsBox) {
    std::filesystem::create_symlink("nowhere.txt", "Wizard/1/Broken.txt");
    ScriptedPrompter prompter;
    prompter.Expect("Unable to open the file:\nWizard/1/Broken.txt", "");
    const SpellListing listing = ListSchool("Wizard", 0, prompter);
    ExpectAllBoxesSeen(prompter);
    EXPECT_TRUE(listing.stopped);
    // Broken.txt sorts between a.b.txt and Spark.txt, so the name already found is kept and later
    // files and folders are not listed.
    EXPECT_EQ(listing.names, (Strings{"a.b"}));
    // Listing every school opens nothing, so the file is simply listed.
    EXPECT_EQ(ListSpellNames("Wizard").names.size(), 7u);
}

// Takes the texts of one level only; children have to be checked separately.
Strings Texts(const std::vector<LibraryNode>& nodes) {
    Strings out;
    for (const LibraryNode& n : nodes) out.push_back(n.text);
    return out;
}

TEST(LibraryTree, CastersFoldersAndFiles) {
    TempTree tree({{"Wizard/1st Level/Glow.txt", ""},
                   {"Wizard/1st Level/a.b.txt", ""},
                   {"Wizard/1st Level/Deep/Hidden.txt", ""},
                   {"Wizard/2nd Level/", ""},
                   {"Wizard/Loose.txt", ""},
                   {"Priest/1/Mend.txt", ""}});
    const std::vector<LibraryNode> roots = BuildLibraryTree({"Wizard", "Druid", "priest"});
    // Roots follow the order and spelling of the argument, even for Druid, which has no folder.
    // ASSERT guards the indexing below.
    ASSERT_EQ(Texts(roots), (Strings{"Wizard", "Druid", "priest"}));
    for (const LibraryNode& root : roots) EXPECT_EQ(root.kind, LibraryNode::Kind::Caster);

    const LibraryNode& wizard = roots[0];
    ASSERT_EQ(Texts(wizard.children), (Strings{"1st Level", "2nd Level", "Loose"}));
    const LibraryNode& first = wizard.children[0];
    EXPECT_EQ(first.kind, LibraryNode::Kind::Folder);
    EXPECT_EQ(Texts(first.children), (Strings{"a", "Deep", "Glow"}));
    EXPECT_EQ(first.children[1].kind, LibraryNode::Kind::Folder);
    EXPECT_EQ(Texts(first.children[1].children), (Strings{"Hidden"}));
    // An empty folder is a leaf; a file in the caster folder a second-level leaf.
    EXPECT_EQ(wizard.children[1].kind, LibraryNode::Kind::Folder);
    EXPECT_TRUE(wizard.children[1].children.empty());
    EXPECT_EQ(wizard.children[2].kind, LibraryNode::Kind::File);
    EXPECT_TRUE(wizard.children[2].children.empty());

    EXPECT_TRUE(roots[1].children.empty());               // no folder
    EXPECT_EQ(Texts(roots[2].children), (Strings{"1"}));  // found case-tolerantly
    EXPECT_EQ(Texts(roots[2].children[0].children), (Strings{"Mend"}));
}

// A sorting tree control: a file goes before the first sibling whose text
// sorts after it, a folder goes last.
Strings InsertOneByOne(const std::string& dir) {
    Strings siblings;
    for (const DirEntry& e : ListDirectory(dir)) {
        if (e.isDirectory) {
            siblings.push_back(e.name);
            continue;
        }
        // Without a dot, find returns npos and substr keeps the whole name. Folders skip this cut,
        // so a.d stays "a.d".
        const std::string text = e.name.substr(0, e.name.find('.'));
        // The scan passes equal texts, so a file lands after siblings that differ only in case.
        auto at = siblings.begin();
        while (at != siblings.end() && CompareNoCase(*at, text) <= 0) ++at;
        siblings.insert(at, text);
    }
    return siblings;
}

TEST(LibraryTree, FilesTakeTheirSortedPlaceAmongFolders) {
    TempTree tree({{"W/a-c.txt", ""},
                   {"W/a.b.txt", ""},
                   {"W/A.txt", ""},
                   {"W/a/", ""},
                   {"W/a.d/", ""},
                   {"W/a b.txt", ""},
                   {"W/B/", ""},
                   {"W/b.txt", ""},
                   {"W/b.a.txt", ""},
                   {"W/_x.txt", ""},
                   {"W/ab", ""},
                   {"W/Ab.rtf", ""},
                   {"W/z.", ""},
                   {"W/.hidden", ""}});
    // The slow insertion gives the reference order, and the literal list at the end pins it, so
    // the helper and the walk cannot agree on a wrong answer.
    const Strings expected = InsertOneByOne("W");
    EXPECT_EQ(Texts(WalkLibraryFolder("W")), expected);
    // One folder listed alone gives the same children, of the same kinds.
    const std::vector<LibraryNode> walked = WalkLibraryFolder("W");
    const std::vector<LibraryNode> listed = ListLibraryFolder("W");
    EXPECT_EQ(Texts(listed), expected);
    // The loop indexes both lists, so unequal sizes have to end the test here.
    ASSERT_EQ(listed.size(), walked.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].kind, walked[i].kind) << listed[i].text;
        EXPECT_TRUE(listed[i].children.empty());
    }
    // Equal texts apart from case: upper case first.
    EXPECT_EQ(expected, (Strings{"", "_x", "A", "a", "a", "a b", "a-c", "a.d", "Ab", "ab", "B", "b",
                                 "b", "z"}));
}

// Folder links that point back up the tree would make every walk endless;
// the walks leave them out.
TEST(LibraryWalks, DoNotFollowFolderLinks) {
    TempTree tree({{"W/1/Sleep.txt", "Sleep\n(Enchantment)\n"}, {"W/2/Shield.txt", "S\n(Abj)\n"}});
    // A link target is resolved from the link's own folder, so up leads to W and would contain
    // itself again.
    std::filesystem::create_directory_symlink("..", "W/1/up");
    // This one leads to W/1; following it would list Sleep a second time under 2.
    std::filesystem::create_directory_symlink("../1", "W/2/back");
    const std::vector<LibraryNode> roots = BuildLibraryTree({"W"});
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(Texts(roots[0].children), (Strings{"1", "2"}));
    EXPECT_EQ(Texts(roots[0].children[0].children), (Strings{"Sleep"}));
    EXPECT_EQ(Texts(roots[0].children[1].children), (Strings{"Shield"}));
    EXPECT_EQ(Texts(ListLibraryFolder("W/1")), (Strings{"Sleep"}));
    EXPECT_EQ(ListSpellNames("W").names, (Strings{"Sleep", "Shield"}));
    ScriptedPrompter prompter;
    EXPECT_EQ(FindSpellFile("W", "Shield.txt", prompter), "W/2/Shield.txt");
    // A miss has to search the whole tree, so it also proves that the search ends. It returns an
    // empty path and raises no box.
    EXPECT_EQ(FindSpellFile("W", "Missing.txt", prompter), "");
    EXPECT_TRUE(prompter.shown().empty());
}

}  // namespace
