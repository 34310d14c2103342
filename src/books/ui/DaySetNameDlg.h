// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"

// Save Set: asks for the name a day's set is saved under.
class CDaySetNameDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CDaySetNameDlg(QWidget* parent);
    ~CDaySetNameDlg() override;

    std::string m_strName;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
