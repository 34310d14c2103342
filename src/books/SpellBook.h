// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "books/BookMerge.h"
#include "books/GroupSpell.h"
#include "files/FileLock.h"
#include "files/FileStamp.h"
#include "host/Prompter.h"

// What the book asks of the window that shows it.
class IBookView {
  public:
    virtual ~IBookView() = default;
    // The modified indicator: "Modified" or nothing.
    virtual void ShowModified(bool modified) = 0;
    // Rebuilds the tree of the book's spells.
    virtual void RefreshTree() = 0;
};

enum class LoadOutcome {
    Loaded,   // read from its file
    NoFile,   // no file yet: a new, empty book under the name
    Damaged,  // the file is not a book: empty under the name, kept as .bak when saved
    Kept,     // the open book could not be saved and the user kept it open
};
// Cancelled: the file had changed on disk and the user kept the book as it
// is, unsaved.
enum class SaveOutcome { NotNeeded, Saved, Failed, Cancelled };
// Asking: the boxes of a save are shown (the outcome, the question when the
// file changed on disk). Unattended: nothing is shown or asked; a file
// changed on disk is merged.
enum class SaveMode { Asking, Unattended };

// The open spell book: its groups, whether they differ from its file, and its
// name; the file is "SpellBook/<name>.bk". The groups of one caster folder
// stand together, each run in ascending order of level folder, the runs in the
// order their casters first came into the book; each group's names ascend
// without duplicates. Names compare bytewise.
class CSpellBook {
  public:
    explicit CSpellBook(IPrompter& prompter, IBookView* view = nullptr)
        : m_prompter(prompter), m_view(view) {}

    std::vector<CGroupSpell> m_aGroups;
    bool m_bModified = false;
    std::string m_strBookName;

    // The names of the books in the book folder, in listing order: its
    // regular files (or links to one) named "*.bk".
    static std::vector<std::string> ListBooks();

    // Switches to the book `name`: the open book is saved first when it is
    // modified (when that save fails the user is asked whether to go on
    // without it; No keeps the open book: Kept).
    LoadOutcome LoadBook(const std::string& name);
    // Writes a modified book, replacing its file whole, and says so; a save
    // that fails says why and leaves the book modified. The book's lock is
    // held while it is written. When the file has changed on disk since the
    // book was read or saved, the user chooses: merge (the file read again
    // and this book's additions and removals made to it), overwrite, or
    // cancel. A file that was read as damaged is first copied to
    // "<file>.bak", unless that holds the same bytes already.
    SaveOutcome SaveBook(SaveMode mode = SaveMode::Asking);
    // Why the last save failed, in the system's words.
    const std::string& SaveError() const { return m_saveError; }
    void ClearBook();
    // Puts the spell `spellName` of the library folder caster/level into the
    // book; the book's name must be set.
    AddOutcome AddSpell(const std::string& caster, const std::string& level,
                        const std::string& spellName);
    // Drops every change since the book was read, reading its file again.
    void RevertBook();

    // Removes one spell, and its group when that empties. False when the book
    // does not hold it.
    bool DeleteSpell(const std::string& caster, const std::string& level, const std::string& spell);
    // Makes the file of a new, empty book (two bytes 00 00). A failure is
    // reported with the file and the reason.
    bool CreateBookFile(const std::string& name);
    // Deletes the open book's file and leaves no book open. A failure is
    // reported and the book stays open.
    bool DeleteBookFile();

    // After a failed save: asks whether to close the book without saving it.
    bool ConfirmCloseUnsaved();

    // Takes the lock of the book `name` for a read-change-save, waiting for
    // another program's to end; held until the book is destroyed or
    // ReleaseLock. False, with `error` saying why, when it cannot be taken.
    bool HoldLock(const std::string& name, std::string& error);
    void ReleaseLock();

    // True when the file of the open book is not the one it was read from or
    // last saved to: replaced, changed, made or removed by another program.
    bool ChangedOnDisk();
    // An unmodified book whose file changed on disk is read again; true when
    // it was.
    bool ReloadIfChanged();

  private:
    void SetModified(bool modified);
    void Refresh();
    // Reads the file into the groups; Damaged when it is not a book.
    LoadOutcome ReadFile(const std::string& path);
    // The file changed on disk: Merge, Overwrite or Cancel (the box's answer).
    int AskAboutChange();
    // Reads the file again and makes this book's changes since it was read
    // to what it holds now.
    void MergeWithFile();
    // Writes the groups to the file; the groups become what the file holds.
    bool WriteFile(const std::string& folder, std::string& error);

    IPrompter& m_prompter;
    IBookView* m_view;
    // The file of the open book when it was read as damaged: it is kept
    // before a save replaces it.
    std::string m_damagedFile;
    // The file as it was read or last saved, and its bytes: the base of a
    // merge (read into groups only when one is made) and what a file whose
    // stamp moved is compared with.
    FileStamp m_stamp;
    std::shared_ptr<const char> m_fileData;
    std::size_t m_fileSize = 0;
    std::string_view FileBytesRead() const { return {m_fileData.get(), m_fileSize}; }
    // The groups of the book last cleared, whose room the next load fills
    // rather than allocating its names anew.
    std::vector<CGroupSpell> m_spare;
    CFileLock m_lock;
    std::string m_lockPath;
    std::string m_saveError;
};

// The most bytes a book file may have; anything larger is not read.
inline constexpr std::size_t kMaxBookFileSize = std::size_t{256} << 20;
