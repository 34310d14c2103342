// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"

// Select Caster: asks for the name of a book, offering the books there are.
// A name typed that is not in the list starts a new book.
class CSelectCasterDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CSelectCasterDlg(QWidget* parent);
    ~CSelectCasterDlg() override;

    // The name chosen or typed; empty after Cancel.
    std::string m_strBookName;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
};
