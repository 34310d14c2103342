// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertyPage.h"

#include <QKeyEvent>

#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/PropertySheet.h"

// The window of a page: a dialog built from the page's template, living
// inside the page's tab, that hands its life cycle to the page.
class CPropertyPage::PageWindow : public CDialog {
  public:
    PageWindow(CPropertyPage* page, QWidget* parent) : CDialog(page->m_tmpl, parent), m_page(page) {
        setWindowFlags(Qt::Widget);
        setObjectName(QString::number(page->m_tmpl.id));
    }

    bool OnInitDialog() override { return m_page->OnInitDialog(); }
    void Retranslate() override {
        CDialog::Retranslate();
        m_page->Retranslate();
    }
    // Enter and Escape belong to the sheet, which ends itself on them.
    void OnOK() override {}
    void OnCancel() override {}

  protected:
    void DoDataExchange(CDataExchange* pDX) override { m_page->DoDataExchange(pDX); }
    void OnCommand(int id) override { m_page->OnCommand(id); }
    void BindMessages() override { m_page->BindMessages(); }
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                e->ignore();
                return;
            default:
                CDialog::keyPressEvent(e);
        }
    }

  private:
    CPropertyPage* m_page;
};

CPropertyPage::CPropertyPage(const DialogTemplate& tmpl) : m_tmpl(tmpl) {}

CPropertyPage::~CPropertyPage() {
    // A page that goes before its sheet (a member of a sheet subclass does)
    // takes its tab with it.
    if (m_pSheet) m_pSheet->RemovePage(this);
    DestroyPageWindow();
}

CDialog* CPropertyPage::Window() const { return m_window.data(); }

QWidget* CPropertyPage::GetDlgItem(int id) const {
    return m_window ? m_window->GetDlgItem(id) : nullptr;
}

bool CPropertyPage::UpdateData(bool saveAndValidate) {
    return m_window ? m_window->UpdateData(saveAndValidate) : false;
}

void CPropertyPage::SetModified(bool changed) {
    m_bModified = changed;
    if (m_pSheet) m_pSheet->PageChanged();
}

bool CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(false);
    return true;
}

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

bool CPropertyPage::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CPropertyPage::DoDataExchange(CDataExchange* /*pDX*/) {}

void CPropertyPage::CreatePageWindow(QWidget* parent) {
    DestroyPageWindow();
    m_bFirstSetActive = true;
    auto* window = new PageWindow(this, parent);
    m_window = window;
    window->Create(parent);
    window->move(0, 0);
    window->show();
}

void CPropertyPage::DestroyPageWindow() {
    CDialog* window = m_window.data();
    m_window = nullptr;
    delete window;
}

void CPropertyPage::OnCommand(int id) {
    auto it = m_commands.find(id);
    if (it != m_commands.end()) it.value()();
}
