// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Dialog.h"

// Asks for an effect: its text, whom it is on, and its length in rounds (or
// none: it lasts until ended).
class CEffectDlg : public CDialog {
    Q_OBJECT
  public:
    // `combatants`: the names it may be on.
    CEffectDlg(std::vector<std::string> combatants, QWidget* parent = nullptr);

    std::string m_strText;
    std::string m_strTarget;  // empty: on no one
    int m_nRounds = 1;
    int m_bUntilEnded = 0;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

  private:
    std::vector<std::string> m_combatants;
};
