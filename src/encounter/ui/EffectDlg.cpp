// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/ui/EffectDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "encounter/SpellTiming.h"
#include "encounter/ui/EncounterTemplate.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Services.h"
#include "text/Translate.h"

// Edits one effect through the public members, with the target held as a name outside and as a
// list index inside. Entry 0 of the list is "(no one)", so index i + 1 stands for m_combatants[i]
// in both directions. Ticking the box for an effect without end disables the rounds field.
CEffectDlg::CEffectDlg(std::vector<std::string> combatants, QWidget* parent)
    : CDialog(EffectTemplate(), parent), m_combatants(std::move(combatants)) {
    setObjectName(QString::number(IDD_ENCOUNTER_EFFECT));
}

bool CEffectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox targets(GetDlgItem(IDC_EFF_TARGET));
    targets.AddString(_("(no one)"));
    for (const std::string& name : m_combatants) targets.AddString(name);
    UpdateData(false);
    auto* until = Item<QCheckBox>(IDC_EFF_PERMANENT);
    connect(until, &QCheckBox::toggled, this,
            [this](bool on) { GetDlgItem(IDC_EFF_ROUNDS)->setEnabled(!on); });
    // Done by hand because the signal was connected after UpdateData had already set the box.
    GetDlgItem(IDC_EFF_ROUNDS)->setEnabled(!m_bUntilEnded);
    Item<QLineEdit>(IDC_EFF_TEXT)->setFocus(Qt::OtherFocusReason);
    return false;
}

void CEffectDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EFF_TEXT, m_strText);
    int target = 0;
    CComboBox targets(GetDlgItem(IDC_EFF_TARGET));
    if (!pDX->m_bSaveAndValidate) {
        // A target that is not among the combatants leaves 0, "(no one)".
        for (std::size_t i = 0; i < m_combatants.size(); ++i)
            if (m_combatants[i] == m_strTarget) target = static_cast<int>(i) + 1;
    }
    DDX_CBIndex(pDX, IDC_EFF_TARGET, target);
    if (pDX->m_bSaveAndValidate)
        m_strTarget = target > 0 ? m_combatants[static_cast<std::size_t>(target - 1)] : "";
    DDX_Check(pDX, IDC_EFF_PERMANENT, m_bUntilEnded);
    // On loading, the rounds are shown even for an effect without end, so that unticking the box
    // finds a number. On saving they are then not read and m_nRounds keeps its value.
    if (!m_bUntilEnded || !pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_EFF_ROUNDS, m_nRounds);
        if (!m_bUntilEnded) DDV_MinMaxInt(pDX, m_nRounds, 1, static_cast<int>(kMaxEffectRounds));
    }
}

void CEffectDlg::OnOK() {
    if (!UpdateData(true)) return;
    // A text made of spaces alone is refused like an empty one.
    if (m_strText.find_first_not_of(' ') == std::string::npos) {
        AfxMessageBox(this, {_("An effect needs a text."), _("Encounter"), BoxIcon::Exclamation,
                             BoxButtons::Ok});
        Item<QLineEdit>(IDC_EFF_TEXT)->setFocus(Qt::OtherFocusReason);
        return;
    }
    EndDialog(IDOK);
}
