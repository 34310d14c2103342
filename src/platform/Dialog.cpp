#include "platform/Dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "platform/DataExchange.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

// Draws list entries with their TABs expanded to the list's tab stops, every
// 32 dialog units: the columns the Dice Roller's result lines are laid out for.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    TabStopDelegate(int tabWidth, QObject* parent)
        : QStyledItemDelegate(parent), m_tabWidth(tabWidth) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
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

// The free fonts that stand in for the templates' faces run a little wider
// than the faces the templates were laid out for; a one-line label that would
// not fit its place is set narrower rather than cut off.
void CondenseToFit(QLabel* label, QString text, int width) {
    text.remove(QLatin1Char('&'));
    const int needed = QFontMetrics(label->font()).horizontalAdvance(text);
    if (needed <= width || needed == 0) return;
    QFont f = label->font();
    f.setStretch(std::max(70, 100 * width / needed));
    label->setFont(f);
}

bool TakesFocus(const QWidget* w) {
    return w && w->focusPolicy() != Qt::NoFocus && !qobject_cast<const QLabel*>(w) &&
           !qobject_cast<const QGroupBox*>(w);
}

}  // namespace

CDialog::CDialog(const DialogTemplate& tmpl, QWidget* parent)
    : QDialog(parent, FlagsFor(tmpl)), m_tmpl(tmpl) {}

CDialog::~CDialog() = default;

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    return QRect(x * m_baseX / 4, y * m_baseY / 8, cx * m_baseX / 4, cy * m_baseY / 8);
}

void CDialog::Build() {
    if (m_built) return;
    m_built = true;

    const QFont font = DialogFont(QString::fromLatin1(m_tmpl.font), m_tmpl.pointSize);
    setFont(font);
    const QFontMetrics fm(font);
    // A dialog unit is a quarter of the average letter width (the 52 letters'
    // width over 52, rounded) and an eighth of the line height: the units the
    // templates' coordinates are written in.
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, fm.height());

    if (m_tmpl.caption) setWindowTitle(ToQt(m_tmpl.caption));
    setFixedSize(MapDialogRect(0, 0, m_tmpl.cx, m_tmpl.cy).size());
    setSizeGripEnabled(false);

    QButtonGroup* radios = nullptr;
    QList<QWidget*> ordered;
    QList<QPair<QLabel*, int>> buddies;
    QList<QWidget*> frames;

    for (const ControlTemplate& c : m_tmpl.controls) {
        QWidget* w = nullptr;
        const QString text = c.text ? ToQt(c.text) : QString();
        QRect r = MapDialogRect(c.x, c.y, c.cx, c.cy);
        switch (c.kind) {
            case CtlKind::Static: {
                auto* l = new QLabel(this);
                l->setTextFormat(Qt::PlainText);
                l->setText(text);
                Qt::Alignment a = Qt::AlignTop;
                a |= (c.style & cs::kCenter)  ? Qt::AlignHCenter
                     : (c.style & cs::kRight) ? Qt::AlignRight
                                              : Qt::AlignLeft;
                l->setAlignment(a);
                l->setWordWrap(c.cy * m_baseY / 8 >= 2 * fm.height());
                if (c.style & cs::kSunken) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                if (text.contains(QLatin1Char('&')))
                    buddies.append({l, static_cast<int>(ordered.size())});
                if (!l->wordWrap()) CondenseToFit(l, text, r.width());
                w = l;
                break;
            }
            case CtlKind::Placeholder: {
                auto* f = new QFrame(this);
                f->setFrameStyle(QFrame::NoFrame);
                w = f;
                break;
            }
            case CtlKind::GroupBox: {
                auto* g = new QGroupBox(text, this);
                g->setFocusPolicy(Qt::NoFocus);
                frames.append(g);
                w = g;
                break;
            }
            case CtlKind::Edit: {
                auto* e = new QLineEdit(this);
                e->setText(text);
                if (c.style & cs::kReadOnly) e->setReadOnly(true);
                if (c.style & cs::kDigitsOnly)
                    e->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("[0-9]*")), e));
                w = e;
                break;
            }
            case CtlKind::MultiEdit: {
                auto* e = new QPlainTextEdit(this);
                e->setPlainText(text);
                e->setReadOnly(c.style & cs::kReadOnly);
                e->setVerticalScrollBarPolicy((c.style & cs::kVScroll) ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
                w = e;
                break;
            }
            case CtlKind::Button:
            case CtlKind::DefButton: {
                auto* b = new QPushButton(text, this);
                b->setAutoDefault(true);
                if (c.kind == CtlKind::DefButton) b->setDefault(true);
                const int id = c.id;
                connect(b, &QPushButton::clicked, this, [this, id] { Dispatch(id); });
                w = b;
                break;
            }
            case CtlKind::AutoRadio: {
                auto* b = new QRadioButton(text, this);
                if (!radios || (c.style & cs::kGroup)) {
                    radios = new QButtonGroup(this);
                    radios->setExclusive(true);
                }
                radios->addButton(b);
                w = b;
                break;
            }
            case CtlKind::AutoCheck: {
                w = new QCheckBox(text, this);
                break;
            }
            case CtlKind::DropList:
            case CtlKind::SimpleCombo: {
                auto* cb = new QComboBox(this);
                cb->setEditable(c.kind == CtlKind::SimpleCombo);
                cb->setProperty("arvSorted", (c.style & cs::kSorted) != 0);
                cb->setMaxVisibleItems(std::max(5, (r.height() / std::max(1, fm.height())) - 1));
                cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                r.setHeight(std::min(r.height(), std::max(cb->sizeHint().height(),
                                                          MapDialogRect(0, 0, 0, 12).height())));
                CComboBox wrap(cb);
                for (const char* item : c.items) wrap.AddString(item);
                w = cb;
                break;
            }
            case CtlKind::ListBox: {
                auto* lb = new QListWidget(this);
                lb->setProperty("arvSorted", (c.style & cs::kSorted) != 0);
                lb->setSelectionMode((c.style & cs::kMultiSel)
                                         ? QAbstractItemView::MultiSelection
                                         : QAbstractItemView::SingleSelection);
                lb->setUniformItemSizes(true);
                lb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                if (c.style & cs::kTabStops)
                    lb->setItemDelegate(
                        new TabStopDelegate(MapDialogRect(0, 0, 32, 0).width(), lb));
                CListBox wrap(lb);
                for (const char* item : c.items) wrap.AddString(item);
                w = lb;
                break;
            }
            case CtlKind::VScrollBar: {
                auto* sb = new QScrollBar(Qt::Vertical, this);
                // The arrows always send their line codes; the bar itself keeps
                // no position of its own.
                sb->setRange(0, 2);
                sb->setValue(1);
                const int id = c.id;
                connect(sb, &QScrollBar::actionTriggered, this, [this, sb, id](int action) {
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
                    if (code >= 0) OnVScroll(code, id);
                });
                w = sb;
                break;
            }
            case CtlKind::Tree: {
                auto* t = new QTreeWidget(this);
                t->setHeaderHidden(true);
                t->setColumnCount(1);
                t->setRootIsDecorated(true);
                t->setDragEnabled(false);
                w = t;
                break;
            }
        }
        w->setObjectName(QString::number(c.id));
        w->setGeometry(r);
        if (c.style & cs::kDisabled) w->setEnabled(false);
        if (c.style & cs::kHidden) w->hide();
        if (c.id != IDC_STATIC) m_items.insert(c.id, w);
        ordered.append(w);
    }

    // A label's mnemonic moves the focus to the next control that takes it.
    for (const auto& [label, pos] : buddies) {
        for (qsizetype i = pos + 1; i < ordered.size(); ++i) {
            if (TakesFocus(ordered[i])) {
                label->setBuddy(ordered[i]);
                break;
            }
        }
    }
    // Frames stay behind the controls they surround.
    for (QWidget* f : frames) f->lower();
}

bool CDialog::Create(QWidget* parent) {
    m_modeless = true;
    if (!parent) parent = AfxGetMainWnd();
    if (parent != parentWidget()) setParent(parent, windowFlags());
    Build();
    BindMessages();
    OnInitDialog();
    if (m_destroyed) return false;
    if (m_tmpl.style & ds::kVisible) show();
    return true;
}

int CDialog::DoModal() {
    Build();
    BindMessages();
    OnInitDialog();
    if (m_destroyed) return kDialogCancel;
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
