// SPDX-License-Identifier: GPL-3.0-or-later
// One book kept by several programs at once: the lock of a read-change-save,
// the check of the file before a save and the merge, the reload of an
// unchanged book, and the file kept when a save at the program's end fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

#include "books/BookArchive.h"
#include "books/BookLock.h"
#include "books/BookMerge.h"
#include "books/BookRecovery.h"
#include "books/SpellBook.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

using Groups = std::vector<CGroupSpell>;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Another program's save: a new file renamed over the book.
void SaveElsewhere(const std::string& path, const Groups& groups) {
    std::ofstream(path + ".other", std::ios::binary) << WriteBookArchive(groups);
    fs::rename(path + ".other", path);
}

std::string ChangedBox(const std::string& book) {
    return "The spell book \"" + book +
           "\" was changed by another program since it was opened.\n"
           "Merge: keep both its changes and yours.\n"
           "Overwrite: keep only yours.\n"
           "Cancel: do not save now.";
}

std::string Saved(const std::string& name) { return "File " + name + " correttamente salvato!"; }

class BookSharingTest : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_TRUE(prompter.failures().empty()) << prompter.Report();
        EXPECT_EQ(prompter.pending(), 0u);
    }
    ScriptedPrompter prompter;
};

}  // namespace

TEST_F(BookSharingTest, OneLockPerFileWhateverTheSpellingOrLength) {
    TempTree tree;
    const std::string mage = BookLockPath("Mage");
    EXPECT_EQ(mage.rfind("SpellBook/.locks/", 0), 0u) << mage;
    EXPECT_EQ(BookLockPath("mage"), mage);
    EXPECT_EQ(BookLockPath("MAGE"), mage);
    EXPECT_NE(BookLockPath("Magus"), mage);
    EXPECT_EQ(BookLockPath(std::string(251, 'n')).size(), mage.size());

    // A second taker waits until the first lets go.
    CFileLock first;
    std::string error;
    ASSERT_TRUE(LockBook("Mage", first, error)) << error;
    // Nobody else may write it; those who may read the book folder may
    // take it too.
    fs::permissions("SpellBook/.locks", fs::perms::owner_all);
    CFileLock inPrivate;
    ASSERT_TRUE(LockBook("Private", inPrivate, error)) << error;
    EXPECT_EQ(fs::status(BookLockPath("Private")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(mage).permissions() & (fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        CFileLock second;
        std::string why;
        taken = LockBook("mage", second, why);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
    first.Unlock();
    other.join();
    EXPECT_TRUE(taken);
    // The lock folder is no book.
    EXPECT_TRUE(CSpellBook::ListBooks().empty());
}

// Each row: the book as both sides read it, as this side changed it, as the
// other side saved it meanwhile; the merge keeps both sides' additions and
// removals.
TEST(BookMerge, KeepsTheChangesOfBothSides) {
    const struct {
        const char* what;
        Groups base, mine, theirs, merged;
    } cases[] = {
        {"both added to one group",
         {{"Wizard", "1", {"Sleep"}}},
         {{"Wizard", "1", {"Shield", "Sleep"}}},
         {{"Wizard", "1", {"Sleep", "Web"}}},
         {{"Wizard", "1", {"Shield", "Sleep", "Web"}}}},
        {"a new group goes where the book's order wants it",
         {{"Wizard", "1", {"Sleep"}}},
         {{"Wizard", "1", {"Sleep"}}, {"Wizard", "3", {"Haste"}}},
         {{"Wizard", "1", {"Sleep"}}, {"Wizard", "5", {"Cone"}}, {"Priest", "1", {"Cure"}}},
         {{"Wizard", "1", {"Sleep"}},
          {"Wizard", "3", {"Haste"}},
          {"Wizard", "5", {"Cone"}},
          {"Priest", "1", {"Cure"}}}},
        {"a removal here, an addition there",
         {{"Wizard", "1", {"Shield", "Sleep"}}},
         {{"Wizard", "1", {"Sleep"}}},
         {{"Wizard", "1", {"Shield", "Sleep"}}, {"Priest", "1", {"Cure"}}},
         {{"Wizard", "1", {"Sleep"}}, {"Priest", "1", {"Cure"}}}},
        {"a removal there stays removed",
         {{"Wizard", "1", {"Shield"}}, {"Priest", "1", {"Cure"}}},
         {{"Wizard", "1", {"Shield", "Sleep"}}, {"Priest", "1", {"Cure"}}},
         {{"Wizard", "1", {"Shield"}}},
         {{"Wizard", "1", {"Shield", "Sleep"}}}},
        {"the same spell added on both sides is there once",
         {},
         {{"Wizard", "1", {"Sleep"}}},
         {{"Wizard", "1", {"Sleep"}}},
         {{"Wizard", "1", {"Sleep"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MergeChanges(c.base, c.mine, c.theirs), c.merged);
    }
}

// The file changed on disk between the read and the save: the box names the
// book, and each answer does what it says.
TEST_F(BookSharingTest, ASaveOverAChangedFileAsksFirst) {
    const Groups read{{"Wizard", "1", {"Sleep"}}};
    const Groups theirs{{"Wizard", "1", {"Sleep", "Web"}}};
    const struct {
        int answer;
        SaveOutcome outcome;
        Groups onDisk;
    } cases[] = {
        {IDMERGE, SaveOutcome::Saved, {{"Wizard", "1", {"Shield", "Sleep", "Web"}}}},
        {IDOVERWRITE, SaveOutcome::Saved, {{"Wizard", "1", {"Shield", "Sleep"}}}},
        {IDCANCEL, SaveOutcome::Cancelled, theirs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TempTree tree({{"SpellBook/Ilsa.bk", WriteBookArchive(read)}});
        CSpellBook book(prompter);
        ASSERT_EQ(book.LoadBook("Ilsa"), LoadOutcome::Loaded);
        book.AddSpell("Wizard", "1", "Shield");
        SaveElsewhere("SpellBook/Ilsa.bk", theirs);
        EXPECT_TRUE(book.ChangedOnDisk());
        prompter.Expect(ChangedBox("Ilsa"), "", c.answer);
        if (c.outcome == SaveOutcome::Saved) prompter.Expect(Saved("Ilsa"), "");
        EXPECT_EQ(book.SaveBook(), c.outcome);
        EXPECT_EQ(ReadAll("SpellBook/Ilsa.bk"), WriteBookArchive(c.onDisk));
        // Cancel keeps the book as it was, still to be saved.
        EXPECT_TRUE(book.m_bModified);
        if (c.outcome == SaveOutcome::Cancelled) {
            EXPECT_EQ(book.m_aGroups, (Groups{{"Wizard", "1", {"Shield", "Sleep"}}}));
        } else {
            EXPECT_EQ(book.m_aGroups, c.onDisk);
            EXPECT_FALSE(book.ChangedOnDisk());
        }
    }
}

// No box when the file is as it was read, even touched or copied over with
// the same bytes; none either with nobody to ask, which merges.
TEST_F(BookSharingTest, NoQuestionWithoutAChangeOrWithoutAUser) {
    TempTree tree({{"SpellBook/Ilsa.bk", WriteBookArchive({{"Wizard", "1", {"Sleep"}}})}});
    CSpellBook book(prompter);
    ASSERT_EQ(book.LoadBook("Ilsa"), LoadOutcome::Loaded);
    book.AddSpell("Wizard", "1", "Shield");
    SaveElsewhere("SpellBook/Ilsa.bk", {{"Wizard", "1", {"Sleep"}}});
    EXPECT_FALSE(book.ChangedOnDisk());
    prompter.Expect(Saved("Ilsa"), "");
    EXPECT_EQ(book.SaveBook(), SaveOutcome::Saved);

    book.AddSpell("Wizard", "2", "Web");
    SaveElsewhere("SpellBook/Ilsa.bk",
                  {{"Wizard", "1", {"Shield", "Sleep"}}, {"Priest", "1", {"Cure"}}});
    EXPECT_EQ(book.SaveBook(SaveMode::Unattended), SaveOutcome::Saved);
    EXPECT_EQ(ReadAll("SpellBook/Ilsa.bk"), WriteBookArchive({{"Wizard", "1", {"Shield", "Sleep"}},
                                                              {"Wizard", "2", {"Web"}},
                                                              {"Priest", "1", {"Cure"}}}));
}

TEST_F(BookSharingTest, AnUnchangedBookFollowsItsFileAModifiedOneWaits) {
    TempTree tree({{"SpellBook/Ilsa.bk", WriteBookArchive({{"Wizard", "1", {"Sleep"}}})}});
    CSpellBook book(prompter);
    ASSERT_EQ(book.LoadBook("Ilsa"), LoadOutcome::Loaded);
    EXPECT_FALSE(book.ReloadIfChanged());
    SaveElsewhere("SpellBook/Ilsa.bk", {{"Wizard", "1", {"Sleep", "Web"}}});
    EXPECT_TRUE(book.ReloadIfChanged());
    EXPECT_EQ(book.m_aGroups, (Groups{{"Wizard", "1", {"Sleep", "Web"}}}));

    book.AddSpell("Priest", "1", "Cure");
    SaveElsewhere("SpellBook/Ilsa.bk", {{"Wizard", "1", {"Web"}}});
    EXPECT_FALSE(book.ReloadIfChanged());
    EXPECT_TRUE(book.m_bModified);
    EXPECT_EQ(book.m_aGroups.size(), 2u);
    // Revert goes to the book as it is on disk now.
    book.RevertBook();
    EXPECT_EQ(book.m_aGroups, (Groups{{"Wizard", "1", {"Web"}}}));
}

// A box that lets another program save while it waits for the user.
class SavingMeanwhilePrompter : public ScriptedPrompter {
  public:
    int MessageBox(const Prompt& prompt, BoxOwner owner) override {
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return ScriptedPrompter::MessageBox(prompt, owner);
    }
    std::function<void()> meanwhile;
};

// What another program does while this one asks or before it locks is never
// written over unseen: an Overwrite answered to one version of the file asks
// again about a newer one; a merge with something that is no book keeps it
// first; creating a book keeps one that another program made meanwhile.
TEST(BookSharing, NothingOfAnotherProgramIsWrittenOverUnseen) {
    {
        TempTree tree({{"SpellBook/Ilsa.bk", WriteBookArchive({{"Wizard", "1", {"Sleep"}}})}});
        SavingMeanwhilePrompter prompter;
        CSpellBook book(prompter);
        ASSERT_EQ(book.LoadBook("Ilsa"), LoadOutcome::Loaded);
        book.AddSpell("Wizard", "1", "Shield");
        SaveElsewhere("SpellBook/Ilsa.bk", {{"Wizard", "1", {"Sleep", "Web"}}});
        prompter.meanwhile = [] {
            SaveElsewhere("SpellBook/Ilsa.bk",
                          {{"Wizard", "1", {"Sleep", "Web"}}, {"Wizard", "3", {"Fireball"}}});
        };
        prompter.Expect(ChangedBox("Ilsa"), "", IDOVERWRITE);
        prompter.Expect(ChangedBox("Ilsa"), "", IDMERGE);
        prompter.Expect(Saved("Ilsa"), "");
        EXPECT_EQ(book.SaveBook(), SaveOutcome::Saved);
        EXPECT_EQ(ReadAll("SpellBook/Ilsa.bk"),
                  WriteBookArchive({{"Wizard", "1", {"Shield", "Sleep", "Web"}},
                                    {"Wizard", "3", {"Fireball"}}}));
        EXPECT_TRUE(prompter.failures().empty()) << prompter.Report();
    }
    {
        TempTree tree({{"SpellBook/Ilsa.bk", WriteBookArchive({{"Wizard", "1", {"Sleep"}}})}});
        ScriptedPrompter prompter;
        CSpellBook book(prompter);
        ASSERT_EQ(book.LoadBook("Ilsa"), LoadOutcome::Loaded);
        book.AddSpell("Wizard", "1", "Shield");
        std::ofstream("SpellBook/Ilsa.bk", std::ios::binary) << "a newer program's book";
        EXPECT_EQ(book.SaveBook(SaveMode::Unattended), SaveOutcome::Saved);
        EXPECT_EQ(ReadAll("SpellBook/Ilsa.bk.bak"), "a newer program's book");
        EXPECT_EQ(ReadAll("SpellBook/Ilsa.bk"),
                  WriteBookArchive({{"Wizard", "1", {"Shield", "Sleep"}}}));
    }
    {
        TempTree tree({{"SpellBook/.keep", ""}});
        ScriptedPrompter prompter;
        CSpellBook book(prompter);
        ASSERT_EQ(book.LoadBook("Mage"), LoadOutcome::NoFile);
        const std::string theirs = WriteBookArchive({{"Wizard", "1", {"Light"}}});
        std::ofstream("SpellBook/Mage.bk", std::ios::binary) << theirs;
        EXPECT_TRUE(book.CreateBookFile("Mage"));
        EXPECT_EQ(ReadAll("SpellBook/Mage.bk"), theirs);
        EXPECT_EQ(book.m_aGroups, (Groups{{"Wizard", "1", {"Light"}}}));
    }
}

// A book that is there but cannot be opened is no new book: it is not
// written over. (Root opens every file, so this runs only as a user.)
TEST(BookSharing, ABookThatCannotBeOpenedIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can open the file";
    TempTree tree({{"SpellBook/Ilsa.bk", WriteBookArchive({{"Wizard", "1", {"Sleep"}}})}});
    fs::permissions("SpellBook/Ilsa.bk", fs::perms::none);
    ScriptedPrompter prompter;
    prompter.AllowAny();
    CSpellBook book(prompter);
    EXPECT_EQ(book.LoadBook("Ilsa"), LoadOutcome::Damaged);
    book.AddSpell("Wizard", "1", "Shield");
    EXPECT_EQ(book.SaveBook(SaveMode::Unattended), SaveOutcome::Failed);
    fs::permissions("SpellBook/Ilsa.bk", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll("SpellBook/Ilsa.bk"), WriteBookArchive({{"Wizard", "1", {"Sleep"}}}));
}

TEST_F(BookSharingTest, ALongNameSaves) {
    TempTree tree;
    const std::string name(251, 'n');
    CSpellBook book(prompter);
    EXPECT_EQ(book.LoadBook(name), LoadOutcome::NoFile);
    book.AddSpell("Wizard", "1", "Sleep");
    prompter.Expect(Saved(name), "");
    EXPECT_EQ(book.SaveBook(), SaveOutcome::Saved);
    EXPECT_EQ(CSpellBook::ListBooks(), std::vector<std::string>{name});
}

// Where a book that could not be saved is kept, and that it is found again
// with its book.
TEST(BookRecovery, KeepsTheBookBesideItselfOrElseInTheRecoveryFolder) {
    const Groups groups{{"Wizard", "1", {"Sleep"}}};
    const std::string longName(251, 'n');
    const struct {
        const char* what;
        std::string name;
        TempTree::Files files;
        bool beside;
    } cases[] = {
        {"beside the book", "Ilsa", {{"SpellBook/Ilsa.bk", ""}}, true},
        {"the name taken", "Ilsa", {{"SpellBook/Ilsa.bk.recovered/", ""}}, false},
        {"a name too long for the ending", longName, {{"SpellBook/", ""}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree(c.files);
        const std::string spare = tree.root() + "/state";
        std::string written, error;
        ASSERT_TRUE(WriteRecoveredBook(groups, c.name, spare, written, error)) << error;
        EXPECT_EQ(written.rfind(c.beside ? "SpellBook/" : spare, 0), 0u) << written;
        EXPECT_EQ(ReadAll(written), WriteBookArchive(groups));
        // The user's alone, and so is a folder made for it.
        EXPECT_EQ(fs::status(written).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
        if (!c.beside) {
            EXPECT_EQ(fs::status(spare).permissions(), fs::perms::owner_all);
        }
        // A long name's book is found by the hash that stands for it.
        if (c.name == longName) std::ofstream("SpellBook/" + longName + ".bk");
        const std::vector<RecoveredBook> found = FindRecoveredBooks(spare);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].recovered, written);
        EXPECT_EQ(found[0].book, "SpellBook/" + c.name + ".bk");
        // A second end that cannot save adds its spells to the kept ones.
        ASSERT_TRUE(WriteRecoveredBook({{"Priest", "1", {"Cure"}}}, c.name, spare, written, error))
            << error;
        EXPECT_EQ(ReadAll(written),
                  WriteBookArchive({{"Wizard", "1", {"Sleep"}}, {"Priest", "1", {"Cure"}}}));
    }
}
