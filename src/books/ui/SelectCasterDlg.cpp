// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SelectCasterDlg.h"

#include "books/SpellBook.h"
#include "books/ui/SelectCasterTemplate.h"
#include "platform/DataExchange.h"

// Asks for a book name with a combo box that is refilled from the existing books on each run. The
// answer is left in m_strBookName, which data exchange ties to the field and cancelling empties,
// so one dialog object can be run repeatedly.
CSelectCasterDlg::CSelectCasterDlg(QWidget* parent) : CDialog(SelectCasterTemplate(), parent) {
    setObjectName(QString::number(IDD_SELECT_CASTER));
}

CSelectCasterDlg::~CSelectCasterDlg() = default;

bool CSelectCasterDlg::OnInitDialog() {
    // Each run starts with an empty field and the books as they are now.
    m_strBookName.clear();
    CComboBox names = Combo(IDC_BOOK_NAME);
    names.ResetContent();
    for (const std::string& name : CSpellBook::ListBooks()) names.AddString(name);
    CDialog::OnInitDialog();
    // Filling an empty combo box can select its first entry, so the selection and text are cleared
    // after the list is complete.
    if (QComboBox* box = names.widget()) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        box->setFocus();
    }
    return true;
}

void CSelectCasterDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_BOOK_NAME, m_strBookName);
}

void CSelectCasterDlg::OnCancel() {
    m_strBookName.clear();
    CDialog::OnCancel();
}
