// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "dice/CriticalResolution.h"
#include "dice/CriticalTable.h"
#include "dice/RollLogEntry.h"
#include "dice/WeaponTable.h"
#include "platform/Dialog.h"

// Asks for attacker, weapon and target of one critical hit and works out the
// result. It owns the two tables, so every resolution rereads both files.
class CCriticalInputDlg : public CDialog, public CriticalInput {
    Q_OBJECT
  public:
    // Opens the weapon table, then the critical table. Without the weapon
    // file the application closes and the critical table is never opened.
    explicit CCriticalInputDlg(QWidget* parent = nullptr);
    ~CCriticalInputDlg() override;

    // True when Weapon.cfg could not be opened: nothing may be resolved.
    bool WeaponFileMissing() const { return m_weapons.OpenFailed(); }

    // Fills the three result texts for `roll` from the values entered.
    // False, after its box, when the chosen weapon cannot be rolled.
    bool ResolveCritical(int roll);

    // The target type changed: the location list offers that target's
    // called shots, with nothing chosen.
    void OnSelchangeTarget();

    std::string m_strDamage;
    std::string m_strLocation;
    std::string m_strDescription;

    // The roll log's entry of the last resolution (the weapon, its damage
    // text, the roll and the result).
    RollLogEntry LogEntry() const;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void BindMessages() override;

  private:
    CWeaponTable m_weapons;
    std::optional<CCriticalTable> m_criticals;
    std::optional<CriticalResult> m_result;
    int m_nRoll = 0;
};
