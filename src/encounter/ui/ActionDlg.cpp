// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/ui/ActionDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "encounter/ui/EncounterTemplate.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Lets the user pick one of four kinds of action and edits only the fields that belong to it. The
// position of a radio button in this array is the ActionKind value it stands for, and the code
// casts both ways, so the array and the enum must keep the same order. Opening fills the fields
// from m_action and m_nSpeed; OK reads the checked kind back into them. The caller takes the
// result from these two members, the weapon's speed being apart from the action.
constexpr int kRadios[] = {IDC_ACT_NONE, IDC_ACT_WEAPON, IDC_ACT_SPELL, IDC_ACT_OTHER};

}  // namespace

CActionDlg::CActionDlg(CombatAction action, std::vector<std::string> weapons,
                       std::map<std::string, int> speeds, QWidget* parent)
    : CDialog(ActionTemplate(), parent),
      m_action(std::move(action)),
      m_weapons(std::move(weapons)),
      m_speeds(std::move(speeds)) {
    setObjectName(QString::number(IDD_ENCOUNTER_ACTION));
}

// Fills the controls before it connects their signals, so the filling does not set off the
// handlers; EnableFields is therefore called once by hand.
bool CActionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox weapons(GetDlgItem(IDC_ACT_WEAPON_NAME));
    weapons.AddStrings(m_weapons);
    // The radio buttons before them are not their labels.
    weapons.widget()->setAccessibleName(ToQt(_("Weapon")));
    GetDlgItem(IDC_ACT_SPELL_NAME)->setAccessibleName(ToQt(_("Spell name")));
    if (m_action.kind == ActionKind::Weapon) {
        weapons.SetCurSel(weapons.FindStringExact(m_action.what));
        const auto speed = m_speeds.find(m_action.what);
        // Has to be set before UpdateData(false), which writes m_nSpeed into the speed field for a
        // weapon action. A weapon with no speed typed so far shows 0.
        m_nSpeed = speed == m_speeds.end() ? 0 : speed->second;
    } else if (weapons.GetCount() > 0) {
        weapons.SetCurSel(0);
        // The first weapon and its speed are made ready although another kind is checked, so
        // switching to Weapon finds a complete choice.
        OnWeaponChanged();
    }
    UpdateData(false);
    Item<QRadioButton>(kRadios[static_cast<int>(m_action.kind)])->setChecked(true);
    for (int id : kRadios)
        connect(Item<QRadioButton>(id), &QRadioButton::toggled, this, [this] { EnableFields(); });
    connect(weapons.widget(), &QComboBox::currentIndexChanged, this, [this] { OnWeaponChanged(); });
    EnableFields();
    Item<QRadioButton>(kRadios[static_cast<int>(m_action.kind)])->setFocus(Qt::OtherFocusReason);
    return false;
}

// With no weapon selected the speed field keeps its text.
void CActionDlg::OnWeaponChanged() {
    CComboBox weapons(GetDlgItem(IDC_ACT_WEAPON_NAME));
    const int sel = weapons.GetCurSel();
    if (sel < 0) return;
    const auto speed = m_speeds.find(weapons.GetLBText(sel));
    // A weapon typed before shows its speed; a new one waits to be typed.
    Item<QLineEdit>(IDC_ACT_SPEED)
        ->setText(speed == m_speeds.end() ? QString() : QString::number(speed->second));
}

// Reads the radio buttons afresh instead of taking an argument. A switch toggles two buttons and
// so calls this twice, and the last call sees the final state.
void CActionDlg::EnableFields() {
    const bool weapon = Item<QRadioButton>(IDC_ACT_WEAPON)->isChecked();
    const bool spell = Item<QRadioButton>(IDC_ACT_SPELL)->isChecked();
    const bool other = Item<QRadioButton>(IDC_ACT_OTHER)->isChecked();
    for (int id : {IDC_ACT_WEAPON_NAME, IDC_ACT_SPEED_LABEL, IDC_ACT_SPEED})
        GetDlgItem(id)->setEnabled(weapon);
    for (int id : {IDC_ACT_SPELL_NAME, IDC_ACT_SEGMENTS_LABEL, IDC_ACT_SEGMENTS})
        GetDlgItem(id)->setEnabled(spell);
    for (int id : {IDC_ACT_MODIFIER_LABEL, IDC_ACT_MODIFIER}) GetDlgItem(id)->setEnabled(other);
}

// When loading, only the fields of the current kind are written. When saving, only those of the
// checked kind are read, so text left in a disabled field cannot stop OK.
void CActionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        if (m_action.kind == ActionKind::Spell) {
            SetWindowText(GetDlgItem(IDC_ACT_SPELL_NAME), m_action.what);
            Item<QLineEdit>(IDC_ACT_SEGMENTS)->setText(QString::number(m_action.modifier));
        }
        if (m_action.kind == ActionKind::Other)
            Item<QLineEdit>(IDC_ACT_MODIFIER)->setText(QString::number(m_action.modifier));
        if (m_action.kind == ActionKind::Weapon)
            Item<QLineEdit>(IDC_ACT_SPEED)->setText(QString::number(m_nSpeed));
        return;
    }
    ActionKind kind = ActionKind::None;
    for (int i = 0; i < 4; ++i)
        if (Item<QRadioButton>(kRadios[i])->isChecked()) kind = static_cast<ActionKind>(i);
    // Starts from an empty name and modifier 0, so nothing of the former kind is carried over. A
    // weapon keeps modifier 0 here, its speed going to m_nSpeed.
    CombatAction action{kind, "", 0};
    switch (kind) {
        case ActionKind::Weapon: {
            CComboBox weapons(GetDlgItem(IDC_ACT_WEAPON_NAME));
            const int sel = weapons.GetCurSel();
            action.what = sel >= 0 ? weapons.GetLBText(sel) : "";
            DDX_Text(pDX, IDC_ACT_SPEED, m_nSpeed);
            DDV_MinMaxInt(pDX, m_nSpeed, -100, 100);
            break;
        }
        case ActionKind::Spell:
            DDX_Text(pDX, IDC_ACT_SPELL_NAME, action.what);
            DDX_Text(pDX, IDC_ACT_SEGMENTS, action.modifier);
            DDV_MinMaxInt(pDX, action.modifier, 0, 10000);
            break;
        case ActionKind::Other:
            DDX_Text(pDX, IDC_ACT_MODIFIER, action.modifier);
            DDV_MinMaxInt(pDX, action.modifier, -100, 100);
            break;
        case ActionKind::None:
            break;
    }
    m_action = action;
}

void CActionDlg::OnOK() {
    if (!UpdateData(true)) return;
    // Tested after UpdateData, which puts the chosen name into m_action; it is empty when the list
    // has no selection.
    if (m_action.kind == ActionKind::Weapon && m_action.what.empty()) {
        AfxMessageBox(
            this, {_("Choose a weapon."), _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    EndDialog(IDOK);
}
