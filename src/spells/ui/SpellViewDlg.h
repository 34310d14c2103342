// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointer>
#include <string>
#include <vector>

#include "host/Prompter.h"
#include "platform/ChangeWatcher.h"
#include "platform/Dialog.h"
#include "search/IndexList.h"
#include "spells/CasterSchoolTable.h"
#include "spells/ui/GlobalViewClient.h"

class CDescriptionDice;
class CGlobalViewDlg;
struct SpellRef;

// The Spell View: the modeless spell browser. The user picks a caster, a
// level (or all of them), a school (or all of them) and a spell, and the view
// shows its title, school, six fields, reversibility and description. It
// loads the caster configuration every time it opens and closes itself when
// that fails. It owns the Global View it opens beside itself. Its lists
// follow the library and the configuration on disk while it is open.
class CSpellViewDlg : public CDialog, public CGlobalViewClient {
    Q_OBJECT
  public:
    // Creates and shows the window: mode 0 is the browse layout (template
    // 102), mode 1 the single-spell layout (template 162). Check IsDestroyed()
    // afterwards: a view whose configuration did not load is already closed.
    explicit CSpellViewDlg(int nMode = 0, QWidget* parent = nullptr);
    ~CSpellViewDlg() override;

    void OnCasterChanged();
    void OnLevelChanged();
    void OnSchoolChanged();
    void OnSpellChanged();
    // Shows the spell a show-spell request names, taking all four selections
    // from it.
    void OnShowSpell(const SpellRef& ref);
    // The context menu at `point` (screen coordinates); false when it is not
    // offered there (mode 1, or outside the client area).
    bool OnContextMenu(QWidget* pWnd, const QPoint& point);
    // The context menu's commands: 20 + caster index toggles that caster's
    // "school as Wizard school", 1064 search, 1065 Global View, 3 add the
    // shown spell to the current book.
    void OnSysCommand(int nID);
    void OnSearch();
    // Rolls a dice expression of the description: the result in a tip at
    // `global`, and in the roll log with the spell's name.
    void OnRollDescriptionDice(const QString& expression, const QPoint& global);
    // The text of the last roll's tip.
    const QString& LastDiceTip() const { return m_strLastDiceTip; }
    // Opens the Global View, or shows the one that is open.
    void ShowGlobalView();
    void OnCancel() override;

    CGlobalViewDlg* GlobalView() const;

    // What the Global View asks of this window.
    QWidget* ClientWindow() override { return this; }
    void ShowChosenSpell(const SpellRef& ref) override;
    // The Global View has gone: the caster list takes input again.
    void OnGlobalViewClosed() override;

    int m_nMode;
    QPointer<CGlobalViewDlg> m_pGlobalView;
    std::string m_strCaster;
    std::string m_strLevel;
    std::string m_strFoundLevel;
    int m_nSchool;
    std::string m_strSpell;
    std::vector<std::string> m_casters;
    CasterSchoolTable m_table;
    std::string m_strSearchCaster;
    IndexList m_searchLevels;
    IndexList m_searchSchools;

    void Retranslate() override;

  protected:
    bool OnInitDialog() override;
    void BindMessages() override;
    void OnDestroy() override;
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    // The caption: "Spell View" (count -1), or with the number of spells
    // listed; a spell shown puts its title there instead.
    void ShowCountTitle(int count);
    static constexpr int kTitleShowsSpell = -2;
    int m_nTitleCount = -1;
    std::string m_strTitleSpell;   // the level and title of the spell shown
    std::string m_strSchoolShown;  // the school of the spell shown, as its line names it
    bool m_bSchoolShown = false;
    // The school line of the spell shown, in the language of the moment.
    void ShowSchoolLine();
    // While the Global View is open the lists are its to drive: their tips
    // and descriptions say so.
    void ExplainLists();
    // Caster, level and school are chosen: there is a spell list.
    bool ListChosen() const;
    // All four selections are set: there is a spell to show or add to a book.
    bool SpellChosen() const;
    void FillLevelList();
    void FillSchoolList();
    void FillSpellList();
    // Lists the chosen caster, level and school into the name list; false
    // when a file that could not be opened ended the listing.
    bool ListSpells(IPrompter& prompter);
    void ShowSpell();
    void SetField(int id, const std::string& text);
    void PlaceOnOpener();
    void PlaceGlobalView();
    // Shows, raises and activates the Global View; a new one is first put
    // beside this window.
    void BringUpGlobalView();

    // Keeping up with the library on disk (SpellViewRefresh.cpp).
    // Watches the data folder and the folders of what is shown; returns the
    // folders newly watched.
    std::vector<std::string> WatchLibrary();
    void OnLibraryChanged(const CChangeWatcher::Changes& changes);
    // Reads the configuration again; true when the casters or their schools
    // changed, and then the lists follow.
    bool ReloadCasters();
    void RefreshLevelList();
    void RefreshSchoolList();
    void RefreshSpellList();
    // The shown spell's file has gone: its fields are emptied.
    void ForgetShownSpell();
    // The chosen caster is no longer configured: nothing is chosen.
    void ForgetCaster();

    CChangeWatcher* m_watcher = nullptr;
    // The name list holds the listing of the chosen caster, level and school
    // (not the names of a spell request or a search), made from these folders.
    bool m_bSpellListing = false;
    std::vector<std::string> m_listedFolders;
    // The file whose spell the fields show; empty when none.
    std::string m_strShownPath;

    CDescriptionDice* m_pDescriptionDice = nullptr;
    QString m_strLastDiceTip;

    // A new Global View is not placed yet.
    bool m_bPlaceGlobalView = false;
    // The Global View was asked for before this window was first shown.
    bool m_bShowGlobalView = false;
};
