// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "encounter/Encounter.h"
#include "platform/Dialog.h"

// Asks what a combatant does each round: nothing that changes its
// initiative, a weapon (its speed factor typed once and kept with the
// encounter), a spell with its casting time in segments, or a modifier of
// its own.
class CActionDlg : public CDialog {
    Q_OBJECT
  public:
    // `weapons`: the names offered (Weapon.cfg's and the encounter's);
    // `speeds`: the speed factors typed so far.
    CActionDlg(CombatAction action, std::vector<std::string> weapons,
               std::map<std::string, int> speeds, QWidget* parent = nullptr);

    CombatAction m_action;
    // The weapon's speed factor as typed.
    int m_nSpeed = 0;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

  private:
    void EnableFields();
    void OnWeaponChanged();

    std::vector<std::string> m_weapons;
    std::map<std::string, int> m_speeds;
};
