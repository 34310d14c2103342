// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SimpleCombo.h"

#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOptionFrame>

namespace {

// The combo's edit field is the strip at its top; there is no arrow.
class SimpleComboStyle : public QProxyStyle {
  public:
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget) const override {
        const auto* combo = qobject_cast<const CSimpleCombo*>(widget);
        if (cc != CC_ComboBox || !combo) return QProxyStyle::subControlRect(cc, opt, sc, widget);
        const QRect frame = combo->EditFrameRect();
        const int fw = pixelMetric(PM_DefaultFrameWidth, nullptr, widget);
        switch (sc) {
            case SC_ComboBoxEditField:
                return frame.adjusted(fw + 1, fw, -fw - 1, -fw);
            case SC_ComboBoxFrame:
                return frame;
            case SC_ComboBoxArrow:
            case SC_ComboBoxListBoxPopup:
                return {};
            default:
                return QProxyStyle::subControlRect(cc, opt, sc, widget);
        }
    }
};

// The height of the edit field: a line of the font inside a line edit's frame.
int EditHeight(const QWidget* w) {
    const int fw = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    return w->fontMetrics().height() + 2 * fw + 4;
}

}  // namespace

CSimpleCombo::CSimpleCombo(QWidget* parent) : QComboBox(parent) {
    auto* style = new SimpleComboStyle;
    style->setParent(this);
    setStyle(style);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The list is the only help the field gets: no inline completion.
    setCompleter(nullptr);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setModel(model());
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(this, &QComboBox::currentIndexChanged, this, &CSimpleCombo::ShowCurrentInList);
    connect(model(), &QAbstractItemModel::modelReset, this, &CSimpleCombo::ShowCurrentInList);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CSimpleCombo::OnTextEdited);
    // A click in the list picks the entry, as a choice of the user's.
    connect(m_list, &QListView::pressed, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        setCurrentIndex(index.row());
        lineEdit()->selectAll();
        Q_EMIT activated(index.row());
        setFocus(Qt::MouseFocusReason);
    });
}

QRect CSimpleCombo::EditFrameRect() const {
    return QRect(0, 0, width(), std::min(height(), EditHeight(this)));
}

void CSimpleCombo::OnTextEdited(const QString& text) {
    const int match = text.isEmpty() ? -1 : findText(text, Qt::MatchStartsWith);
    // The entry found is the selection; the field keeps what was typed.
    const int cursor = lineEdit()->cursorPosition();
    {
        const QSignalBlocker block(this);
        setCurrentIndex(match);
    }
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
    ShowCurrentInList();
}

void CSimpleCombo::ShowCurrentInList() {
    const QModelIndex index = model()->index(currentIndex(), modelColumn());
    if (!index.isValid()) {
        m_list->clearSelection();
        m_list->setCurrentIndex(QModelIndex());
        return;
    }
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void CSimpleCombo::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = EditFrameRect();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    if (lineEdit() && lineEdit()->hasFocus()) frame.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
}

void CSimpleCombo::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    const QRect edit = EditFrameRect();
    // The list fills the rest, to the last pixel: no whole-line heights.
    m_list->setGeometry(0, edit.bottom() + 1, width(), std::max(0, height() - edit.height()));
}

void CSimpleCombo::mousePressEvent(QMouseEvent* event) {
    // A click on the field puts the cursor there; nothing drops down.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}
