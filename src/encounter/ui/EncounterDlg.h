// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "encounter/Encounter.h"
#include "encounter/EncounterFile.h"
#include "platform/Dialog.h"

class CChangeWatcher;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The Encounter: a fight in rounds. The combatants in initiative order, the
// ones acting highlighted, with their hit points as a bar; the effects below
// with their rounds left; the log of the rolls and of the effects that end.
// Next (Space) moves to the next to act, New round (Ctrl+N) rolls initiative.
// A modeless tool window; it deletes itself when closed, asking first to save
// an encounter that changed. It keeps its size, place and the last encounter
// in the profile's [Encounter] section and opens that one again. It follows
// the encounter's file: one that it has not changed is read again when
// another program (the command line, another window) saves it; a save over
// such a change asks to merge, overwrite or cancel.
class CEncounterDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CEncounterDlg(QWidget* parent = nullptr);
    ~CEncounterDlg() override;

    void OnNext();
    void OnNewRound();
    void OnAddCombatant();
    void OnAction();
    void OnRemove();
    void OnDamage();
    void OnHeal();
    void OnAddEffect();
    void OnCast();
    void OnEndEffect();
    // False when it was not saved (cancelled, or it failed after a box).
    bool OnSave();
    void OnLoad();
    void OnCancel() override;
    void Retranslate() override;

    // Opens the saved encounter `name`; false after a box when it cannot.
    bool LoadNamed(const std::string& name);
    const CEncounter& Encounter() const { return m_encounter; }
    bool IsModified() const { return m_modified; }
    // Reads the encounter again when it is unchanged here and its file
    // changed on disk; true when it did.
    bool ReloadIfChanged();

  protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

  private:
    void BuildControls();
    void SetTexts();
    void Refresh();
    void RefreshCombatants();
    void RefreshEffects();
    void UpdateTitle();
    void UpdateButtons();
    void Log(const std::string& line);
    void Changed();
    void ChangeHitPoints(bool heal);
    // The combatant of the selected row; null for none.
    Combatant* Selected();
    void LoadProfile();
    void SaveGeometry();
    void ReadRule();
    // Whether the window may go on to drop what it shows (saved, or the user
    // let it go); asks when it changed.
    bool MayDiscard();
    // Watches the encounters' folder (the data folder until it exists).
    void WatchFolder();

    CEncounter m_encounter;
    bool m_modified = false;
    // The file as it was read or last saved.
    EncounterOnDisk m_disk;
    // Whether the log has said that the file changed under a modified
    // encounter, since the file was read or saved.
    bool m_toldChanged = false;
    CChangeWatcher* m_watcher = nullptr;

    QLabel* m_status = nullptr;
    QLabel* m_ruleLabel = nullptr;
    QComboBox* m_rule = nullptr;
    QCheckBox* m_d6 = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_newRound = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_amountLabel = nullptr;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_damage = nullptr;
    QPushButton* m_heal = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_effectsLabel = nullptr;
    QTreeWidget* m_effects = nullptr;
    QPushButton* m_addEffect = nullptr;
    QPushButton* m_cast = nullptr;
    QPushButton* m_endEffect = nullptr;
    QLabel* m_logLabel = nullptr;
    QListWidget* m_log = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_close = nullptr;
};
