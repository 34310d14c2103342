// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

class CDiceRollerDlg;
class CRollLogDlg;
class CEncounterDlg;
class CSpellBookManagerDlg;
class CSpellFinderDlg;
class CSpellViewDlg;
class QAction;
struct SpellRef;

// The one main window: the background picture, the menu, and the hub through
// which the tools hand spells to each other.
class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    CMainFrame();
    ~CMainFrame() override;

    // Open or restore each tool; at most one of each exists.
    void OnDiceRoller();
    void OnSpellView();
    void OnBookManager();
    void OnRollLog();
    void OnEncounter();
    // Tools > Spell Finder, Ctrl+F: one at a time, shared with the Spell View.
    void OnSpellFinder();
    void OnExit();
    // Ends the program as Exit does, with nobody to ask: asked for from
    // outside (a signal, the session's end).
    void EndUnattended();
    // Tells of the books that an earlier end could not save and that were
    // kept in files of their own.
    void ReportRecoveredBooks();
    void OnAbout();
    void OnToolsHelp();
    void OnHelpFinder();
    void OnImportSpellList();
    void OnTable();
    void OnTrayNotify(int mouseMessage);
    // Options > Language: keeps the choice in the profile and shows every
    // window in it at once. `choice` is "system", "en", "it" or "original".
    void OnLanguage(const std::string& choice);
    // Sets the title and the menu's texts again in the language now chosen;
    // runs on QEvent::LanguageChange.
    void Retranslate();

    // The open tools; null once a tool's window has closed, even before the
    // object itself is deleted.
    CDiceRollerDlg* DiceRoller() const;
    CSpellViewDlg* SpellView() const;
    CSpellBookManagerDlg* BookManager() const;
    CRollLogDlg* RollLog() const;
    CEncounterDlg* Encounter() const;
    CSpellFinderDlg* SpellFinder() const;

    QAction* Action(int id) const;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void BuildMenu();
    void Restore(QWidget* w);
    void OnAddSpellToBook(const SpellRef& ref);
    void OnOpenSpell(const SpellRef* ref);
    void OnSpellAddPlaceholder();

    // The menu's popups and items with the source of their text.
    std::vector<std::pair<QPointer<QObject>, const char*>> m_menuTexts;
    QPointer<CDiceRollerDlg> m_pDiceRoller;
    QPointer<CSpellViewDlg> m_pSpellView;
    QPointer<CSpellBookManagerDlg> m_pBookManager;
    QPointer<CRollLogDlg> m_pRollLog;
    QPointer<CEncounterDlg> m_pEncounter;
};
