// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/ExternRollDlg.h"

#include <QLineEdit>

#include "dice/ui/ExternRollTemplate.h"
#include "platform/DataExchange.h"

// Passes one number between m_nRoll and the edit field through DoDataExchange, which also holds it
// to 1..20.
CExternRollDlg::CExternRollDlg(QWidget* parent) : CDialog(ExternRollTemplate(), parent) {
    setObjectName(QStringLiteral("118"));
}

bool CExternRollDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nRoll = 18;
    // False copies m_nRoll into the field, so the member must be set first.
    UpdateData(false);
    // Ready to be typed over.
    auto* edit = Item<QLineEdit>(IDC_EXTERN_ROLL);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // False keeps the focus that was just set.
    return false;
}

void CExternRollDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EXTERN_ROLL, m_nRoll);
    DDV_MinMaxInt(pDX, m_nRoll, 1, 20);
}
