// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/PropertyPage.h"

// The search sheet's "String" page: the free text looked for in a spell's
// body and the conditions on its six field lines.
class CStringPage : public CPropertyPage {
  public:
    CStringPage();

    void OnFieldChanged();
    // Opens the help on the query syntax.
    void OnSearchSyntax();

    std::string m_strGlobal;
    std::string m_strRange;
    std::string m_strComponent;
    std::string m_strDuration;
    std::string m_strCastingTime;
    std::string m_strAreaOfEffect;
    std::string m_strSavingThrow;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void BindMessages() override;
};
