// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>

#include "files/TextFile.h"
#include "platform/Dialog.h"
#include "platform/Text.h"

namespace {

// Where a control keeps the exact bytes of an entry.
constexpr int kBytesRole = Qt::UserRole + 1;
// A role of its own, so that a number set on an entry does not overwrite the entry's bytes.
constexpr int kDataRole = Qt::UserRole + 2;

// The length is passed along, so a NUL inside the text does not cut the copy short.
QVariant BytesVariant(const std::string& s) {
    return QVariant(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

// Whether an entry with display text `shown` needs a copy of its bytes.
bool NeedsBytes(const std::string& text, const QString& shown) { return !RoundTrips(text, shown); }

// An invalid variant means that no copy was kept, because the display text converts back to the
// same bytes.
std::string BytesFrom(const QVariant& v, const QString& fallback) {
    if (v.isValid()) {
        const QByteArray b = v.toByteArray();
        return std::string(b.constData(), static_cast<std::size_t>(b.size()));
    }
    return FromQt(fallback);
}

// The whole text of a label shown cut.
constexpr const char* kWholeText = "arvWholeText";

// A widget without the property counts as unsorted, since an invalid variant converts to false.
bool IsSorted(const QWidget* w) { return w->property("arvSorted").toBool(); }

// Binary search over `count` entries that must already be in order. For "Bee" among "Ant", "Bee",
// "Cat", "Dog": mid 2 is "Cat", so hi becomes 2; mid 0 + 2 over 2 is 1, "Bee", which is equal, so
// lo becomes 2. The result is 2, just after the equal entry.
template <typename Get>
int SortedPosition(int count, const std::string& text, Get get) {
    // After every entry that sorts before or equal to the new one.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareForSortedControl(get(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The whole text of a cut label, in a tip under it while the label has the
// focus. A tip of its own, not QToolTip's: that one goes at the next key
// released, which would be the very Tab that brought the focus here.
class WholeTextOnFocus : public QObject {
  public:
    // The label is the parent too, so the filter lives exactly as long as the label it watches.
    explicit WholeTextOnFocus(QLabel* label) : QObject(label), m_label(label) {
        label->installEventFilter(this);
    }

    // Returns false on every path: the label still handles each event itself.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_label) return false;
        switch (e->type()) {
            case QEvent::FocusIn:
                Show();
                break;
            case QEvent::FocusOut:
            case QEvent::Hide:
            // A new tooltip means a new text. SetCutText stores the whole text before it sets the
            // tooltip, so Show reads the new one here; when the new text fits, the stored text is
            // empty and the tip stays hidden.
            case QEvent::ToolTipChange:
                if (m_tip) m_tip->hide();
                if (e->type() == QEvent::ToolTipChange && m_label->hasFocus()) Show();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void Show() {
        const QString text = m_label->property(kWholeText).toString();
        if (text.isEmpty()) return;
        // Made on first need and then reused. As a child of the label it is deleted with it, while
        // the Qt::ToolTip flag makes it a window that can reach beyond the dialog.
        if (!m_tip) {
            m_tip = new QLabel(m_label, Qt::ToolTip);
            m_tip->setObjectName(QStringLiteral("wholetext"));
            m_tip->setTextFormat(Qt::PlainText);
            m_tip->setWordWrap(true);
            m_tip->setFont(QToolTip::font());
            m_tip->setPalette(QToolTip::palette());
            m_tip->setForegroundRole(QPalette::ToolTipText);
            m_tip->setBackgroundRole(QPalette::ToolTipBase);
            m_tip->setAutoFillBackground(true);
            m_tip->setFrameStyle(QFrame::Box | QFrame::Plain);
            m_tip->setMargin(3);
        }
        m_tip->setText(text);
        const QRect avail =
            m_label->screen() ? m_label->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        // The text on one line, plus margin and frame on both sides and 2 pixels more. A text 300
        // wide with margin 3 and a frame of 1 gives 300 + 6 + 2 + 2 = 310.
        const int natural = m_tip->fontMetrics().horizontalAdvance(text) + 2 * m_tip->margin() +
                            2 * m_tip->frameWidth() + 2;
        // A text wider than the screen is held to the screen's width and wraps, so the height has
        // to be worked out from the final width.
        const int width = std::min(natural, avail.width());
        const QSize size(width, m_tip->heightForWidth(width));
        m_tip->resize(size);
        m_tip->move(
            KeepOnScreen(m_label->mapToGlobal(QPoint(0, m_label->height() + 2)), size, avail));
        m_tip->show();
    }

    QLabel* m_label;
    // Turns null if the tip is deleted, so it is never followed to a dead widget.
    QPointer<QLabel> m_tip;
};

}  // namespace

// The cut is made for the width the label has at this moment, so the layout must be settled first;
// a label resized afterwards needs another call.
void SetCutText(QLabel* label, const QString& text) {
    if (!label) return;
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    SetPlainText(label, shown);
    const bool cut = shown != text;
    // Must come before setToolTip below, whose change event makes the focus filter read this
    // property.
    label->setProperty(kWholeText, cut ? text : QString());
    if (!label->findChild<WholeTextOnFocus*>(QString(), Qt::FindDirectChildrenOnly))
        new WholeTextOnFocus(label);
    label->setToolTip(cut ? PlainToolTip(text) : QString());
    label->setFocusPolicy(cut ? Qt::StrongFocus : Qt::NoFocus);
}

int CompareForSortedControl(const std::string& a, const std::string& b) {
    return CompareNoCase(a, b);
}

// A null widget or one of another type leaves m_box null, and the methods then do nothing or
// report failure. m_sorted is read once, here, and relies on m_box being declared before it.
CComboBox::CComboBox(QWidget* w)
    : m_box(qobject_cast<QComboBox*>(w)), m_sorted(m_box && IsSorted(m_box)) {}

int CComboBox::AddString(const std::string& text) {
    if (!m_box) return CB_ERR;
    const int count = m_box->count();
    // The end is right for an unsorted combo and for a text that does not sort before the last
    // entry. Otherwise the search covers only count - 1 entries, as the last is already known to
    // sort after the text.
    int pos = count;
    // Most texts arrive in order: one comparison with the last entry places them.
    if (m_sorted && count > 0 && CompareForSortedControl(GetLBText(count - 1), text) > 0)
        pos = SortedPosition(count - 1, text, [this](int i) { return GetLBText(i); });
    return InsertString(pos, text);
}

void CComboBox::AddStrings(const std::vector<std::string>& texts) {
    if (!m_box || texts.empty()) return;
    // Strictly less, as std::is_sorted needs; equal neighbours still count as ordered.
    const auto inOrder = [](const std::string& a, const std::string& b) {
        return CompareForSortedControl(a, b) < 0;
    };
    const int count = m_box->count();
    // One insertion at the end is correct only if the texts are in order and none belongs before
    // the present last entry. After "Bat", the texts "Cat", "Dog" can be appended; "Ant", "Dog"
    // cannot and go in one by one.
    const bool append =
        !m_sorted ||
        (std::is_sorted(texts.begin(), texts.end(), inOrder) &&
         (count == 0 || CompareForSortedControl(GetLBText(count - 1), texts.front()) <= 0));
    if (!append) {
        for (const std::string& text : texts) AddString(text);
        return;
    }
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) shown.append(ToQt(text));
    // Filling the box from code must not reach the slots that answer the user's choice.
    const QSignalBlocker block(m_box);
    // QComboBox can select an entry by itself when an empty box is filled, so a missing selection
    // is remembered and put back at the end.
    const int before = m_box->currentIndex();
    m_box->insertItems(count, shown);
    // Text i became entry count + i: with 3 entries before, texts[1] is entry 4.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (NeedsBytes(texts[i], shown[static_cast<qsizetype>(i)]))
            m_box->setItemData(count + static_cast<int>(i), BytesVariant(texts[i]), kBytesRole);
    }
    if (before < 0) m_box->setCurrentIndex(-1);
}

// Takes the position as given, even in a sorted combo, where AddString works it out first. An
// index out of range, such as -1, means the end.
int CComboBox::InsertString(int index, const std::string& text) {
    if (!m_box) return CB_ERR;
    if (index < 0 || index > m_box->count()) index = m_box->count();
    const QSignalBlocker block(m_box);
    const int before = m_box->currentIndex();
    const QString shown = ToQt(text);
    m_box->insertItem(index, shown);
    if (NeedsBytes(text, shown)) m_box->setItemData(index, BytesVariant(text), kBytesRole);
    // Inserting never changes what the user sees as chosen.
    if (before < 0) m_box->setCurrentIndex(-1);
    return index;
}

// Returns how many entries are left, not a position: deleting one of 5 gives 4.
int CComboBox::DeleteString(int index) {
    if (!m_box || index < 0 || index >= m_box->count()) return CB_ERR;
    const QSignalBlocker block(m_box);
    m_box->removeItem(index);
    return m_box->count();
}

void CComboBox::ResetContent() {
    if (!m_box) return;
    const QSignalBlocker block(m_box);
    m_box->clear();
}

// A missing combo counts as empty, so loops up to this count simply do not run; a missing list box
// answers LB_ERR instead.
int CComboBox::GetCount() const { return m_box ? m_box->count() : 0; }
int CComboBox::GetCurSel() const { return m_box ? m_box->currentIndex() : CB_ERR; }

// An index out of range clears the selection and returns CB_ERR, so a caller clearing on purpose
// with -1 gets CB_ERR as well.
int CComboBox::SetCurSel(int index) {
    if (!m_box) return CB_ERR;
    const QSignalBlocker block(m_box);
    if (index < 0 || index >= m_box->count()) {
        m_box->setCurrentIndex(-1);
        return CB_ERR;
    }
    m_box->setCurrentIndex(index);
    return index;
}

// A bad index gives an empty string, the same as an entry with no text; callers that must tell
// them apart check the index first.
std::string CComboBox::GetLBText(int index) const {
    if (!m_box || index < 0 || index >= m_box->count()) return {};
    return BytesFrom(m_box->itemData(index, kBytesRole), m_box->itemText(index));
}

// Compares the entries' exact bytes from GetLBText rather than their display text; the first of
// several matches wins.
int CComboBox::FindStringExact(const std::string& text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (EqualNoCase(GetLBText(i), text)) return i;
    return CB_ERR;
}

void CComboBox::SetItemData(int index, int data) {
    if (m_box && index >= 0 && index < m_box->count()) m_box->setItemData(index, data, kDataRole);
}

// An entry that was never given a number reads as 0. A stored -1 looks the same as CB_ERR.
int CComboBox::GetItemData(int index) const {
    if (!m_box || index < 0 || index >= m_box->count()) return CB_ERR;
    return m_box->itemData(index, kDataRole).toInt();
}

// As with the combo, a widget that is not a list leaves m_list null, and the sorted flag is fixed
// from here on.
CListBox::CListBox(QWidget* w)
    : m_list(qobject_cast<QListWidget*>(w)), m_sorted(m_list && IsSorted(m_list)) {}

int CListBox::AddString(const std::string& text) {
    if (!m_list) return LB_ERR;
    const int count = m_list->count();
    // Checked before the search, so a full list costs no comparisons. InsertString checks again
    // because it is also called directly.
    if (count >= kListBoxCapacity) return LB_ERRSPACE;
    int pos = count;
    if (m_sorted && count > 0 && CompareForSortedControl(GetText(count - 1), text) > 0)
        pos = SortedPosition(count - 1, text, [this](int i) { return GetText(i); });
    return InsertString(pos, text);
}

int CListBox::InsertString(int index, const std::string& text) {
    if (!m_list) return LB_ERR;
    if (m_list->count() >= kListBoxCapacity) return LB_ERRSPACE;
    if (index < 0 || index > m_list->count()) index = m_list->count();
    const QString shown = ToQt(text);
    // Built without a list, so the bytes are in place before the entry appears; insertItem then
    // hands ownership to the list.
    auto* item = new QListWidgetItem(shown);
    if (NeedsBytes(text, shown)) item->setData(kBytesRole, BytesVariant(text));
    const QSignalBlocker block(m_list);
    m_list->insertItem(index, item);
    return index;
}

int CListBox::DeleteString(int index) {
    if (!m_list || index < 0 || index >= m_list->count()) return LB_ERR;
    const QSignalBlocker block(m_list);
    // takeItem only detaches the entry and leaves it to the caller, so it has to be deleted here.
    delete m_list->takeItem(index);
    return m_list->count();
}

void CListBox::ResetContent() {
    if (!m_list) return;
    const QSignalBlocker block(m_list);
    m_list->clear();
}

int CListBox::GetCount() const { return m_list ? m_list->count() : LB_ERR; }

// Goes by the selection and not by the current row, which may rest on an entry that is not
// selected.
int CListBox::GetCurSel() const {
    if (!m_list) return LB_ERR;
    const QList<QListWidgetItem*> sel = m_list->selectedItems();
    if (sel.isEmpty()) return LB_ERR;
    return m_list->row(sel.first());
}

int CListBox::SetCurSel(int index) {
    if (!m_list) return LB_ERR;
    const QSignalBlocker block(m_list);
    // Earlier selections are dropped even when the index turns out to be out of range, so -1
    // serves to clear the list.
    m_list->clearSelection();
    if (index < 0 || index >= m_list->count()) {
        m_list->setCurrentRow(-1);
        return LB_ERR;
    }
    m_list->setCurrentRow(index);
    // GetCurSel reads the selection, so the entry is selected explicitly as well as made current.
    m_list->item(index)->setSelected(true);
    return index;
}

std::string CListBox::GetText(int index) const {
    if (!m_list || index < 0 || index >= m_list->count()) return {};
    const QListWidgetItem* item = m_list->item(index);
    return BytesFrom(item->data(kBytesRole), item->text());
}

// Positions come out in ascending order, whatever order the user selected them in.
std::vector<int> CListBox::GetSelItems() const {
    std::vector<int> out;
    if (!m_list) return out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected()) out.push_back(i);
    return out;
}

void CListBox::SetSel(int index, bool select) {
    if (!m_list) return;
    const QSignalBlocker block(m_list);
    // -1 stands for all entries; any other index out of range is ignored.
    if (index == -1) {
        for (int i = 0; i < m_list->count(); ++i) m_list->item(i)->setSelected(select);
    } else if (index >= 0 && index < m_list->count()) {
        m_list->item(index)->setSelected(select);
    }
}

// Asks the widget's type for the text it carries. For a label that is the text it holds, not the
// whole text SetCutText keeps in a property.
std::string GetWindowText(const QWidget* w) {
    if (!w) return {};
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return FromQt(e->text());
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return FromQt(p->toPlainText());
    if (auto* l = qobject_cast<const QLabel*>(w)) return FromQt(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return FromQt(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return FromQt(g->title());
    if (auto* c = qobject_cast<const QComboBox*>(w)) return FromQt(c->currentText());
    // Only a top-level window answers with its title; any other kind of child gives an empty
    // string.
    if (w->isWindow()) return FromQt(w->windowTitle());
    return {};
}

// Signals are not blocked here, unlike in the combo and list handles, so a new text in a line edit
// reaches the slots connected to its textChanged.
void SetWindowText(QWidget* w, const std::string& text) {
    if (!w) return;
    const QString t = ToQt(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(t);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(t);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        SetPlainText(l, t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(t);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(t);
    } else {
        SetPlainTitle(w, t);
    }
}

void EnableWindow(QWidget* w, bool enable) {
    if (w) w->setEnabled(enable);
}
