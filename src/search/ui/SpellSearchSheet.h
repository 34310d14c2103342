// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PropertySheet.h"
#include "search/SearchCriteria.h"
#include "search/ui/FoundPage.h"
#include "search/ui/StringPage.h"
#include "search/ui/TypePage.h"

// The modal "Spell search" sheet. Apply runs a search with the criteria of
// the Type and String pages and lists what it found on the Found page, which
// is added (or built afresh) for every search. The opener lends the Type
// page its caster list and school table, may preset the Type page, and after
// OK reads the Type page's criteria and the Found page's selection and list.
class CSpellSearchSheet : public CPropertySheet {
    Q_OBJECT
  public:
    explicit CSpellSearchSheet(QWidget* pParent = nullptr);
    ~CSpellSearchSheet() override;

    // The criteria as the pages hold them now.
    SearchCriteria Criteria() const;

    bool m_bFoundAdded = false;
    CTypePage m_typePage;
    CStringPage m_stringPage;
    CFoundPage m_foundPage;

  protected:
    void OnApplyNow() override;
};
