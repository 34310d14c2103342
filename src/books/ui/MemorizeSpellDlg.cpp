// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/MemorizeSpellDlg.h"

#include <QListWidget>

#include "books/ui/SpellsOfDayTemplate.h"
#include "platform/DataExchange.h"

// Shows the given spell lines as a list and leaves the answer in two public members once OK goes
// through. The row comes straight from the list in OnOK, the copy count from the data exchange,
// which accepts 1 to 99 only.
CMemorizeSpellDlg::CMemorizeSpellDlg(std::vector<std::string> spells, bool copies, QWidget* parent)
    : CDialog(MemorizeSpellTemplate(), parent), m_spells(std::move(spells)), m_copies(copies) {
    setObjectName(QString::number(IDD_MEMORIZE_SPELL));
}

CMemorizeSpellDlg::~CMemorizeSpellDlg() = default;

bool CMemorizeSpellDlg::OnInitDialog() {
    CListBox list = List(IDC_MEM_SPELLS);
    for (const std::string& s : m_spells) list.AddString(s);
    if (!m_spells.empty()) list.SetCurSel(0);
    // A prepared spell is prepared once.
    EnableWindow(GetDlgItem(IDC_MEM_COPIES), m_copies);
    CDialog::OnInitDialog();
    if (auto* w = Item<QListWidget>(IDC_MEM_SPELLS)) {
        connect(w, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
        w->setFocus();
    }
    return true;
}

void CMemorizeSpellDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEM_COPIES, m_nCopies);
    DDV_MinMaxInt(pDX, m_nCopies, 1, 99);
}

void CMemorizeSpellDlg::OnOK() {
    m_nSpell = List(IDC_MEM_SPELLS).GetCurSel();
    // An empty list has no current row: OK is then ignored and the dialog stays open.
    if (m_nSpell < 0) return;
    CDialog::OnOK();
}
