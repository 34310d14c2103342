// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/TypePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Services.h"
#include "search/SearchLevels.h"
#include "search/ui/IndexListExchange.h"
#include "search/ui/TypePageTemplate.h"
#include "spells/SchoolLookup.h"

// Lets the user pick a caster, then levels and schools from two lists that depend on that caster.
// OnInitDialog fills the caster box from the lent list, and each change of caster refills both
// lists, the schools from the lent table. DoDataExchange moves the choices between controls and
// members, the list selections as positions, and EntriesAt turns such positions back into text.
// The lent pointers and any preset members must be set before the page is initialised.
CTypePage::CTypePage() : CPropertyPage(TypePageTemplate()) {}

void CTypePage::BindMessages() {
    if (auto* casters = qobject_cast<QComboBox*>(GetDlgItem(IDC_SEARCH_CASTER))) {
        QObject::connect(casters, &QComboBox::currentIndexChanged, Window(),
                         [this] { OnCasterChanged(); });
    }
    for (int id : {IDC_SEARCH_LEVELS, IDC_SEARCH_SCHOOLS}) {
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id))) {
            QObject::connect(list, &QListWidget::itemSelectionChanged, Window(),
                             [this] { OnSelectionChanged(); });
        }
    }
    // Qt emits clicked for a user's click but not for setChecked, so setting the box from code
    // that way does not mark the page modified.
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(IDC_ONLY_REVERSIBLE)))
        QObject::connect(check, &QCheckBox::clicked, Window(), [this] { OnSelectionChanged(); });
    OnClicked(IDC_LEVELS_ALL, &CTypePage::OnLevelsAll);
    OnClicked(IDC_LEVELS_CLEAR, &CTypePage::OnLevelsClear);
    OnClicked(IDC_SCHOOLS_ALL, &CTypePage::OnSchoolsAll);
    OnClicked(IDC_SCHOOLS_CLEAR, &CTypePage::OnSchoolsClear);
}

bool CTypePage::OnInitDialog() {
    // The first load finds the lists still empty.
    CPropertyPage::OnInitDialog();
    if (m_pCasters) {
        CComboBox casters = Combo(IDC_SEARCH_CASTER);
        for (const std::string& caster : *m_pCasters) casters.AddString(caster);
    }
    // A caster preset by the opener: the lists must be filled before UpdateData loads the page
    // again, since positions can only be selected once there are entries. With m_levels holding 0
    // and 2, the first and third level become selected.
    if (!m_strCaster.empty()) {
        FillLevelList(m_strCaster);
        FillSchoolList(m_strCaster);
        EnableListButtons();
        UpdateData(false);
    }
    return true;
}

void CTypePage::DoDataExchange(CDataExchange* pDX) {
    // The caster goes first: a load that changes the box's current entry can refill both lists
    // through OnCasterChanged, which would wipe selections made earlier.
    DDX_CBString(pDX, IDC_SEARCH_CASTER, m_strCaster);
    DDX_Check(pDX, IDC_ONLY_REVERSIBLE, m_bOnlyReversible);
    DDX_LBSelItems(pDX, IDC_SEARCH_LEVELS, m_levels);
    DDX_LBSelItems(pDX, IDC_SEARCH_SCHOOLS, m_schools);
}

void CTypePage::FillLevelList(const std::string& caster) {
    if (caster.empty()) return;
    CListBox levels = List(IDC_SEARCH_LEVELS);
    levels.ResetContent();
    for (const std::string& level : SearchLevelFolders(caster)) levels.AddString(level);
}

void CTypePage::FillSchoolList(const std::string& caster) {
    if (caster.empty() || !m_pCasters || !m_pTable) return;
    CListBox schools = List(IDC_SEARCH_SCHOOLS);
    // Emptied before the lookup, so a caster without a group in the table shows no schools rather
    // than those of the previous caster.
    schools.ResetContent();
    const int row = EffectiveRow(caster, *m_pCasters, Profile());
    // Group 0 holds the names meant for display. GroupAt answers a negative row with the table's
    // first group, and a row past the end with null.
    if (const CasterSchoolTable::Group* names = m_pTable->GroupAt(row, 0)) {
        for (const std::string& name : *names) schools.AddString(name);
    }
}

// The template creates these four buttons disabled, as their lists are empty until a caster is
// known; nothing in this class disables them again.
void CTypePage::EnableListButtons() {
    for (int id : {IDC_LEVELS_ALL, IDC_LEVELS_CLEAR, IDC_SCHOOLS_ALL, IDC_SCHOOLS_CLEAR})
        EnableWindow(GetDlgItem(id), true);
}

void CTypePage::OnCasterChanged() {
    CComboBox casters = Combo(IDC_SEARCH_CASTER);
    // The box is sorted, so its positions need not match those in m_pCasters; the caster is passed
    // on by its text. A negative position means no choice, and the lists stay as they are.
    const int sel = casters.GetCurSel();
    if (sel < 0) return;
    // m_strCaster follows when the page's data is next saved.
    const std::string caster = casters.GetLBText(sel);
    FillLevelList(caster);
    FillSchoolList(caster);
    EnableListButtons();
    SetModified(true);
}

void CTypePage::SelectAll(int listId, bool select) {
    // Position -1 stands for every entry, as in MFC's CListBox.
    List(listId).SetSel(-1, select);
    // Set here as well because a selection that was already complete or empty may not change, and
    // then no selection signal arrives.
    SetModified(true);
}

void CTypePage::OnLevelsAll() { SelectAll(IDC_SEARCH_LEVELS, true); }
void CTypePage::OnLevelsClear() { SelectAll(IDC_SEARCH_LEVELS, false); }
void CTypePage::OnSchoolsAll() { SelectAll(IDC_SEARCH_SCHOOLS, true); }
void CTypePage::OnSchoolsClear() { SelectAll(IDC_SEARCH_SCHOOLS, false); }

void CTypePage::OnSelectionChanged() { SetModified(true); }

std::vector<std::string> CTypePage::EntriesAt(int listId, const IndexList& positions) const {
    std::vector<std::string> out;
    CListBox list = List(listId);
    for (int i = 0; i < positions.Size(); ++i) {
        const int at = positions.GetAt(i);
        // Positions 0, 2 and 9 on a list of five give entries 0 and 2, so the result can be
        // shorter than `positions`.
        if (at >= 0 && at < list.GetCount()) out.push_back(list.GetText(at));
    }
    return out;
}
