// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dialog.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTreeWidget>
#include <utility>

#include "platform/AccessibleNames.h"
#include "platform/DataExchange.h"
#include "platform/Fonts.h"
#include "platform/OwnTextDelegate.h"
#include "platform/Services.h"
#include "platform/SimpleCombo.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Draws list entries with their TABs expanded to the list's tab stops, every
// 32 dialog units, where the result list's column header expects them.
class TabStopDelegate : public COwnTextDelegate {
  public:
    TabStopDelegate(int tabWidth, QObject* parent)
        : COwnTextDelegate(parent), m_tabWidth(tabWidth) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QStyleOptionViewItem opt = DrawAllButText(painter, option, index);
        const QString& text = opt.text;
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
            selected ? QPalette::HighlightedText : QPalette::Text));
        QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
        to.setTabStopDistance(m_tabWidth);
        to.setWrapMode(QTextOption::NoWrap);
        painter->setFont(opt.font);
        painter->drawText(QRectF(opt.rect.adjusted(2, 0, -2, 0)), text, to);
        painter->restore();
    }

  private:
    int m_tabWidth;
};

Qt::WindowFlags FlagsFor(const DialogTemplate& t) {
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint;
    if (t.style & ds::kCaption)
        f |= Qt::WindowTitleHint;
    else
        f |= Qt::FramelessWindowHint;
    if (t.style & ds::kSysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.style & ds::kMinimizeBox) f |= Qt::WindowMinimizeButtonHint;
    return f;
}

// Pixels kept free between a label's text and the field beside it.
constexpr int kLabelGap = 2;
// How far a label or an edit's text is set narrower before it is cut off.
constexpr int kMinStretch = 70;

// The stretch (percent) at which `text` in `font` fits `room` pixels, down
// to kMinStretch; 100 when it fits as it is.
int StretchToFit(QFont font, const QString& text, int room) {
    font.setStretch(100);
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    if (needed <= room || needed == 0) return 100;
    // Glyphs keep whole-pixel advances, so the proportional guess may
    // still be a little too wide.
    int stretch = std::max(kMinStretch, 100 * std::max(room, 0) / needed);
    for (; stretch > kMinStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) break;
    }
    return stretch;
}

// The free fonts that stand in for the templates' faces do not measure
// quite like the faces the templates were laid out for; a one-line label that would not fit its
// place is set narrower rather than cut off.
void CondenseToFit(QLabel* label, QString text, int width) {
    text.remove(QLatin1Char('&'));
    QFont base = label->font();
    base.setStretch(100);
    const int stretch = StretchToFit(base, text, width);
    if (stretch == label->font().stretch()) return;
    QFont f = label->font();
    f.setStretch(stretch);
    label->setFont(f);
}

// A narrow edit shows what it holds whole for as long as a narrower setting
// of its font can: "32767" in the dice count, a seven-digit total.
void FitEditText(QLineEdit* edit) {
    // Inside its frame the edit keeps two pixels on either side of the text,
    // one for the cursor and one more before it scrolls.
    const QMargins m = edit->textMargins();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int room = edit->width() - 2 * frame - m.left() - m.right() - 6;
    const int stretch = StretchToFit(edit->font(), edit->text(), room);
    if (stretch == edit->font().stretch()) return;
    QFont f = edit->font();
    f.setStretch(stretch);
    edit->setFont(f);
}

bool TakesFocus(const QWidget* w) {
    return w && w->focusPolicy() != Qt::NoFocus && !qobject_cast<const QLabel*>(w) &&
           !qobject_cast<const QGroupBox*>(w);
}

// The control that a group box's mnemonic moves the focus to: the next one
// in tab order that can take it. In a radio group that is the checked radio, the only one Tab
// stops at.
QWidget* NextTabStop(QWidget* from) {
    QWidget* top = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != top || !w->isEnabled() || !w->isVisibleTo(top)) continue;
        if (TakesFocus(w) && (w->focusPolicy() & Qt::TabFocus)) return w;
    }
    return nullptr;
}

// A group box whose mnemonic moves the focus into what it frames.
class CGroupBox : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Shortcut) {
            if (QWidget* next = NextTabStop(this)) next->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QGroupBox::event(e);
    }
};

// Tab enters a radio group at its checked radio (the first when none is).
void UpdateRadioTabStop(QButtonGroup* group) {
    const QList<QAbstractButton*> buttons = group->buttons();
    if (buttons.isEmpty()) return;
    QAbstractButton* stop = group->checkedButton() ? group->checkedButton() : buttons.first();
    for (QAbstractButton* b : buttons)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// A push button is the default only while it has the focus; when the focus
// leaves it, the template's own default button (if any) is again.
class DefaultWhileFocused : public QObject {
  public:
    DefaultWhileFocused(QPushButton* declared, QObject* parent)
        : QObject(parent), m_declared(declared) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* b = qobject_cast<QPushButton*>(watched);
        if (!b) return false;
        if (e->type() == QEvent::FocusIn) {
            b->setDefault(true);
        } else if (e->type() == QEvent::FocusOut) {
            b->setDefault(false);
            if (m_declared) m_declared->setDefault(true);
        }
        return false;
    }

  private:
    QPointer<QPushButton> m_declared;
};

void OnScrollAction(QScrollBar* sb, int action, const std::function<void(int)>& scroll) {
    int code = -1;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            break;
        default:
            break;
    }
    sb->setSliderPosition(1);
    if (code >= 0) scroll(code);
}

// What the control factories share while one dialog's controls are made.
struct BuildContext {
    CDialog* dlg;
    QFontMetrics fm;
    // A push button was pressed (its id); a scroll bar moved (code, id).
    std::function<void(int)> command;
    std::function<void(int, int)> scroll;
    QButtonGroup* radios = nullptr;
    QList<QButtonGroup*> radioGroups = {};
    QPushButton* defButton = nullptr;
    QList<QPushButton*> buttons = {};
};

// Makes one control of a template; `place` is its rectangle in pixels, which
// the factory may adjust.
using ControlFactory = QWidget* (*)(const ControlTemplate&, const QString&, QRect&, BuildContext&);

QWidget* MakeStatic(const ControlTemplate& c, const QString& text, QRect& place,
                    BuildContext& ctx) {
    auto* l = new QLabel(ctx.dlg);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    Qt::Alignment a = Qt::AlignTop;
    a |= (c.style & cs::kCenter)  ? Qt::AlignHCenter
         : (c.style & cs::kRight) ? Qt::AlignRight
                                  : Qt::AlignLeft;
    l->setAlignment(a);
    l->setWordWrap(place.height() >= 2 * ctx.fm.height());
    if (c.style & cs::kSunken) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

QWidget* MakePlaceholder(const ControlTemplate&, const QString&, QRect&, BuildContext& ctx) {
    auto* f = new QFrame(ctx.dlg);
    f->setFrameStyle(QFrame::NoFrame);
    return f;
}

QWidget* MakeGroupBox(const ControlTemplate&, const QString& text, QRect&, BuildContext& ctx) {
    auto* g = new CGroupBox(text, ctx.dlg);
    g->setFocusPolicy(Qt::NoFocus);
    return g;
}

QWidget* MakeEdit(const ControlTemplate& c, const QString& text, QRect&, BuildContext& ctx) {
    auto* e = new QLineEdit(ctx.dlg);
    if (c.style & cs::kReadOnly) e->setReadOnly(true);
    if (c.style & cs::kDigitsOnly)
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    QObject::connect(e, &QLineEdit::textChanged, e, [e] { FitEditText(e); });
    e->setText(text);
    return e;
}

QWidget* MakeMultiEdit(const ControlTemplate& c, const QString& text, QRect&, BuildContext& ctx) {
    auto* e = new QPlainTextEdit(ctx.dlg);
    e->setPlainText(text);
    e->setReadOnly(c.style & cs::kReadOnly);
    e->setVerticalScrollBarPolicy((c.style & cs::kVScroll) ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
    return e;
}

// A push button with a static edge: a one-pixel sunken line around it.
class CSunkenEdgeButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.rect.adjust(1, 1, -1, -1);
        p.drawControl(QStyle::CE_PushButton, opt);
        qDrawShadePanel(&p, rect(), palette(), true, 1);
    }
};

QWidget* MakeButton(const ControlTemplate& c, const QString& text, QRect&, BuildContext& ctx) {
    auto* b = (c.style & cs::kSunken) ? new CSunkenEdgeButton(text, ctx.dlg)
                                      : new QPushButton(text, ctx.dlg);
    // The dialog decides which button is the default (see DefaultWhileFocused).
    b->setAutoDefault(false);
    if (c.kind == CtlKind::DefButton) {
        b->setDefault(true);
        ctx.defButton = b;
    }
    ctx.buttons.append(b);
    QObject::connect(b, &QPushButton::clicked, ctx.dlg,
                     [command = ctx.command, id = c.id] { command(id); });
    return b;
}

QWidget* MakeRadio(const ControlTemplate& c, const QString& text, QRect&, BuildContext& ctx) {
    auto* b = new QRadioButton(text, ctx.dlg);
    if (!ctx.radios || (c.style & cs::kGroup)) {
        ctx.radios = new QButtonGroup(ctx.dlg);
        ctx.radios->setExclusive(true);
        ctx.radioGroups.append(ctx.radios);
    }
    ctx.radios->addButton(b);
    return b;
}

QWidget* MakeCheck(const ControlTemplate&, const QString& text, QRect&, BuildContext& ctx) {
    return new QCheckBox(text, ctx.dlg);
}

QWidget* MakeCombo(const ControlTemplate& c, const QString&, QRect& place, BuildContext& ctx) {
    auto* cb = new QComboBox(ctx.dlg);
    cb->setProperty("arvSorted", (c.style & cs::kSorted) != 0);
    // The template's height is that of the dropped-down list.
    cb->setMaxVisibleItems(std::max(5, (place.height() / std::max(1, ctx.fm.height())) - 1));
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    place.setHeight(
        std::min(place.height(),
                 std::max(cb->sizeHint().height(), ctx.dlg->MapDialogRect(0, 0, 0, 12).height())));
    CComboBox wrap(cb);
    for (const char* item : c.items) wrap.AddString(item);
    return cb;
}

// A simple combo's list is always shown: it takes the template's whole height.
QWidget* MakeSimpleCombo(const ControlTemplate& c, const QString&, QRect&, BuildContext& ctx) {
    auto* cb = new CSimpleCombo(ctx.dlg);
    cb->setProperty("arvSorted", (c.style & cs::kSorted) != 0);
    cb->List()->setVerticalScrollBarPolicy((c.style & cs::kVScroll) ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    CComboBox wrap(cb);
    for (const char* item : c.items) wrap.AddString(item);
    return cb;
}

QWidget* MakeListBox(const ControlTemplate& c, const QString&, QRect&, BuildContext& ctx) {
    auto* lb = new QListWidget(ctx.dlg);
    lb->setProperty("arvSorted", (c.style & cs::kSorted) != 0);
    lb->setSelectionMode((c.style & cs::kMultiSel) ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
    lb->setUniformItemSizes(true);
    lb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (c.style & cs::kTabStops)
        lb->setItemDelegate(new TabStopDelegate(ctx.dlg->MapDialogRect(0, 0, 32, 0).width(), lb));
    CListBox wrap(lb);
    for (const char* item : c.items) wrap.AddString(item);
    return lb;
}

QWidget* MakeVScrollBar(const ControlTemplate& c, const QString&, QRect&, BuildContext& ctx) {
    auto* sb = new QScrollBar(Qt::Vertical, ctx.dlg);
    // The arrows always send their line codes; the bar itself keeps no
    // position of its own.
    sb->setRange(0, 2);
    sb->setValue(1);
    QObject::connect(sb, &QScrollBar::actionTriggered, ctx.dlg,
                     [sb, scroll = ctx.scroll, id = c.id](int action) {
                         OnScrollAction(sb, action, [&](int code) { scroll(code, id); });
                     });
    return sb;
}

QWidget* MakeTree(const ControlTemplate&, const QString&, QRect&, BuildContext& ctx) {
    auto* t = new QTreeWidget(ctx.dlg);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setRootIsDecorated(true);
    t->setDragEnabled(false);
    return t;
}

// Which function makes which kind of control.
const std::pair<CtlKind, ControlFactory> kFactories[] = {
    {CtlKind::Static, MakeStatic},           {CtlKind::Placeholder, MakePlaceholder},
    {CtlKind::GroupBox, MakeGroupBox},       {CtlKind::Edit, MakeEdit},
    {CtlKind::MultiEdit, MakeMultiEdit},     {CtlKind::Button, MakeButton},
    {CtlKind::DefButton, MakeButton},        {CtlKind::AutoRadio, MakeRadio},
    {CtlKind::AutoCheck, MakeCheck},         {CtlKind::DropList, MakeCombo},
    {CtlKind::SimpleCombo, MakeSimpleCombo}, {CtlKind::ListBox, MakeListBox},
    {CtlKind::VScrollBar, MakeVScrollBar},   {CtlKind::Tree, MakeTree},
};

ControlFactory FactoryFor(CtlKind kind) {
    for (const auto& [k, make] : kFactories)
        if (k == kind) return make;
    return MakePlaceholder;
}

bool OverlapsVertically(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// A one-line label ends at least kLabelGap pixels before the field that
// follows it on its row, and its text is set narrower when it does not fit.
void FitLabel(QLabel* label, const QList<QWidget*>& controls) {
    if (label->wordWrap()) return;
    QRect r = label->geometry();
    for (const QWidget* w : controls) {
        if (w == label || qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w))
            continue;
        const QRect f = w->geometry();
        if (f.left() <= r.left() || !OverlapsVertically(r, f)) continue;
        if (f.left() - kLabelGap <= r.right()) r.setRight(f.left() - kLabelGap - 1);
    }
    if (r.width() > 0 && r != label->geometry()) label->setGeometry(r);
    CondenseToFit(label, label->text(), label->width());
}

// A control at the top of a group box begins below the frame's top line: the
// stand-in fonts' titles are taller than the ones the templates were laid out
// for. A control tall enough gives up the pixels at its top; a one-line one
// moves down.
void ClearTitle(QGroupBox* group, const QList<QWidget*>& controls) {
    if (group->title().isEmpty()) return;
    const QRect frame = group->geometry();
    const int top = frame.top() + group->contentsRect().top();
    for (QWidget* w : controls) {
        // A placeholder marks where a dialog draws: it stays where it was put.
        if (w == group || qobject_cast<QGroupBox*>(w) ||
            w->metaObject() == &QFrame::staticMetaObject)
            continue;
        QRect r = w->geometry();
        if (r.top() < frame.top() || r.top() >= top || !frame.contains(r)) continue;
        const int shift = top - r.top();
        if (r.height() - shift >= std::max(w->minimumSizeHint().height(), 2 * shift))
            r.setTop(top);
        else
            r.translate(0, shift);
        w->setGeometry(r);
    }
}

bool IsField(const QWidget* w) { return TakesFocus(w) && !qobject_cast<const QAbstractButton*>(w); }

// A label without a mnemonic still names the field that stands right of it
// on its row, for screen readers: it becomes that field's buddy. A label over
// a field leads nowhere, nor does one with another label between it and the
// field, or whose field has its label already.
void LinkRowLabel(QLabel* label, const QList<QWidget*>& controls) {
    if (label->buddy() || label->text().isEmpty()) return;
    const QRect r = label->property(kTemplateRectProperty).toRect();
    QWidget* field = nullptr;
    int fieldLeft = 0;
    for (QWidget* w : controls) {
        if (!IsField(w)) continue;
        const QRect f = w->property(kTemplateRectProperty).toRect();
        if (f.left() <= r.left() || !OverlapsVertically(r, f)) continue;
        if (!field || f.left() < fieldLeft) {
            field = w;
            fieldLeft = f.left();
        }
    }
    if (!field) return;
    for (const QWidget* w : controls) {
        const auto* other = qobject_cast<const QLabel*>(w);
        if (!other || other == label || other->text().isEmpty()) continue;
        if (other->buddy() == field) return;
        const QRect o = other->property(kTemplateRectProperty).toRect();
        if (OverlapsVertically(r, o) && o.left() > r.left() && o.left() < fieldLeft) return;
    }
    label->setBuddy(field);
}

}  // namespace

QMargins FrameMargins(const QWidget* window, const QWidget* like) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (frame == client && like && like != window) return FrameMargins(like);
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

QRect FrameRect(const QWidget* window, const QWidget* like) {
    return window->geometry().marginsAdded(FrameMargins(window, like));
}

QPoint KeepOnScreen(const QPoint& at, const QSize& size, const QRect& avail) {
    return QPoint(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - size.width())),
                  std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - size.height())));
}

QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& avail) {
    const QPoint candidates[] = {
        {anchor.right() + 1, anchor.top()},
        {anchor.left() - size.width(), anchor.top()},
        {anchor.left(), anchor.bottom() + 1},
        {anchor.left(), anchor.top() - size.height()},
    };
    for (std::size_t i = 0; i < std::size(candidates); ++i) {
        // Slid along the anchor's side to stay on the screen, never onto it.
        const QPoint at = KeepOnScreen(candidates[i], size, avail);
        if (!QRect(at, size).intersects(anchor)) return at;
    }
    return KeepOnScreen(candidates[0], size, avail);
}

CDialog::CDialog(const DialogTemplate& tmpl, QWidget* parent)
    : QDialog(parent, FlagsFor(tmpl)), m_tmpl(tmpl) {}

CDialog::~CDialog() = default;

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    return QRect(x * m_baseX / 4, y * m_baseY / 8, cx * m_baseX / 4, cy * m_baseY / 8);
}

void CDialog::MakeResizable(int minCx, int minCy) {
    setMinimumSize(MapDialogRect(0, 0, minCx, minCy).size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
}

void CDialog::Build() {
    if (m_built) return;
    m_built = true;
    InstallAccessibleControls();

    const QFont font = DialogFont(QString::fromLatin1(m_tmpl.font), m_tmpl.pointSize);
    setFont(font);
    BuildContext ctx{this, QFontMetrics(font), [this](int id) { Dispatch(id); },
                     [this](int code, int id) { OnVScroll(code, id); }};
    // The dialog-unit base: the average width of the alphabet's letters,
    // rounded half up, and the font's height.
    const int letters = ctx.fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, ctx.fm.height());

    if (m_tmpl.caption) setWindowTitle(ToQt(Tr(m_tmpl.caption)));
    setFixedSize(MapDialogRect(0, 0, m_tmpl.cx, m_tmpl.cy).size());
    setSizeGripEnabled(false);

    // Made in template order, which is also the order Tab visits them in.
    QList<QWidget*> ordered;
    for (const ControlTemplate& c : m_tmpl.controls) {
        const QString text = c.text && *c.text ? ToQt(Tr(c.text)) : QString();
        QRect place = MapDialogRect(c.x, c.y, c.cx, c.cy);
        QWidget* w = FactoryFor(c.kind)(c, text, place, ctx);
        w->setObjectName(QString::number(c.id));
        w->setProperty(kTemplateRectProperty, QRect(c.x, c.y, c.cx, c.cy));
        w->setGeometry(place);
        if (auto* e = qobject_cast<QLineEdit*>(w)) FitEditText(e);
        if (c.style & cs::kDisabled) w->setEnabled(false);
        if (c.style & cs::kHidden) w->hide();
        if (c.id != IDC_STATIC) m_items.insert(c.id, w);
        ordered.append(w);
        m_controls.append(w);
    }

    for (qsizetype i = 0; i < ordered.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(ordered[i]);
        if (!label) continue;
        FitLabel(label, ordered);
        // A label's mnemonic moves the focus to the next control that takes it.
        if (!label->text().contains(QLatin1Char('&'))) continue;
        for (qsizetype j = i + 1; j < ordered.size(); ++j) {
            if (TakesFocus(ordered[j])) {
                label->setBuddy(ordered[j]);
                break;
            }
        }
    }
    for (QWidget* w : std::as_const(ordered))
        if (auto* label = qobject_cast<QLabel*>(w)) LinkRowLabel(label, ordered);
    for (QButtonGroup* group : std::as_const(ctx.radioGroups)) {
        UpdateRadioTabStop(group);
        connect(group, &QButtonGroup::buttonToggled, this,
                [group](QAbstractButton*, bool) { UpdateRadioTabStop(group); });
    }
    auto* defaults = new DefaultWhileFocused(ctx.defButton, this);
    for (QPushButton* b : std::as_const(ctx.buttons)) b->installEventFilter(defaults);
    // Frames stay behind the controls they surround.
    for (QWidget* w : std::as_const(ordered)) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->lower();
            ClearTitle(g, ordered);
        }
    }
}

namespace {

// Whether a control of this kind shows its template's text as its own
// caption, rather than holding a value.
bool ShowsTemplateText(CtlKind kind) {
    switch (kind) {
        case CtlKind::Static:
        case CtlKind::GroupBox:
        case CtlKind::Button:
        case CtlKind::DefButton:
        case CtlKind::AutoRadio:
        case CtlKind::AutoCheck:
            return true;
        default:
            return false;
    }
}

}  // namespace

void CDialog::Retranslate() {
    if (!m_built) return;
    if (m_tmpl.caption) setWindowTitle(ToQt(Tr(m_tmpl.caption)));
    QList<QWidget*> ordered;
    for (const QPointer<QWidget>& w : std::as_const(m_controls))
        if (w) ordered.append(w);
    for (qsizetype i = 0; i < m_controls.size() && i < qsizetype(m_tmpl.controls.size()); ++i) {
        const ControlTemplate& c = m_tmpl.controls[std::size_t(i)];
        QWidget* w = m_controls[i];
        if (!w || !c.text || !*c.text || !ShowsTemplateText(c.kind)) continue;
        SetWindowText(w, Tr(c.text));
        if (auto* label = qobject_cast<QLabel*>(w)) FitLabel(label, ordered);
    }
}

void CDialog::changeEvent(QEvent* event) {
    // Retranslate() with the dialog's own overrides: past it every text of
    // the dialog is in the new language, and so are the names made from them.
    if (event->type() == QEvent::LanguageChange && m_built) {
        Retranslate();
        NameControls(this);
    }
    QDialog::changeEvent(event);
}

bool CDialog::Create(QWidget* parent) {
    m_modeless = true;
    if (!parent) parent = AfxGetMainWnd();
    if (parent != parentWidget()) setParent(parent, windowFlags());
    Build();
    BindMessages();
    OnInitDialog();
    if (m_destroyed) return false;
    NameControls(this);
    if (m_tmpl.style & ds::kVisible) show();
    return true;
}

int CDialog::DoModal() {
    Build();
    BindMessages();
    OnInitDialog();
    if (m_destroyed) return kDialogCancel;
    NameControls(this);
    return exec();
}

QWidget* CDialog::GetDlgItem(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it.value().data();
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(kDialogOk);
}

void CDialog::OnCancel() { EndDialog(kDialogCancel); }

void CDialog::EndDialog(int result) {
    if (m_modeless) {
        setResult(result);
        hide();
        return;
    }
    QDialog::done(result);
}

void CDialog::DestroyWindow() {
    if (m_destroyed) return;
    m_destroyed = true;
    hide();
    OnDestroy();
    PostNcDestroy();
    if (m_modeless) deleteLater();
}

void CDialog::OnCommand(int id) {
    if (id == kDialogOk)
        OnOK();
    else if (id == kDialogCancel)
        OnCancel();
}

void CDialog::Dispatch(int id) {
    auto it = m_commands.find(id);
    if (it != m_commands.end())
        it.value()();
    else
        OnCommand(id);
}

namespace {

bool IsContextMenuKey(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (e->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// Text fields have a context menu of their own (Copy, Select All); for every
// other control the dialog's is the one to offer.
bool HasOwnContextMenu(const QWidget* w) {
    if (w->contextMenuPolicy() == Qt::CustomContextMenu ||
        w->contextMenuPolicy() == Qt::ActionsContextMenu)
        return true;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

}  // namespace

void CDialog::keyPressEvent(QKeyEvent* event) {
    if (!IsContextMenuKey(event)) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    QWidget* control = focusWidget();
    if (!control || !isAncestorOf(control)) control = this;
    const QPoint global = control->mapToGlobal(control->rect().center());
    QWidget* target = HasOwnContextMenu(control) ? control : this;
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, target->mapFromGlobal(global), global,
                           event->modifiers());
    QApplication::sendEvent(target, &menu);
}

void CDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_tmpl.style & ds::kCaption) return;
    // A dialog without a title bar still shows its raised modal frame.
    QPainter p(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.lineWidth = 2;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Raised;
    opt.frameShape = QFrame::WinPanel;
    style()->drawPrimitive(QStyle::PE_Frame, &opt, &p, this);
}
