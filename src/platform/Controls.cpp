#include "platform/Controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

#include "files/TextFile.h"
#include "platform/Text.h"

namespace {

// Where a control keeps the exact bytes of an entry.
constexpr int kBytesRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;

QVariant BytesVariant(const std::string& s) {
    return QVariant(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

std::string BytesFrom(const QVariant& v, const QString& fallback) {
    if (v.isValid()) {
        const QByteArray b = v.toByteArray();
        return std::string(b.constData(), static_cast<std::size_t>(b.size()));
    }
    return FromQt(fallback);
}

bool IsSorted(const QWidget* w) { return w->property("arvSorted").toBool(); }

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

}  // namespace

int CompareForSortedControl(const std::string& a, const std::string& b) {
    return CompareNoCase(a, b);
}

int CComboBox::AddString(const std::string& text) {
    if (!m_box) return CB_ERR;
    int pos = m_box->count();
    if (IsSorted(m_box))
        pos = SortedPosition(m_box->count(), text, [this](int i) { return GetLBText(i); });
    return InsertString(pos, text);
}

int CComboBox::InsertString(int index, const std::string& text) {
    if (!m_box) return CB_ERR;
    if (index < 0 || index > m_box->count()) index = m_box->count();
    const QSignalBlocker block(m_box);
    const int before = m_box->currentIndex();
    m_box->insertItem(index, ToQt(text));
    m_box->setItemData(index, BytesVariant(text), kBytesRole);
    // Inserting never changes what the user sees as chosen.
    if (before < 0) m_box->setCurrentIndex(-1);
    return index;
}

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

int CComboBox::GetCount() const { return m_box ? m_box->count() : 0; }
int CComboBox::GetCurSel() const { return m_box ? m_box->currentIndex() : CB_ERR; }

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

std::string CComboBox::GetLBText(int index) const {
    if (!m_box || index < 0 || index >= m_box->count()) return {};
    return BytesFrom(m_box->itemData(index, kBytesRole), m_box->itemText(index));
}

int CComboBox::FindStringExact(const std::string& text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (EqualNoCase(GetLBText(i), text)) return i;
    return CB_ERR;
}

void CComboBox::SetItemData(int index, int data) {
    if (m_box && index >= 0 && index < m_box->count()) m_box->setItemData(index, data, kDataRole);
}

int CComboBox::GetItemData(int index) const {
    if (!m_box || index < 0 || index >= m_box->count()) return CB_ERR;
    return m_box->itemData(index, kDataRole).toInt();
}

int CListBox::AddString(const std::string& text) {
    if (!m_list) return LB_ERR;
    if (m_list->count() >= kListBoxCapacity) return LB_ERRSPACE;
    int pos = m_list->count();
    if (IsSorted(m_list))
        pos = SortedPosition(m_list->count(), text, [this](int i) { return GetText(i); });
    return InsertString(pos, text);
}

int CListBox::InsertString(int index, const std::string& text) {
    if (!m_list) return LB_ERR;
    if (m_list->count() >= kListBoxCapacity) return LB_ERRSPACE;
    if (index < 0 || index > m_list->count()) index = m_list->count();
    auto* item = new QListWidgetItem(ToQt(text));
    item->setData(kBytesRole, BytesVariant(text));
    const QSignalBlocker block(m_list);
    m_list->insertItem(index, item);
    return index;
}

int CListBox::DeleteString(int index) {
    if (!m_list || index < 0 || index >= m_list->count()) return LB_ERR;
    const QSignalBlocker block(m_list);
    delete m_list->takeItem(index);
    return m_list->count();
}

void CListBox::ResetContent() {
    if (!m_list) return;
    const QSignalBlocker block(m_list);
    m_list->clear();
}

int CListBox::GetCount() const { return m_list ? m_list->count() : LB_ERR; }

int CListBox::GetCurSel() const {
    if (!m_list) return LB_ERR;
    const QList<QListWidgetItem*> sel = m_list->selectedItems();
    if (sel.isEmpty()) return LB_ERR;
    return m_list->row(sel.first());
}

int CListBox::SetCurSel(int index) {
    if (!m_list) return LB_ERR;
    const QSignalBlocker block(m_list);
    m_list->clearSelection();
    if (index < 0 || index >= m_list->count()) {
        m_list->setCurrentRow(-1);
        return LB_ERR;
    }
    m_list->setCurrentRow(index);
    m_list->item(index)->setSelected(true);
    return index;
}

std::string CListBox::GetText(int index) const {
    if (!m_list || index < 0 || index >= m_list->count()) return {};
    const QListWidgetItem* item = m_list->item(index);
    return BytesFrom(item->data(kBytesRole), item->text());
}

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
    if (index == -1) {
        for (int i = 0; i < m_list->count(); ++i) m_list->item(i)->setSelected(select);
    } else if (index >= 0 && index < m_list->count()) {
        m_list->item(index)->setSelected(select);
    }
}

std::string GetWindowText(const QWidget* w) {
    if (!w) return {};
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return FromQt(e->text());
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return FromQt(p->toPlainText());
    if (auto* l = qobject_cast<const QLabel*>(w)) return FromQt(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return FromQt(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return FromQt(g->title());
    if (auto* c = qobject_cast<const QComboBox*>(w)) return FromQt(c->currentText());
    if (w->isWindow()) return FromQt(w->windowTitle());
    return {};
}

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
