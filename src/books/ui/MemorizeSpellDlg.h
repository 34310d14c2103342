// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Dialog.h"

// Memorize: picks one of the book's spells of a level with free slots, and
// how many copies of it.
class CMemorizeSpellDlg : public CDialog {
    Q_OBJECT
  public:
    // `spells` as the list shows them ("1st Level / Sleep").
    CMemorizeSpellDlg(std::vector<std::string> spells, bool copies, QWidget* parent);
    ~CMemorizeSpellDlg() override;

    int m_nSpell = -1;  // the row chosen
    int m_nCopies = 1;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

  private:
    std::vector<std::string> m_spells;
    bool m_copies;
};
