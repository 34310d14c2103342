// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialog.h"

// Asks for an attack roll typed in by the user, 1..20, when no result line of
// the Dice Roller is chosen.
class CExternRollDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CExternRollDlg(QWidget* parent = nullptr);

    int m_nRoll = 18;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
