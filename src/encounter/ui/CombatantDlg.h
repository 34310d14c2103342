// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"

// Asks for a combatant's name, side, hit points, initiative modifier and
// notes.
class CCombatantDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CCombatantDlg(QWidget* parent = nullptr);

    std::string m_strName;
    std::string m_strSide;
    int m_nHp = 0;
    int m_nHpMax = 0;
    int m_nModifier = 0;
    std::string m_strNotes;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
