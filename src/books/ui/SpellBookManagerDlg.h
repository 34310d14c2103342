// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QIcon>
#include <QTimer>
#include <string>

#include "books/BookWriter.h"
#include "books/SpellBook.h"
#include "platform/Dialog.h"

struct SpellRef;

class QPrinter;
class QTreeWidget;
class QTreeWidgetItem;

// The Spell Book Manager: picks a book by its caster's name, shows its spells
// as a tree (caster folder, level folder, spell), opens them in the Spell
// View, writes the book out as RTF or HTML or prints it, and drops unsaved
// changes. Spells come in from the Spell View and the Global View through
// the main window, which calls AddSpell. A modeless window that deletes
// itself when closed; a modified book is saved on the way.
class CSpellBookManagerDlg : public CDialog, public IBookView {
    Q_OBJECT
  public:
    // Creates and shows the window; the argument is not used.
    explicit CSpellBookManagerDlg(int unused, QWidget* parent = nullptr);
    ~CSpellBookManagerDlg() override;

    // Adds a spell to the open book, asking for a book first when none is
    // open.
    void AddSpell(SpellRef ref);

    void RefreshTree() override;
    void ShowModified(bool modified) override;
    void ViewSelectedSpell();
    void ExportBook(CBookWriter::Format format);
    // Lays the open book out as its RTF document is and prints it.
    void PrintBook(QPrinter& printer);
    // Prints the open book's spells as cards; the number of spell files
    // that could not be read.
    int PrintCards(QPrinter& printer);

    // Saves a modified book and closes the window. When the save fails the
    // user is asked whether to close without saving; No keeps the window
    // and returns false.
    bool CloseManager();
    // Closes the window with nobody to ask (the program is being ended): a
    // modified book is saved without a box, merged with its file when that
    // changed on disk; when it cannot be saved it is written whole to a file
    // of its own (see books/BookRecovery.h).
    void CloseUnattended();
    void OnCancel() override;
    void Retranslate() override;

    const CSpellBook& Book() const { return m_book; }
    QTreeWidget* Tree() const { return m_tree; }

  protected:
    bool OnInitDialog() override;
    void BindMessages() override;
    void OnDestroy() override;
    // The context menu: "Day..." opens the day of the open book.
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    // Passes the book's boxes to whichever prompter is installed when they
    // come.
    class BookPrompter : public IPrompter {
      public:
        int MessageBox(const Prompt& prompt, BoxOwner owner) override;
    };

    void OnSelectBook(int index);
    void OnTreeSelChanged();
    void OnAutoview();
    void OnView();
    void OnSpellAdd();
    void OnSpellDelete();
    void OnToRtf();
    void OnToHtml();
    void OnRevert();
    void OnBookAdd();
    void OnBookDelete();
    void OnPrint();

    // Runs Select Caster until a usable name is confirmed; false on Cancel.
    // With `mustBeNew`, names of existing books are refused too.
    bool AskBookName(std::string& name, bool mustBeNew);
    // Selects the open book in the list, adding it when it is not there.
    void SelectInList(const std::string& name, bool add);
    // The buttons that act on the open book, after it was picked.
    void EnableBookButtons(bool enable);
    void UpdateBookBoxButtons();
    // The selected tree item when it is a leaf.
    QTreeWidgetItem* SelectedLeaf() const;
    bool AutoviewTicked() const;
    // Watches the book folder and the open book's file, which other programs
    // may change while the window shows the book.
    void WatchBookFiles();
    void OnBookFilesChanged();
    // Makes the list of books what the book folder holds, keeping the open
    // book and the selection in it.
    void FollowBookFolder();

    BookPrompter m_prompter;
    CSpellBook m_book;
    QTreeWidget* m_tree = nullptr;
    // Caster, level and spell, each with its image for the selected node.
    QIcon m_icons[3];
    QFileSystemWatcher m_watcher;
    // Changes come in bursts (a temporary file written, then renamed): they
    // are looked at once the burst is over.
    QTimer m_settle;
};
