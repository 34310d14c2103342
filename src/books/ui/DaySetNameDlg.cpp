// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/DaySetNameDlg.h"

#include "books/ui/SpellsOfDayTemplate.h"
#include "platform/DataExchange.h"

CDaySetNameDlg::CDaySetNameDlg(QWidget* parent) : CDialog(DaySetNameTemplate(), parent) {
    setObjectName(QString::number(IDD_DAY_SET_NAME));
}

CDaySetNameDlg::~CDaySetNameDlg() = default;

// The same exchange serves both directions: it fills the edit field from m_strName and reads it
// back.
void CDaySetNameDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SET_NAME, m_strName);
}

void CDaySetNameDlg::OnOK() {
    // The typed text must reach m_strName before the test below; returning without EndDialog()
    // keeps the dialog open.
    if (!UpdateData(true)) return;
    // An empty name asks again.
    if (m_strName.find_first_not_of(' ') == std::string::npos) return;
    EndDialog(kDialogOk);
}
