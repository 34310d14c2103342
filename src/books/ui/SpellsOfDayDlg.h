// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "books/BookDay.h"
#include "platform/Dialog.h"

class QTabBar;

// Spells of the Day: the day of a book, a page per caster of it. At the top
// the caster level, ability score and school; below, one row a spell level
// with its slots used and in all, and the memorized copies, one row each,
// the cast ones struck through. Memorize, Cast, Forget, Rest and the sets
// change the day, which is saved at once (merged with another program's
// changes). A modeless window that deletes itself when closed.
class CSpellsOfDayDlg : public CDialog {
    Q_OBJECT
  public:
    // The window, made or brought to the front, showing `book` when one is
    // named (else the book it shows, or the first).
    static CSpellsOfDayDlg* Open(QWidget* parent, const std::string& book = {});

    explicit CSpellsOfDayDlg(QWidget* parent = nullptr);
    ~CSpellsOfDayDlg() override;

    void ShowBook(const std::string& book);
    const CBookDay* Day() const { return m_day.get(); }
    // The caster of the page shown; empty when the book has none.
    std::string CurrentCaster() const;
    QTabBar* Pages() const { return m_tabs; }

    void OnMemorize();
    void OnCast();
    void OnForget();
    void OnRest();
    void OnApply();
    void OnSets();
    void SaveSet();
    void LoadSet(const std::string& name);
    void DeleteSet(const std::string& name);
    void Retranslate() override;

  protected:
    bool OnInitDialog() override;
    void BindMessages() override;
    void OnDestroy() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    class DayPrompter : public IPrompter {
      public:
        int MessageBox(const Prompt& prompt, BoxOwner owner) override;
    };
    // One row of the spells list: a memorized copy, or a prepared spell.
    struct Row {
        std::string id;
        std::string level;
        std::string spell;
        bool cast = false;
    };

    void FillBooks();
    void OnSelectBook(int index);
    void FillPages();
    void Refresh();
    void UpdateButtons();
    // Marks the day changed and saves it; a failed save says why.
    void Commit();
    // A refusal of the day's rules in a box; false when there was one.
    bool Accepted(const std::string& why);
    // Offers to roll the dice of the spell's description and logs the cast.
    void LogCast(const Row& row);
    void WatchDay();
    void OnDayFilesChanged();
    bool Prepared() const;
    const Row* SelectedRow() const;

    DayPrompter m_prompter;
    std::unique_ptr<CBookDay> m_day;
    QTabBar* m_tabs = nullptr;
    std::vector<Row> m_rows;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
