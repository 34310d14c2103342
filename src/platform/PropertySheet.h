// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <string>
#include <vector>

class CPropertyPage;
class QPushButton;
class QTabWidget;

// The standard buttons of a property sheet, by their command ids.
inline constexpr int ID_APPLY_NOW = 12321;

// A modal dialog of tabbed pages with the standard OK, Cancel and Apply
// buttons (objectNames "1", "2" and "12321"). Switching pages saves the page
// left and loads the page shown again; OK saves the active page and ends the
// sheet with kDialogOk; Cancel, Escape and the close box end it with
// kDialogCancel. Apply is enabled while a page is marked modified.
class CPropertySheet : public QDialog {
    Q_OBJECT
  public:
    // No parent: the main window owns the sheet. `caption` is the source
    // text of the title, shown in the chosen language.
    explicit CPropertySheet(const std::string& caption, QWidget* parent = nullptr,
                            int selectPage = 0);
    ~CPropertySheet() override;

    // Adds a page's tab at the end. In a running sheet the page's window is
    // built at once.
    void AddPage(CPropertyPage* page);
    // Takes a page's tab away and destroys its window, without saving it.
    void RemovePage(CPropertyPage* page);
    bool SetActivePage(CPropertyPage* page);
    bool SetActivePage(int index);
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;

    // Builds every page's window, runs the sheet, and destroys the windows
    // again before it returns the result.
    int DoModal();

    // A standard button: 1 OK, 2 Cancel, 12321 Apply.
    QWidget* GetDlgItem(int id) const;
    QTabWidget* Tabs() const { return m_tabs; }

    // A page's modified mark changed.
    void PageChanged();

    // Sets the caption, the buttons' and the tabs' texts again in the
    // language now chosen (on QEvent::LanguageChange); the pages' windows
    // retranslate themselves.
    void Retranslate();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

  protected:
    virtual void OnOK();
    virtual void OnCancel();
    // Apply: by default saves the active page and clears every mark.
    virtual void OnApplyNow();

    void changeEvent(QEvent* event) override;

  private:
    void OnTabChanged(int index);
    void BuildWindows();
    void DestroyWindows();

    std::string m_caption;
    QTabWidget* m_tabs;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_apply;
    std::vector<CPropertyPage*> m_pages;  // in tab order; not owned
    std::vector<QWidget*> m_frames;       // the tab of each page
    CPropertyPage* m_active = nullptr;
    // The room of the largest page the sheet opened with.
    QSize m_pageArea;
    int m_startPage;
    bool m_running = false;
    bool m_switching = false;
};
