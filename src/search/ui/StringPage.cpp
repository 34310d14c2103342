// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/StringPage.h"

#include <QLineEdit>

#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/HelpWindow.h"
#include "search/ui/StringPageTemplate.h"

namespace {

// Ties the seven edits of the String page to string members and to the sheet's modified state.
// BindMessages makes each text change mark the page modified, and DoDataExchange copies the texts
// into the members on a save. Both walk this array, whose order must match that of the member
// pointers in DoDataExchange.
constexpr int kEdits[] = {IDC_GLOBAL_STRING,          IDC_RANGE_CONDITION,
                          IDC_COMPONENT_CONDITION,    IDC_DURATION_CONDITION,
                          IDC_CASTING_TIME_CONDITION, IDC_AREA_CONDITION,
                          IDC_SAVING_THROW_CONDITION};

}  // namespace

CStringPage::CStringPage() : CPropertyPage(StringPageTemplate()) {}

void CStringPage::BindMessages() {
    for (int id : kEdits) {
        // The window is the connection's context object, so Qt drops the connection when the
        // window is destroyed.
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            QObject::connect(edit, &QLineEdit::textChanged, Window(), [this] { OnFieldChanged(); });
    }
    OnClicked(IDC_SEARCH_SYNTAX, &CStringPage::OnSearchSyntax);
}

void CStringPage::DoDataExchange(CDataExchange* pDX) {
    // Saved only: the edits keep their own text while the page is away.
    if (!pDX->m_bSaveAndValidate) return;
    std::string* const members[] = {&m_strGlobal,     &m_strRange,       &m_strComponent,
                                    &m_strDuration,   &m_strCastingTime, &m_strAreaOfEffect,
                                    &m_strSavingThrow};
    // Pairs edit and member by index: i = 3 saves IDC_DURATION_CONDITION into m_strDuration.
    for (std::size_t i = 0; i < std::size(kEdits); ++i) DDX_Text(pDX, kEdits[i], *members[i]);
}

void CStringPage::OnFieldChanged() { SetModified(true); }

void CStringPage::OnSearchSyntax() { WinHelp(QStringLiteral("String_search_help")); }
