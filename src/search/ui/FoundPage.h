// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/PropertyPage.h"
#include "search/SpellSearch.h"

// The search sheet's "Found" page: the titles the current search reported,
// and their count in the frame's title. It is the search's sink.
class CFoundPage : public CPropertyPage, public ISearchSink {
  public:
    CFoundPage();

    // Lists the title (the list keeps its order) and counts it.
    void AddFound(const std::string& title) override;
    // The count in the frame's title.
    void ShowFound() override;
    void Retranslate() override { ShowFound(); }

    std::string m_strSelected;         // the selected title when the data was last saved
    std::vector<std::string> m_names;  // every title when the data was last saved
    int m_nFound = 0;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
