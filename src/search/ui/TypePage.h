// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/PropertyPage.h"
#include "search/IndexList.h"
#include "spells/CasterSchoolTable.h"

// The search sheet's "Type" page: the caster type, the level folders and
// schools to search, and the reversible-only switch. The caster list and the
// school table are the opener's, lent for the sheet's run.
class CTypePage : public CPropertyPage {
  public:
    CTypePage();

    void OnCasterChanged();
    void OnLevelsAll();
    void OnLevelsClear();
    void OnSchoolsAll();
    void OnSchoolsClear();
    void OnSelectionChanged();

    // The entries of a list at the positions of `positions`, in that order;
    // positions outside the list give nothing.
    std::vector<std::string> EntriesAt(int listId, const IndexList& positions) const;

    const std::vector<std::string>* m_pCasters = nullptr;
    CasterSchoolTable* m_pTable = nullptr;
    std::string m_strCaster;
    IndexList m_levels;
    IndexList m_schools;
    int m_bOnlyReversible = 0;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void BindMessages() override;

  private:
    void FillLevelList(const std::string& caster);
    void FillSchoolList(const std::string& caster);
    void EnableListButtons();
    void SelectAll(int listId, bool select);
};
