// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/ui/CombatantDlg.h"

#include <QLineEdit>

#include "encounter/ui/EncounterTemplate.h"
#include "platform/DataExchange.h"
#include "platform/Services.h"
#include "text/Translate.h"

// Edits one combatant's values through the public members: the caller presets them, opening copies
// them into the fields, and OK copies them back. UpdateData runs DoDataExchange in both
// directions, so a new field needs only its line there.
CCombatantDlg::CCombatantDlg(QWidget* parent) : CDialog(CombatantTemplate(), parent) {
    setObjectName(QString::number(IDD_ENCOUNTER_COMBATANT));
}

bool CCombatantDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    UpdateData(false);
    Item<QLineEdit>(IDC_COMB_NAME)->setFocus(Qt::OtherFocusReason);
    return false;
}

void CCombatantDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COMB_NAME, m_strName);
    DDX_Text(pDX, IDC_COMB_SIDE, m_strSide);
    DDX_Text(pDX, IDC_COMB_HP, m_nHp);
    // Hit points may be negative, while the maximum starts at 0. The range follows directly on the
    // field it belongs to.
    DDV_MinMaxInt(pDX, m_nHp, -1000, 1000000);
    DDX_Text(pDX, IDC_COMB_HPMAX, m_nHpMax);
    DDV_MinMaxInt(pDX, m_nHpMax, 0, 1000000);
    DDX_Text(pDX, IDC_COMB_MOD, m_nModifier);
    DDV_MinMaxInt(pDX, m_nModifier, -100, 100);
    DDX_Text(pDX, IDC_COMB_NOTES, m_strNotes);
}

void CCombatantDlg::OnOK() {
    if (!UpdateData(true)) return;
    // Tested on the member, so it has to follow UpdateData. A name of spaces alone counts as
    // empty.
    if (m_strName.find_first_not_of(' ') == std::string::npos) {
        AfxMessageBox(this, {_("A combatant needs a name."), _("Encounter"), BoxIcon::Exclamation,
                             BoxButtons::Ok});
        Item<QLineEdit>(IDC_COMB_NAME)->setFocus(Qt::OtherFocusReason);
        return;
    }
    EndDialog(IDOK);
}
