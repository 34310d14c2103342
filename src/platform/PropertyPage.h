// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QPointer>
#include <functional>

#include "platform/Controls.h"
#include "platform/DialogTemplate.h"

class CDataExchange;
class CDialog;
class CPropertySheet;
class QWidget;

// One page of a property sheet. The object lives as long as its owner
// wants; its window is built from the page's template when the page joins a
// running sheet (or when the sheet starts) and destroyed when the page is
// removed or the sheet ends, so the page's members outlive its controls.
// The template's caption is the text of the page's tab.
class CPropertyPage {
  public:
    explicit CPropertyPage(const DialogTemplate& tmpl);
    virtual ~CPropertyPage();
    CPropertyPage(const CPropertyPage&) = delete;
    CPropertyPage& operator=(const CPropertyPage&) = delete;

    const DialogTemplate& Template() const { return m_tmpl; }
    // The page's window while it exists, else nullptr.
    CDialog* Window() const;
    QWidget* GetDlgItem(int id) const;
    CComboBox Combo(int id) const { return CComboBox(GetDlgItem(id)); }
    CListBox List(int id) const { return CListBox(GetDlgItem(id)); }
    bool UpdateData(bool saveAndValidate = true);

    // Marks the page changed or not; the sheet's Apply button is enabled
    // while any of its pages is marked.
    void SetModified(bool changed = true);
    bool IsModified() const { return m_bModified; }

    // The page becomes the sheet's active page: its data is loaded again,
    // except on the first activation after its window was built (its
    // initialisation has just loaded it).
    virtual bool OnSetActive();
    // The page stops being active: its data is saved; false keeps it active.
    virtual bool OnKillActive();

    // The language changed: the page's window has set its template's texts
    // again; a page that changes texts of its own sets them here.
    virtual void Retranslate() {}

  protected:
    // Runs once the window's controls exist; loads the page's data.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Connects the controls' notifications to the handlers; runs before
    // OnInitDialog each time the window is built.
    virtual void BindMessages() {}

    // Connects a button of the page to a handler.
    template <typename T>
    void OnClicked(int id, void (T::*handler)()) {
        m_commands.insert(id, [this, handler] { (static_cast<T*>(this)->*handler)(); });
    }

  private:
    friend class CPropertySheet;
    class PageWindow;

    void CreatePageWindow(QWidget* parent);
    void DestroyPageWindow();
    void OnCommand(int id);

    const DialogTemplate& m_tmpl;
    CPropertySheet* m_pSheet = nullptr;
    QPointer<CDialog> m_window;
    QHash<int, std::function<void()>> m_commands;
    bool m_bModified = false;
    bool m_bFirstSetActive = true;
};
