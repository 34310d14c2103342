// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/CriticalInputDlg.h"

#include <QComboBox>

#include "dice/RollerLog.h"
#include "dice/ui/CriticalInputTemplate.h"
#include "platform/DataExchange.h"
#include "platform/Language.h"
#include "platform/Services.h"

namespace {

// The weapon list shows names sorted; each entry carries the row of its own
// line, and the row is what the member holds. No entry chosen: row -1.
void DDX_WeaponRow(CDataExchange* pDX, int id, int& row) {
    // An earlier field of the same exchange has failed: the list and the row are both left as they
    // were.
    if (pDX->m_bFailed) return;
    CComboBox list(pDX->m_pDlgWnd->GetDlgItem(id));
    int index = CB_ERR;
    if (!pDX->m_bSaveAndValidate) {
        // Filling looks the row up by item data, because sorting breaks the link between position
        // and row. With Sword on row 0 and Axe on row 1 the list shows Axe first, so row 0 selects
        // index 1. A row that no entry carries leaves CB_ERR, which selects nothing.
        for (int i = 0; i < list.GetCount() && index == CB_ERR; ++i)
            if (list.GetItemData(i) == row) index = i;
    }
    DDX_CBIndex(pDX, id, index);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) row = index >= 0 ? list.GetItemData(index) : -1;
}

}  // namespace

CCriticalInputDlg::CCriticalInputDlg(QWidget* parent)
    : CDialog(CriticalInputTemplate(), parent), m_weapons(Prompter()) {
    setObjectName(QStringLiteral("115"));
    if (m_weapons.OpenFailed()) {
        // The program is not complete without its weapons: it closes.
        if (QWidget* main = AfxGetMainWnd()) main->close();
        return;
    }
    // Only reached when the weapon file opened. Otherwise the optional stays empty, which is what
    // ResolveCritical tests before it uses the table.
    m_criticals.emplace(Prompter());
    m_criticals->ShowWorking(ShowsTablesWorking());
}

CCriticalInputDlg::~CCriticalInputDlg() = default;

void CCriticalInputDlg::BindMessages() {
    connect(Item<QComboBox>(IDC_TARGET_TYPE), &QComboBox::currentIndexChanged, this,
            &CCriticalInputDlg::OnSelchangeTarget);
}

bool CCriticalInputDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The same table drives DoDataExchange, so an entry in it supplies the start value, the
    // transfer and the range check of its field together.
    for (const CriticalEditField& f : kCriticalEditFields) this->*f.field = f.start;
    // These are list positions, not codes: 2 is "M" in the template's T, S, M, L, H, G.
    m_nTargetSize = 2;
    m_nLocation = 0;
    m_nTargetType = 0;

    CComboBox weapons = Combo(IDC_WEAPON);
    weapons.ResetContent();
    // AddString returns the place the sorted list gave the name, and the row must be attached to
    // that place at once, as later names can shift it.
    for (const WeaponEntry& entry : m_weapons.LoadWeapons())
        weapons.SetItemData(weapons.AddString(entry.name), entry.row);
    // Entry 0 is the first name in sorted order, not the first line of the file, so this has to
    // wait until the list is full.
    m_nWeapon = weapons.GetCount() > 0 ? weapons.GetItemData(0) : -1;

    // Must follow the filling of the weapon list, or DDX_WeaponRow would find no entry for
    // m_nWeapon.
    UpdateData(false);
    return true;
}

void CCriticalInputDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (const CriticalEditField& f : kCriticalEditFields) {
        DDX_Text(pDX, f.id, this->*f.field);
        DDV_MinMaxInt(pDX, this->*f.field, f.min, f.max);
    }
    DDX_CBIndex(pDX, IDC_TARGET_SIZE, m_nTargetSize);
    DDX_WeaponRow(pDX, IDC_WEAPON, m_nWeapon);
    DDX_CBIndex(pDX, IDC_LOCATION, m_nLocation);
    DDX_CBIndex(pDX, IDC_TARGET_TYPE, m_nTargetType);
}

void CCriticalInputDlg::OnSelchangeTarget() {
    // A failing value shows its message; the list is refilled all the same.
    UpdateData(true);
    // A failed exchange stops before the target type, so take it from its list.
    const int targetType = Combo(IDC_TARGET_TYPE).GetCurSel();
    CComboBox location = Combo(IDC_LOCATION);
    location.ResetContent();
    for (const std::string& item : LocationItemsForTarget(targetType)) location.AddString(item);
    location.SetCurSel(-1);
    EnableWindow(location.widget(), true);
}

RollLogEntry CCriticalInputDlg::LogEntry() const {
    return MakeCriticalEntry(m_weapons.Name(m_nWeapon), HitDamageText(m_weapons, *this), m_nRoll,
                             m_result.value_or(CriticalResult{}));
}

bool CCriticalInputDlg::ResolveCritical(int roll) {
    if (!m_criticals) return false;
    // The leading :: reaches the free function, which the member of the same name hides. It takes
    // this dialog as its CriticalInput.
    const std::optional<CriticalResult> result =
        ::ResolveCritical(*this, roll, m_weapons, *m_criticals, Random(), Prompter());
    // Nothing has been stored yet, so a failure keeps the previous result, roll and texts, and
    // LogEntry still matches them.
    if (!result) return false;
    m_result = result;
    m_nRoll = roll;
    m_strDamage = result->m_strDamage;
    m_strLocation = result->m_strLocation;
    m_strDescription = result->m_strDescription;
    return true;
}
