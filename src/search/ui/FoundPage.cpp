// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/FoundPage.h"

#include "platform/DataExchange.h"
#include "search/ui/FoundPageTemplate.h"
#include "text/Translate.h"

CFoundPage::CFoundPage() : CPropertyPage(FoundPageTemplate()) {}

void CFoundPage::DoDataExchange(CDataExchange* pDX) {
    // The entries first, so that the selection is looked for among them.
    DDX_LBStrings(pDX, IDC_FOUND_LIST, m_names);
    DDX_LBString(pDX, IDC_FOUND_LIST, m_strSelected);
}

void CFoundPage::AddFound(const std::string& title) {
    List(IDC_FOUND_LIST).AddString(title);
    ++m_nFound;
}

void CFoundPage::ShowFound() {
    // Until a title is found the frame keeps its own text.
    if (m_nFound == 0) return;
    SetWindowText(GetDlgItem(IDC_FOUND_FRAME), Fill(TrN("%1 Spell found.", "%1 Spell found.",
                                                        static_cast<unsigned long>(m_nFound)),
                                                    {std::to_string(m_nFound)}));
}
