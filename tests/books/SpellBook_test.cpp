// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/SpellBook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "books/BookArchive.h"
#include "files/AtomicFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

// The indicator and tree calls the book makes, for the checks.
class RecordingView : public IBookView {
  public:
    // Keeps only the last value passed, so a test can hold it against the book's own m_bModified.
    void ShowModified(bool modified) override { indicator = modified; }
    void RefreshTree() override { ++refreshes; }
    bool indicator = false;
    int refreshes = 0;
};

// A file that cannot be opened reads as an empty string, not as an error. A check against bytes
// that are not empty therefore also proves that the file exists; absence is checked with
// fs::exists instead.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A plain aggregate without a constructor: Ref("Wizard", "1", "Web") in the table below is
// parenthesised aggregate initialisation, which needs C++20.
struct Ref {
    std::string caster, level, spellName;
};

std::string Saved(const std::string& name) { return "File " + name + " correttamente salvato!"; }

class SpellBookTest : public ::testing::Test {
  protected:
    // Runs after each test body. Boxes have to be queued with Expect before the call that shows
    // them, and one still pending here fails the test, so a box that never came is caught as well
    // as a wrong one.
    void TearDown() override {
        EXPECT_TRUE(prompter.failures().empty()) << prompter.Report();
        EXPECT_EQ(prompter.pending(), 0u);
    }
    ScriptedPrompter prompter;
    RecordingView view;
    // Declared last because it is given the prompter and the view: members are destroyed in
    // reverse order, so both outlive the book.
    CSpellBook book{prompter, &view};
};

using Groups = std::vector<CGroupSpell>;

}  // namespace

// The insertion cases: each row starts from `start`, adds the spells in
// order and checks the groups, the last outcome and the modified state.
TEST_F(SpellBookTest, AddSpellPlacesNamesAndGroups) {
    // The orders follow from comparing bytes: 'S' (0x53) comes before 'W' (0x57) and both before
    // 's' (0x73), and "10" comes before "2" because '1' is less than '2'. Casters are not sorted:
    // in the last row Priest stays ahead of Wizard as it was entered, while Wizard's new level 1
    // goes in front of its level 3.
    const struct {
        const char* what;
        Groups start;
        std::vector<Ref> adds;
        Groups expected;
        AddOutcome last;
    } cases[] = {
        {"names sort bytewise, upper case first",
         {},
         {Ref("Wizard", "1", "Web"), Ref("Wizard", "1", "Sleep"), Ref("Wizard", "1", "sleep")},
         {{"Wizard", "1", {"Sleep", "Web", "sleep"}}},
         AddOutcome::AddedToGroup},
        {"level folders sort bytewise",
         {},
         {Ref("Wizard", "2", "A"), Ref("Wizard", "10", "B")},
         {{"Wizard", "10", {"B"}}, {"Wizard", "2", {"A"}}},
         AddOutcome::NewGroup},
        {"a new level goes inside its caster's run",
         {{"Wizard", "1", {"a"}}, {"Wizard", "2", {"b"}}, {"Priest", "1", {"c"}}},
         {Ref("Wizard", "9", "d")},
         {{"Wizard", "1", {"a"}},
          {"Wizard", "2", {"b"}},
          {"Wizard", "9", {"d"}},
          {"Priest", "1", {"c"}}},
         AddOutcome::NewGroup},
        {"a new caster goes at the end",
         {{"Wizard", "1", {"a"}}, {"Priest", "1", {"c"}}},
         {Ref("Druid", "1", "e")},
         {{"Wizard", "1", {"a"}}, {"Priest", "1", {"c"}}, {"Druid", "1", {"e"}}},
         AddOutcome::NewGroup},
        {"a caster's runs stay together in entry order",
         {{"Priest", "1", {"c"}}, {"Wizard", "3", {"a"}}},
         {Ref("Priest", "2", "x"), Ref("Wizard", "1", "y")},
         {{"Priest", "1", {"c"}},
          {"Priest", "2", {"x"}},
          {"Wizard", "1", {"y"}},
          {"Wizard", "3", {"a"}}},
         AddOutcome::NewGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The groups are assigned directly, past AddSpell, so the flag left set by the row before
        // has to be cleared by hand.
        book.m_aGroups = c.start;
        book.m_bModified = false;
        AddOutcome outcome{};
        // Only the outcome of the last add is kept. In the first row "Web" opens the group, and
        // "Sleep" and "sleep" then join it, which leaves AddedToGroup.
        for (const Ref& r : c.adds) outcome = book.AddSpell(r.caster, r.level, r.spellName);
        EXPECT_EQ(book.m_aGroups, c.expected);
        EXPECT_EQ(outcome, c.last);
        EXPECT_TRUE(book.m_bModified);
        EXPECT_TRUE(view.indicator);
    }
}

TEST_F(SpellBookTest, ADuplicateChangesNothingAndKeepsTheModifiedState) {
    // Starting from false shows that a duplicate does not set the flag; starting from true shows
    // that it does not clear it either.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        book.m_aGroups = {{"Wizard", "1", {"Sleep"}}};
        book.m_bModified = before;
        // Setting m_bModified directly does not reach the view, so the indicator is brought in
        // line here. Otherwise the comparison after the add would start from a mismatch.
        view.indicator = before;
        const int refreshes = view.refreshes;
        prompter.Expect("Incantesimo giá presente", "AVVISO");
        EXPECT_EQ(book.AddSpell("Wizard", "1", "Sleep"), AddOutcome::AlreadyPresent);
        EXPECT_EQ(book.m_aGroups, (Groups{{"Wizard", "1", {"Sleep"}}}));
        EXPECT_EQ(book.m_bModified, before);
        EXPECT_EQ(view.indicator, before);  // the indicator follows the flag
        // The tree is refreshed once even though no group changed.
        EXPECT_EQ(view.refreshes, refreshes + 1);
    }
}

TEST_F(SpellBookTest, ListsTheRegularBookFilesOfTheFolderInAnyCase) {
    // The folder is spelled "Spellbook" here and "SpellBook" in the other tests, and one file ends
    // in ".BK": neither the folder nor the ending is matched by case.
    TempTree tree({{"Spellbook/Zed.bk", ""},
                   {"Spellbook/alma.BK", ""},
                   {"Spellbook/notes.txt", ""},
                   {"Spellbook/dir.bk/", ""},
                   {"Spellbook/Zed.bk.bak", ""}});
    ASSERT_EQ(mkfifo("Spellbook/Pipe.bk", 0644), 0);
    fs::create_symlink("/dev/zero", "Spellbook/Zero.bk");
    fs::create_symlink("nowhere.bk", "Spellbook/Dangling.bk");
    // The target is resolved from the link's own folder, so this one leads to Spellbook/Zed.bk, a
    // regular file, and is listed under the link's name. The links to a device and to nothing are
    // left out.
    fs::create_symlink("Zed.bk", "Spellbook/Linked.bk");
    // The order ignores case: comparing bytes would put "Linked" and "Zed" before "alma".
    EXPECT_EQ(CSpellBook::ListBooks(), (std::vector<std::string>{"alma", "Linked", "Zed"}));
}

TEST_F(SpellBookTest, LoadsSavesAndSwitchesBooks) {
    TempTree tree({{"SpellBook/", ""}});
    // A book without a file still becomes the open book under the name asked for, and that name is
    // where the later save goes.
    EXPECT_EQ(book.LoadBook("Elandra"), LoadOutcome::NoFile);
    EXPECT_EQ(book.m_strBookName, "Elandra");
    book.AddSpell("Wizard", "1", "Sleep");
    book.AddSpell("Wizard", "2", "Web");

    // Switching saves the open book first, under its own name.
    prompter.Expect(Saved("Elandra"), "");
    // The outcome is about "Other", which has no file; the save of "Elandra" on the way shows only
    // in its box and in the file checked below.
    EXPECT_EQ(book.LoadBook("Other"), LoadOutcome::NoFile);
    EXPECT_FALSE(book.m_bModified);
    EXPECT_FALSE(view.indicator);
    EXPECT_TRUE(book.m_aGroups.empty());
    EXPECT_EQ(ReadAll("SpellBook/Elandra.bk"),
              WriteBookArchive({{"Wizard", "1", {"Sleep"}}, {"Wizard", "2", {"Web"}}}));

    EXPECT_EQ(book.LoadBook("Elandra"), LoadOutcome::Loaded);  // unmodified: no save
    EXPECT_EQ(book.m_aGroups.size(), 2u);
    // The book just loaded has no changes, so no box is queued: the save has to return without
    // writing or announcing anything.
    EXPECT_EQ(book.SaveBook(), SaveOutcome::NotNeeded);
    // "Other" was opened but never saved, so it left no file to list.
    EXPECT_EQ(CSpellBook::ListBooks(), (std::vector<std::string>{"Elandra"}));
}

TEST_F(SpellBookTest, RevertDropsChangesAndANeverSavedBookEmpties) {
    TempTree tree({{"SpellBook/Kept.bk", WriteBookArchive({{"Druid", "1", {"Moss"}}})}});
    ASSERT_EQ(book.LoadBook("Kept"), LoadOutcome::Loaded);
    book.AddSpell("Druid", "1", "Zap");
    // Goes back to what the file holds, without asking. It also has to clear the modified state,
    // or the load of "Fresh" below would first save "Kept" and show a box that is not expected.
    book.RevertBook();
    EXPECT_EQ(book.m_aGroups, (Groups{{"Druid", "1", {"Moss"}}}));
    EXPECT_FALSE(view.indicator);

    ASSERT_EQ(book.LoadBook("Fresh"), LoadOutcome::NoFile);
    book.AddSpell("Druid", "1", "Zap");
    // There is no file to go back to, so the book ends up empty and unmodified instead of keeping
    // "Zap".
    book.RevertBook();
    EXPECT_TRUE(book.m_aGroups.empty());
    EXPECT_FALSE(book.m_bModified);
}

TEST_F(SpellBookTest, MakesTheBookFolderWhenMissing) {
    // An empty tree: the SpellBook folder does not exist until the save makes it.
    TempTree tree;
    book.LoadBook("New");
    book.AddSpell("Wizard", "1", "Sleep");
    prompter.Expect(Saved("New"), "");
    EXPECT_EQ(book.SaveBook(), SaveOutcome::Saved);
    EXPECT_EQ(ReadAll("SpellBook/New.bk"), WriteBookArchive(book.m_aGroups));
}

// A save that cannot be made says which file and why, and keeps the changes.
TEST_F(SpellBookTest, AFailedSaveIsReportedAndTheBookStaysModified) {
    const struct {
        const char* what;
        TempTree::Files files;
        // Makes what the list of files has no entry for, a pipe or a link; null where the files
        // alone set up the case. It runs once the tree exists, because its paths are relative to
        // it.
        void (*make)();
        const char* reason;
    } cases[] = {
        {"a file where the folder should be",
         {{"SpellBook", "not a folder"}},
         nullptr,
         "Not a directory"},
        {"a folder where the book should be",
         {{"SpellBook/Bad.bk/", ""}},
         nullptr,
         "it is a folder, not a regular file"},
        {"a pipe where the book should be",
         {{"SpellBook/", ""}},
         [] { ASSERT_EQ(mkfifo("SpellBook/Bad.bk", 0644), 0); },
         "it is a named pipe, not a regular file"},
        {"a link to a device where the book should be",
         {{"SpellBook/", ""}},
         [] { fs::create_symlink("/dev/zero", "SpellBook/Bad.bk"); },
         "it is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree(c.files);
        if (c.make) c.make();
        // The kind of thing at the book's path before any save, with links followed. It is
        // compared again at the end of the row to show that the failed saves did not put a regular
        // file in its place. In the first row nothing can exist below a plain file, so the kind is
        // "not found" both times.
        const fs::file_type standing = fs::status("SpellBook/Bad.bk").type();
        // Each row has a book of its own, since it ends with changes that could not be saved. A
        // shared book would try to save them again at the next row's load.
        CSpellBook b(prompter, &view);
        b.LoadBook("Bad");
        b.AddSpell("Wizard", "1", "Sleep");
        prompter.Expect(
            std::string("The spell book \"Bad\" could not be saved to \"SpellBook/Bad.bk\": ") +
                c.reason + ".\nIts changes are kept until it is saved.",
            "Errore!");
        EXPECT_EQ(b.SaveBook(), SaveOutcome::Failed);
        EXPECT_TRUE(b.m_bModified);
        EXPECT_TRUE(view.indicator);
        EXPECT_EQ(b.m_aGroups.size(), 1u);

        // Switching books then asks; No keeps the open book as it is.
        prompter.Expect(
            std::string("The spell book \"Bad\" could not be saved to \"SpellBook/Bad.bk\": ") +
                c.reason + ".\nIts changes are kept until it is saved.",
            "Errore!");
        prompter.Expect(
            "The spell book \"Bad\" has changes that could not be saved.\nClose it without saving?",
            "", IDNO);
        // The load first tries to save "Bad", which fails with the same message as before, and
        // only then asks. With No nothing of "Other" is taken over: name, flag and groups stay.
        EXPECT_EQ(b.LoadBook("Other"), LoadOutcome::Kept);
        EXPECT_EQ(b.m_strBookName, "Bad");
        EXPECT_TRUE(b.m_bModified);
        EXPECT_EQ(b.m_aGroups.size(), 1u);
        // A name with a leading dot is taken as that of a temporary file, so a failed save has to
        // clean up its own.
        for (const auto& entry : fs::recursive_directory_iterator(tree.root()))
            EXPECT_FALSE(entry.is_regular_file() && entry.path().filename().string()[0] == '.')
                << "temporary file left behind: " << entry.path();
        EXPECT_EQ(fs::status("SpellBook/Bad.bk").type(), standing);
    }
}

// A save cut off between writing and renaming (the process dies) leaves the
// old book whole.
TEST_F(SpellBookTest, ACrashBeforeTheRenameLeavesTheOldBook) {
    const std::string old = WriteBookArchive({{"Wizard", "1", {"Sleep"}}});
    TempTree tree({{"SpellBook/Crash.bk", old}});
    // The unfinished save runs in a child process, so that it can end abruptly while the test goes
    // on to look at what it left on disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CAtomicFile file;
        // A failed check in the child would not reach the parent's test result, so the child
        // reports through its exit status: 2 when the file could not be opened, 0 when it got as
        // far as the write.
        if (!file.Open("SpellBook/Crash.bk")) _exit(2);
        file.Write(WriteBookArchive({{"Wizard", "1", {"Sleep", "Web", "Zap"}}}));
        _exit(0);  // no Commit, no destructors: as if the power went
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only for a process that exited by itself, so this is checked
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll("SpellBook/Crash.bk"), old);
    EXPECT_EQ(book.LoadBook("Crash"), LoadOutcome::Loaded);
    EXPECT_EQ(book.m_aGroups, (Groups{{"Wizard", "1", {"Sleep"}}}));
    // Whatever the unfinished save left in the folder must not turn up as a book.
    EXPECT_EQ(CSpellBook::ListBooks(), (std::vector<std::string>{"Crash"}));
}

// Reading a damaged book writes nothing; the save that replaces it keeps it
// as .bak first, once.
TEST_F(SpellBookTest, ADamagedBookOpensEmptyAndIsKeptAsBakWhenSaved) {
    const std::string whole =
        WriteBookArchive({{"Wizard", "1", {"Sleep"}}, {"Wizard", "2", {"Web"}}});
    // Without its last two bytes the archive ends before its last group is complete. The byte
    // position in the message below belongs to exactly these bytes, so other spells or another cut
    // would call for another number.
    const std::string cut = whole.substr(0, whole.size() - 2);
    const std::string damaged =
        "The spell book file \"SpellBook/Torn.bk\" cannot be read: the file ends too early at "
        "byte 50.\nThe book opens empty; the file will be kept as \"SpellBook/Torn.bk.bak\" when "
        "the book is saved.";
    // What the file holds after the save: only the new spell, since the damaged book opened empty
    // and none of its old groups are carried over.
    const std::string zap = WriteBookArchive({{"Wizard", "3", {"Zap"}}});
    // Tells a file left alone from one replaced by a new file with the same bytes, which comparing
    // contents cannot do. Gives 0 when there is no file.
    const auto inode = [](const char* path) {
        struct stat st {};
        return ::stat(path, &st) == 0 ? st.st_ino : ino_t{0};
    };
    TempTree tree({{"SpellBook/Torn.bk", cut}});
    // The second load has to meet the same file and give the same message, so the first one
    // neither repaired nor moved it.
    for (int i = 0; i < 2; ++i) {
        prompter.Expect(damaged, "Errore!");
        EXPECT_EQ(book.LoadBook("Torn"), LoadOutcome::Damaged);
        EXPECT_EQ(book.m_strBookName, "Torn");
        EXPECT_TRUE(book.m_aGroups.empty());
    }
    EXPECT_FALSE(fs::exists("SpellBook/Torn.bk.bak"));
    EXPECT_EQ(ReadAll("SpellBook/Torn.bk"), cut);

    book.AddSpell("Wizard", "3", "Zap");
    prompter.Expect(Saved("Torn"), "");
    EXPECT_EQ(book.SaveBook(), SaveOutcome::Saved);
    EXPECT_EQ(ReadAll("SpellBook/Torn.bk.bak"), cut);
    EXPECT_EQ(ReadAll("SpellBook/Torn.bk"), zap);
    // The file is a book now: a later save copies nothing.
    const ino_t kept = inode("SpellBook/Torn.bk.bak");
    book.AddSpell("Wizard", "3", "Zip");
    prompter.Expect(Saved("Torn"), "");
    EXPECT_EQ(book.SaveBook(), SaveOutcome::Saved);
    EXPECT_EQ(inode("SpellBook/Torn.bk.bak"), kept);

    // Damaged the same way again: a .bak of the same bytes is left as it is;
    // one of other bytes is replaced.
    for (const std::string& bak : {cut, std::string("older damage")}) {
        SCOPED_TRACE(bak);
        tree.Write("SpellBook/Torn.bk", cut);
        tree.Write("SpellBook/Torn.bk.bak", bak);
        const ino_t before = inode("SpellBook/Torn.bk.bak");
        // A new book object, so nothing the first one remembers about "Torn" plays a part. It has
        // no view, which the book allows.
        CSpellBook again(prompter);
        prompter.Expect(damaged, "Errore!");
        EXPECT_EQ(again.LoadBook("Torn"), LoadOutcome::Damaged);
        again.AddSpell("Wizard", "3", "Zap");
        prompter.Expect(Saved("Torn"), "");
        EXPECT_EQ(again.SaveBook(), SaveOutcome::Saved);
        EXPECT_EQ(ReadAll("SpellBook/Torn.bk.bak"), cut);
        // Holds in both directions: the same inode when the .bak already had the damaged bytes, a
        // different one when "older damage" had to make way.
        EXPECT_EQ(inode("SpellBook/Torn.bk.bak") == before, bak == cut);
        EXPECT_EQ(ReadAll("SpellBook/Torn.bk"), zap);
    }

    // When the copy cannot be made, the damaged file is not replaced.
    tree.Write("SpellBook/Torn.bk", cut);
    // The file has to go first, because a folder cannot be made under a name that is taken.
    tree.Remove("SpellBook/Torn.bk.bak");
    tree.MakeDir("SpellBook/Torn.bk.bak");
    CSpellBook blocked(prompter);
    prompter.Expect(damaged, "Errore!");
    EXPECT_EQ(blocked.LoadBook("Torn"), LoadOutcome::Damaged);
    blocked.AddSpell("Wizard", "3", "Zap");
    prompter.Expect(
        "The spell book \"Torn\" could not be saved to \"SpellBook/Torn.bk\": keeping a copy of "
        "the damaged file as \"SpellBook/Torn.bk.bak\" failed: it is a folder, not a regular "
        "file.\nIts changes are kept until it is saved.",
        "Errore!");
    EXPECT_EQ(blocked.SaveBook(), SaveOutcome::Failed);
    EXPECT_TRUE(blocked.m_bModified);
    // The damaged bytes are still in place. With no copy made, replacing the file would have lost
    // the only ones there are.
    EXPECT_EQ(ReadAll("SpellBook/Torn.bk"), cut);
}

TEST_F(SpellBookTest, DeletesSpellsGroupsAndBooks) {
    TempTree tree({{"SpellBook/", ""}});
    // The book is set up through its fields, without a load, so it starts unmodified and the first
    // deletion that finds its spell is what sets the flag.
    book.m_strBookName = "D";
    book.m_aGroups = {{"Wizard", "1", {"A", "B"}}, {"Wizard", "2", {"C"}}};
    EXPECT_FALSE(book.DeleteSpell("Wizard", "1", "Z"));
    EXPECT_FALSE(book.m_bModified);
    EXPECT_TRUE(book.DeleteSpell("Wizard", "1", "A"));
    // "C" was the only spell of Wizard/2, so its group goes with it, while Wizard/1 stays with
    // "B".
    EXPECT_TRUE(book.DeleteSpell("Wizard", "2", "C"));
    EXPECT_EQ(book.m_aGroups, (Groups{{"Wizard", "1", {"B"}}}));
    EXPECT_TRUE(view.indicator);

    // Only writes the new file; "D" remains the open book with its changes, which is why the load
    // of "Blank" below saves it first.
    ASSERT_TRUE(book.CreateBookFile("Blank"));
    // Two zero bytes are a book without groups. The length is given explicitly because a string
    // literal would end at its first zero byte.
    EXPECT_EQ(ReadAll("SpellBook/Blank.bk"), std::string(2, '\0'));
    prompter.Expect(Saved("D"), "");
    ASSERT_EQ(book.LoadBook("Blank"), LoadOutcome::Loaded);
    EXPECT_TRUE(book.m_aGroups.empty());

    // Acts on the open book, now "Blank": its file is removed and the name cleared. "D", written
    // during the switch, is still listed.
    EXPECT_TRUE(book.DeleteBookFile());
    EXPECT_FALSE(fs::exists("SpellBook/Blank.bk"));
    EXPECT_EQ(book.m_strBookName, "");
    EXPECT_EQ(CSpellBook::ListBooks(), (std::vector<std::string>{"D"}));

    // From here on the paths refer to this second tree, where a plain file named SpellBook stands
    // in the way of the folder.
    TempTree blocked({{"SpellBook", "a file"}});
    prompter.Expect(
        "The spell book \"X\" could not be created as \"SpellBook/X.bk\": Not a "
        "directory.",
        "Errore!");
    EXPECT_FALSE(book.CreateBookFile("X"));
}

// A pipe in place of a book is not read: opening it would wait for a writer.
TEST_F(SpellBookTest, OnlyRegularFilesAreRead) {
    TempTree tree({{"SpellBook/", ""}});
    ASSERT_EQ(mkfifo("SpellBook/Pipe.bk", 0644), 0);
    // The pipe counts as a missing file, without a message. If it were opened for reading, the
    // test would hang here instead of failing.
    EXPECT_EQ(book.LoadBook("Pipe"), LoadOutcome::NoFile);
    EXPECT_TRUE(book.m_aGroups.empty());
}
