// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertySheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Dialog.h"
#include "platform/Fonts.h"
#include "platform/PropertyPage.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// The first control of `page` that Tab stops at.
QWidget* FirstTabStop(QWidget* page) {
    if (!page) return nullptr;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the page, and widgets outside the page are passed over.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w)) continue;
        // isVisibleTo asks whether the control would show once the page does. isVisible would be
        // false for all of them here, since DoModal looks for the control before the sheet is
        // shown.
        if (w->isEnabled() && w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus)) return w;
    }
    return nullptr;
}

QPushButton* StandardButton(const QString& text, int id, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // In a dialog a push button is auto-default from the start, so Cancel or Apply would take
    // Enter from OK as soon as it had the focus.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CPropertySheet::CPropertySheet(const std::string& caption, QWidget* parent, int selectPage)
    : QDialog(parent ? parent : AfxGetMainWnd(), Qt::Dialog | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint),
      m_caption(caption),
      m_startPage(selectPage) {
    setFont(DialogFont(QStringLiteral("MS Sans Serif"), 8));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_ok = StandardButton(QString(), kDialogOk, this);
    m_ok->setDefault(true);
    m_cancel = StandardButton(QString(), kDialogCancel, this);
    m_apply = StandardButton(QString(), ID_APPLY_NOW, this);
    m_apply->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // The sheet keeps to its layout's size hint: the user cannot resize it, and the minimum sizes
    // given to the page frames decide how large it is.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApplyNow(); });
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
    // Fills in the caption and the button texts left empty above, so it has to come after the
    // three buttons are made.
    Retranslate();
}

void CPropertySheet::Retranslate() {
    setWindowTitle(ToQt(Tr(m_caption.c_str())));
    m_ok->setText(ToQt(_("OK")));
    m_cancel->setText(ToQt(_("Cancel")));
    m_apply->setText(ToQt(_("&Apply")));
    // A page has the same index in m_pages, in m_frames and in the tab control. AddPage and
    // RemovePage must change all three together.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const char* caption = m_pages[i]->Template().caption;
        m_tabs->setTabText(static_cast<int>(i), ToQt(caption ? Tr(caption) : ""));
    }
}

void CPropertySheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(event);
}

CPropertySheet::~CPropertySheet() {
    // The pages belong to their owner and may outlive the sheet; their
    // windows go with it.
    for (CPropertyPage* page : m_pages) {
        // The back pointer is cleared too, or a page that outlives the sheet would call RemovePage
        // on a dead object from its destructor.
        page->DestroyPageWindow();
        page->m_pSheet = nullptr;
    }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    // A page already in the sheet is not added twice, so GetPageIndex has one answer for each
    // page.
    if (!page || GetPageIndex(page) >= 0) return;
    page->m_pSheet = this;
    auto* frame = new QWidget;
    m_pages.push_back(page);
    m_frames.push_back(frame);
    // The first tab added to an empty tab control becomes current and signals it. The flag keeps
    // OnTabChanged from activating the page before its window is built.
    m_switching = true;
    m_tabs->addTab(frame, ToQt(page->Template().caption ? Tr(page->Template().caption) : ""));
    m_switching = false;
    if (m_running) {
        page->CreatePageWindow(frame);
        // A running sheet keeps the size it opened with: a page added later
        // shows within it.
        if (CDialog* w = page->Window())
            frame->setMinimumSize(m_pageArea.isValid() ? w->size().boundedTo(m_pageArea)
                                                       : w->size());
        // The first page of an empty sheet is shown at once.
        if (!m_active) SetActivePage(page);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
    const int index = GetPageIndex(page);
    if (index < 0) return;
    // With m_active cleared first, OnTabChanged does not ask the page being removed to save its
    // data through OnKillActive.
    if (m_active == page) m_active = nullptr;
    page->DestroyPageWindow();
    page->m_bModified = false;
    page->m_pSheet = nullptr;
    QWidget* frame = m_frames[static_cast<std::size_t>(index)];
    // The lists shrink before the tab goes, because removeTab can signal an index in the new
    // numbering. When the active first page of three is removed, the signal carries 0, which must
    // already find the former second page.
    m_pages.erase(m_pages.begin() + index);
    m_frames.erase(m_frames.begin() + index);
    // The tab control shows a neighbour, which then becomes active.
    m_tabs->removeTab(index);
    // removeTab only takes the frame out of the tab control and does not delete it.
    delete frame;
    // Needed only when the signal from removeTab has not already made another page active.
    if (m_running && !m_active && !m_pages.empty()) OnTabChanged(m_tabs->currentIndex());
    PageChanged();
}

bool CPropertySheet::SetActivePage(CPropertyPage* page) {
    return SetActivePage(GetPageIndex(page));
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    // Before DoModal there are no page windows to activate, so the index is only kept as the page
    // to start with.
    if (!m_running) {
        m_startPage = index;
        return true;
    }
    // setCurrentIndex signals nothing when the index stays the same, so the handler is called
    // directly. This happens when the first page joins an empty running sheet: its tab is current
    // already, but no page is active.
    if (m_tabs->currentIndex() == index)
        OnTabChanged(index);
    else
        m_tabs->setCurrentIndex(index);
    // False when the page being left refused to go and its tab was put back.
    return m_active == GetPage(index);
}

CPropertyPage* CPropertySheet::GetActivePage() const { return m_active; }

int CPropertySheet::GetActiveIndex() const { return GetPageIndex(m_active); }

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

void CPropertySheet::OnTabChanged(int index) {
    // Changes of tab made by the sheet itself, and those before it runs, must not save or load any
    // page.
    if (m_switching || !m_running) return;
    CPropertyPage* next = GetPage(index);
    if (next == m_active) return;
    if (m_active && !m_active->OnKillActive()) {
        // The page left would not give up its data: it stays in front.
        m_switching = true;
        m_tabs->setCurrentIndex(GetPageIndex(m_active));
        m_switching = false;
        return;
    }
    // Set before OnSetActive, so a page that asks the sheet for its active page there finds
    // itself. It becomes null when the last tab is gone.
    m_active = next;
    if (m_active) m_active->OnSetActive();
}

void CPropertySheet::BuildWindows() {
    m_pageArea = QSize();
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->CreatePageWindow(m_frames[i]);
        if (CDialog* w = m_pages[i]->Window()) {
            m_frames[i]->setMinimumSize(w->size());
            // The area grows to the largest width and the largest height, which may come from
            // different pages: 200 x 100 and 150 x 180 give 200 x 180. Without pages it stays
            // invalid, and AddPage then uses the new window's own size.
            m_pageArea = m_pageArea.expandedTo(w->size());
        }
    }
}

void CPropertySheet::DestroyWindows() {
    for (CPropertyPage* page : m_pages) page->DestroyPageWindow();
}

int CPropertySheet::DoModal() {
    // The window the sheet was opened from gets the activation and its focus
    // back when the sheet ends, whoever owns the sheet.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    const QPointer<QWidget> openerFocus = QApplication::focusWidget();
    m_running = true;
    m_active = nullptr;
    BuildWindows();
    // A start index out of range goes to the nearest page: 5 with three pages gives 2. With no
    // pages it is 0, for which GetPage returns nullptr.
    const int start = std::clamp(m_startPage, 0, std::max(0, GetPageCount() - 1));
    // The start page is activated by hand below, exactly once, whether or not its tab was current
    // before.
    m_switching = true;
    m_tabs->setCurrentIndex(start);
    m_switching = false;
    m_active = GetPage(start);
    if (m_active) m_active->OnSetActive();
    PageChanged();
    // The sheet opens with the focus on the first control of its page.
    if (QWidget* first = m_active ? FirstTabStop(m_active->Window()) : nullptr) first->setFocus();
    const int result = exec();
    // Only the windows go; the page objects keep their members, so the caller can read the data
    // after DoModal returns.
    DestroyWindows();
    m_active = nullptr;
    m_running = false;
    if (opener && opener != this) {
        opener->activateWindow();
        if (openerFocus && openerFocus->window() == opener) openerFocus->setFocus();
    }
    return result;
}

// Knows the sheet's own three buttons only; a control on a page is found through that page's
// GetDlgItem.
QWidget* CPropertySheet::GetDlgItem(int id) const {
    switch (id) {
        case kDialogOk:
            return m_ok;
        case kDialogCancel:
            return m_cancel;
        case ID_APPLY_NOW:
            return m_apply;
        default:
            return nullptr;
    }
}

void CPropertySheet::PageChanged() {
    const bool any = std::any_of(m_pages.begin(), m_pages.end(),
                                 [](const CPropertyPage* p) { return p->IsModified(); });
    m_apply->setEnabled(any);
}

void CPropertySheet::OnOK() {
    // Only the page in front still has to hand over its data, as a page left earlier did so when
    // its tab changed. A refusal keeps the sheet open.
    if (m_active && !m_active->OnKillActive()) return;
    done(kDialogOk);
}

// Data that pages saved on earlier tab changes stays in their members, so the caller must go by
// the result before using it.
void CPropertySheet::OnCancel() { done(kDialogCancel); }

void CPropertySheet::OnApplyNow() {
    if (m_active) m_active->UpdateData(true);
    // The marks are cleared directly, since SetModified would run PageChanged once for each page;
    // one call afterwards does for all.
    for (CPropertyPage* page : m_pages) page->m_bModified = false;
    PageChanged();
}
