// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/SpellSearchSheet.h"

#include <QApplication>

#include "platform/Services.h"
#include "search/SpellSearch.h"
#include "search/ui/TypePageTemplate.h"
#include "text/Translate.h"

namespace {

// The search's boxes, on the sheet. The wait cursor steps aside while one is
// up, so that the box can be answered.
class SheetPrompter : public IPrompter {
  public:
    explicit SheetPrompter(QWidget* sheet) : m_sheet(sheet) {}
    int MessageBox(const Prompt& prompt, BoxOwner /*owner*/) override {
        // Qt stacks override cursors: the arrow goes on top of the one in force, and the restore
        // below takes off just the arrow, so the two calls must stay paired.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = AfxMessageBox(m_sheet, prompt);
        QApplication::restoreOverrideCursor();
        return answer;
    }

  private:
    QWidget* m_sheet;
};

}  // namespace

CSpellSearchSheet::CSpellSearchSheet(QWidget* pParent)
    : CPropertySheet(N_("Spell search"), pParent) {
    setObjectName(QStringLiteral("SpellSearchSheet"));
    AddPage(&m_typePage);
    AddPage(&m_stringPage);
}

CSpellSearchSheet::~CSpellSearchSheet() = default;

SearchCriteria CSpellSearchSheet::Criteria() const {
    SearchCriteria c;
    c.caster = m_typePage.m_strCaster;
    c.levels = m_typePage.EntriesAt(IDC_SEARCH_LEVELS, m_typePage.m_levels);
    c.schools = m_typePage.EntriesAt(IDC_SEARCH_SCHOOLS, m_typePage.m_schools);
    // Compares counts, not names: with 8 rows listed, 8 selected gives true and 7 gives false; an
    // empty list with nothing selected also gives true.
    c.allSchools = m_typePage.List(IDC_SEARCH_SCHOOLS).GetCount() == m_typePage.m_schools.Size();
    c.onlyReversible = m_typePage.m_bOnlyReversible != 0;
    c.globalString = m_stringPage.m_strGlobal;
    // The conditions carry no field names, so their place in this list is what tells them apart.
    c.fieldConditions = {m_stringPage.m_strRange,        m_stringPage.m_strComponent,
                         m_stringPage.m_strDuration,     m_stringPage.m_strCastingTime,
                         m_stringPage.m_strAreaOfEffect, m_stringPage.m_strSavingThrow};
    return c;
}

void CSpellSearchSheet::OnApplyNow() {
    m_typePage.SetModified(false);
    m_stringPage.SetModified(false);
    // Criteria() takes its values from the pages' members, so what was just entered on the page in
    // front is moved there first, before the Found page becomes the active one.
    if (CPropertyPage* active = GetActivePage()) active->UpdateData(true);
    if (m_bFoundAdded) {
        m_foundPage.m_nFound = 0;
        m_foundPage.m_names.clear();
        RemovePage(&m_foundPage);
    }
    // The page goes in before the search because RunSearch is given it to work on.
    AddPage(&m_foundPage);
    m_bFoundAdded = true;
    SetActivePage(&m_foundPage);

    bool ran = false;
    // With either pointer null no search starts, and ran stays false, which ends in the same box
    // as a search that returns false. The wait cursor lives until this block closes, so it is gone
    // before that box.
    if (m_typePage.m_pCasters && m_typePage.m_pTable) {
        const SearchCriteria criteria = Criteria();
        SheetPrompter prompter(this);
        CWaitCursor wait;
        ran = RunSearch(criteria, *m_typePage.m_pCasters, *m_typePage.m_pTable, Profile(), prompter,
                        m_foundPage);
    }
    if (!ran) {
        AfxMessageBox(this, {_("Non sono stati elencati parametri sufficienti per una ricerca"),
                             _("Message"), BoxIcon::Exclamation, BoxButtons::Ok});
        // Takes back the page added above and clears the flag with it, as the next Apply relies on
        // the flag to know whether there is a page to remove.
        RemovePage(&m_foundPage);
        m_bFoundAdded = false;
        SetActivePage(&m_typePage);
    }
}
