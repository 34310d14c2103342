#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include "books/ui/SpellBookManagerDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "spells/ui/SpellViewDlg.h"
class QAction;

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
    void OnExit();
    void OnAbout();
    void OnToolsHelp();
    void OnHelpFinder();
    void OnTrayNotify(int mouseMessage);

    CDiceRollerDlg* DiceRoller() const { return m_pDiceRoller; }
    CSpellViewDlg* SpellView() const { return m_pSpellView; }
    CSpellBookManagerDlg* BookManager() const { return m_pBookManager; }

    // Each tool clears its reference here when its window goes.
    void ForgetDiceRoller() { m_pDiceRoller = nullptr; }
    void ForgetSpellView() { m_pSpellView = nullptr; }

    QAction* Action(int id) const;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void BuildMenu();
    void Restore(QWidget* w);
    void OnAddSpellToBook(const struct SpellRef& ref);
    void OnOpenSpell(const struct SpellRef* ref);
    void OnSpellAddPlaceholder();

    QPixmap m_bmBackground;
    QPointer<CDiceRollerDlg> m_pDiceRoller;
    QPointer<CSpellViewDlg> m_pSpellView;
    QPointer<CSpellBookManagerDlg> m_pBookManager;
};
