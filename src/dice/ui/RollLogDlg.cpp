// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/RollLogDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <ctime>

#include "dice/DiceEvaluator.h"
#include "dice/DiceLanguage.h"
#include "dice/RollLog.h"
#include "dice/RollLogExport.h"
#include "dice/RollLogRows.h"
#include "dice/RollLogService.h"
#include "dice/ui/RollLogTemplate.h"
#include "files/AppendFile.h"
#include "platform/OwnTextDelegate.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "table/TableBlind.h"
#include "table/ui/TableSession.h"
#include "text/Translate.h"

namespace {

// Shows the rolls of the log, newest first, and rolls typed expressions. A roll made here goes
// through Roll, which shows it at once and then hands it to the log; all other entries come from
// the log's folder, where a watcher calls OnLogChanged and the follower reads what is new. Both
// ways end in AddEntries, which keeps the entries in m_entries and makes rows that hold only an
// index into it. So m_entries may grow at its end, but anything else means making the rows again.
// The table session decides which rows hide their result.
constexpr const char* kSection = "RollLog";
// The dice of a row, one list per term, for the delegate.
constexpr int kDiceRole = Qt::UserRole;
// The expression a row rolls again, and its text line.
constexpr int kExpressionRole = Qt::UserRole + 1;
// CRollRow answers this for the Time column only, and the expression for the Expression column
// only; asked of another column, both come back empty.
constexpr int kTextLineRole = Qt::UserRole + 2;

// The one Roll Log that is open, for the log's writer to reach from its
// thread (through the event loop).
QPointer<CRollLogDlg>& OpenRollLog() {
    // A QPointer turns null by itself when the window is deleted, so a call that was queued
    // earlier finds no window rather than a dangling one.
    static QPointer<CRollLogDlg> open;
    return open;
}

// A die's marks (FormatDie): "d" dropped, "C" a d20's natural 18 to 20.
bool IsDropped(const QString& die) { return die.contains(QLatin1Char('d')); }
bool IsCritical(const QString& die) { return die.contains(QLatin1Char('C')); }

// Draws a row's dice as "[6, 5, 3, 1d]", dropped dice greyed and a d20's
// 18 to 20 in bold, the rest as the text of the row.
class CDiceDelegate : public COwnTextDelegate {
  public:
    using COwnTextDelegate::COwnTextDelegate;

    // Lets the style draw all but the text, then writes the dice piece by piece from the left,
    // since one drawText call has a single font and colour. Two terms such as 2d8+1d6 come out as
    // "[5, 3] [4]". The pieces have to add up to the same text as the row's display text, which is
    // what a search and a screen reader get.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QList<QVariant> terms = index.data(kDiceRole).toList();
        if (terms.isEmpty()) {
            // A row told in words (a critical hit, a repetition).
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QStyleOptionViewItem opt = DrawAllButText(painter, option, index);
        const QWidget* w = opt.widget;
        QStyle* style = StyleOf(opt);

        const bool selected = opt.state & QStyle::State_Selected;
        const QColor text = opt.palette.color(
            QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor grey = opt.palette.color(QPalette::Disabled, QPalette::Text);
        QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        painter->save();
        painter->setClipRect(r);
        QFont bold = opt.font;
        bold.setBold(true);
        int x = r.left();
        // Draws one piece at x and moves x on by the width it has in its own font, so that a bold
        // die pushes the rest along.
        auto draw = [&](const QString& s, const QColor& color, const QFont& font) {
            painter->setFont(font);
            painter->setPen(color);
            const QRect place(x, r.top(), r.right() - x + 1, r.height());
            painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
            x += QFontMetrics(font).horizontalAdvance(s);
        };
        // Both loops end once x is past the right edge, so a roll of thousands of dice costs only
        // the part that fits the column.
        for (qsizetype t = 0; t < terms.size() && x <= r.right(); ++t) {
            draw(t == 0 ? QStringLiteral("[") : QStringLiteral(" ["), text, opt.font);
            const QStringList dice = terms[t].toStringList();
            for (qsizetype d = 0; d < dice.size() && x <= r.right(); ++d) {
                if (d > 0) draw(QStringLiteral(", "), text, opt.font);
                const QString& die = dice[d];
                // On a selected row a dropped die keeps the highlight's text colour instead of
                // grey; its "d" still tells it apart.
                draw(die, IsDropped(die) && !selected ? grey : text,
                     IsCritical(die) ? bold : opt.font);
            }
            draw(QStringLiteral("]"), text, opt.font);
        }
        painter->restore();
    }
};

// "2027-01-03T10:15:02+01:00" as "2027-01-03 10:15:02".
QString ShownTime(const std::string& iso) {
    // Nineteen characters reach to the seconds and leave the zone out. A shorter text is shown
    // whole, and the T is replaced only where it stands at index 10.
    std::string shown = iso.substr(0, std::min<std::size_t>(iso.size(), 19));
    if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
    return ToQt(shown);
}

// A row of the log. It keeps no more than its entry's place (and the "Who"
// column, which the table's state sets): its texts, tips, the dice for the
// delegate, the text a screen reader reads, the copied line and the bold
// total come from the entry when the view asks, for the rows it shows. The
// entries are the window's: they only grow while the row lives.
class CRollRow : public QTreeWidgetItem {
  public:
    // Whether the row is hidden is settled here once. When this seat may see more or less than
    // before, the rows have to be made again, as ShowRevealed does.
    CRollRow(const std::vector<RollLogEntry>* entries, std::size_t index, bool hidden)
        : m_entries(entries), m_index(index), m_hidden(hidden) {}

    // The view calls this per cell and role. A case that does not fit the column breaks out to the
    // base class, which holds what setText and setData stored: the Who column's text and marks
    // come from there.
    QVariant data(int column, int role) const override {
        // OnClear, Retranslate and ShowRevealed empty the entries before they delete the rows. A
        // row asked in between has no entry left and must not index the vector.
        if (m_index >= m_entries->size()) return QTreeWidgetItem::data(column, role);
        const RollLogEntry& entry = (*m_entries)[m_index];
        // Blind: the game master alone sees what it came to.
        const QString hidden = QStringLiteral("?");
        const bool dice = column == kRollLogColDice;
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                if (column == kRollLogColTime) return ShownTime(entry.time);
                // In the chosen language; the file keeps its word.
                if (column == kRollLogColSource) return ToQt(RollLogShownSource(entry));
                if (column == kRollLogColExpression) return ToQt(entry.expression);
                if (dice) return m_hidden ? hidden : DiceText(entry);
                if (column == kRollLogColTotal)
                    return m_hidden ? hidden : QString::number(entry.total);
                break;
            case Qt::TextAlignmentRole:
                if (column == kRollLogColTotal) return int(Qt::AlignRight | Qt::AlignVCenter);
                break;
            case Qt::ToolTipRole:
                // A long weapon's name or expression is cut in its column: the
                // tip has it whole.
                if (m_hidden && (dice || column == kRollLogColTotal)) return hidden;
                if (column == kRollLogColTime) return PlainToolTip(ToQt(entry.time));
                if (column == kRollLogColSource)
                    return PlainToolTip(ToQt(RollLogShownSource(entry)));
                if (column == kRollLogColExpression) return PlainToolTip(ToQt(entry.expression));
                if (dice) return PlainToolTip(ToQt(entry.text));
                break;
            case Qt::AccessibleTextRole:
                // The text is what a screen reader and a search of the list find.
                if (dice) return m_hidden ? hidden : DiceText(entry);
                break;
            case Qt::FontRole:
                if (column == kRollLogColTotal && treeWidget()) {
                    QFont bold = treeWidget()->font();
                    bold.setBold(true);
                    return bold;
                }
                break;
            case kDiceRole:
                if (!dice) break;
                // One term with one die "?", so the delegate draws "[?]" and neither the number of
                // dice nor a roll told in words shows through. Hence the test comes before the one
                // for words.
                if (m_hidden) return QList<QVariant>{QStringList{hidden}};
                // A critical hit and a repetition are told in words.
                if (!RollLogShownDice(entry).empty()) return {};
                // A list with terms makes the delegate draw the dice itself; the empty one
                // returned above sends it to the display text.
                return Terms(entry);
            case kExpressionRole:
                if (column == kRollLogColExpression) return ToQt(entry.expression);
                break;
            case kTextLineRole:
                if (column != kRollLogColTime) break;
                // Copying must not tell more than the row does: a hidden 1d20 is copied as "1d20:
                // ?".
                if (m_hidden) return QString(ToQt(entry.expression) + QStringLiteral(": ?"));
                return ToQt(RollLogTextLine(entry));
            default:
                break;
        }
        return QTreeWidgetItem::data(column, role);
    }

  private:
    // A critical hit and a repetition are told in words, the rest by their dice.
    static QString DiceText(const RollLogEntry& entry) {
        const std::string told = RollLogShownDice(entry);
        return ToQt(told.empty() ? RollLogDiceText(entry) : told);
    }
    static QList<QVariant> Terms(const RollLogEntry& entry) {
        QList<QVariant> terms;
        for (const std::vector<std::string>& term : entry.dice) {
            QStringList dice;
            for (const std::string& die : term) dice << ToQt(die);
            terms << dice;
        }
        return terms;
    }

    // Points to the vector and not to the entry: growing may move the entries in memory, while
    // vector and index stay right.
    const std::vector<RollLogEntry>* m_entries;
    std::size_t m_index;
    bool m_hidden;
};

// Takes texts already translated. Auto-default is off because Enter in the expression line rolls
// through returnPressed, and in a QDialog would press a button as well.
QPushButton* MakeButton(QWidget* parent, int id, const char* text, const char* accessible) {
    auto* b = new QPushButton(ToQt(text), parent);
    b->setObjectName(QString::number(id));
    b->setAccessibleName(ToQt(accessible));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CRollLogDlg::CRollLogDlg(QWidget* parent) : CDialog(RollLogTemplate(), parent) {
    setObjectName(QString::number(IDD_ROLL_LOG));
    Create(parent);
    setWindowIcon(LoadIcon(144));
}

CRollLogDlg::~CRollLogDlg() {
    // The rows read the entries, which go before the list does.
    if (m_list) m_list->clear();
}

// The order matters. The controls exist before a log problem or a change can reach them, and the
// follower is set near the end of the log before the first OnLogChanged polls it.
bool CRollLogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setWindowTitle(ToQt(_("Roll Log")));
    BuildControls();
    OpenRollLog() = this;
    // The Dice Roller seeds the generator when it opens; rolled here first,
    // it is seeded the same way, and only once.
    if (!RandomSeeded()) SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));

    // The problem is reported on the log's writer thread, where widgets must not be touched, so
    // the work is queued to the application's thread. The window is looked up only when that runs,
    // as it may be closed by then. The handler captures nothing, so it can outlive the window.
    SetRollLogProblemHandler([](const std::string&) {
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (CRollLogDlg* open = OpenRollLog()) open->ShowLogUnavailable();
            },
            Qt::QueuedConnection);
    });
    // Without a home there is no log to follow; the rolls still show.
    m_folder = RollLogFolder();
    if (!m_folder.empty()) {
        // Made now, so that it is there to watch before the first roll.
        std::string error;
        MakeFolders(m_folder, error);
        m_watcher =
            new CChangeWatcher([this](const CChangeWatcher::Changes&) { OnLogChanged(); }, this);
        m_watcher->Watch({m_folder});
        m_follower = std::make_unique<CRollLogFollower>(m_folder);
        // Only the rows shown are read at first; an export reads the rest.
        m_follower->StartAtNewest(kMaxRows);
    }
    LoadProfile();
    OnLogChanged();
    // A problem from before this window opened did not reach the handler set above, so the state
    // is asked for once.
    if (RollLogUnavailable()) ShowLogUnavailable();
    m_expression->setFocus(Qt::OtherFocusReason);
    return true;
}

void CRollLogDlg::BuildControls() {
    MakeResizable(200, 120);

    auto* label = new QLabel(ToQt(_("&Expression:")), this);
    label->setObjectName(QString::number(IDC_ROLLLOG_LABEL));
    label->setTextFormat(Qt::PlainText);
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QString::number(IDC_ROLLLOG_EXPRESSION));
    m_expression->setAccessibleName(ToQt(_("Dice expression")));
    m_expression->setPlaceholderText(QStringLiteral("4d6kh3, 2d8+1d6+3, 3x3d6"));
    m_expression->setMaxLength(static_cast<int>(kMaxDiceTextLength));
    m_expression->installEventFilter(this);
    label->setBuddy(m_expression);
    m_roll = MakeButton(this, IDC_ROLLLOG_ROLL, _("&Roll"), _("Roll the expression"));

    m_error = new QLabel(this);
    m_error->setObjectName(QString::number(IDC_ROLLLOG_ERROR));
    m_error->setAccessibleName(ToQt(_("Expression error")));
    m_error->setTextFormat(Qt::PlainText);
    // The error line sets a "^" under the faulty character by counting spaces, which only lines up
    // in a fixed-width font.
    m_error->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();

    m_unavailable = new QLabel(this);
    m_unavailable->setObjectName(QString::number(IDC_ROLLLOG_UNAVAILABLE));
    m_unavailable->setAccessibleName(ToQt(_("Roll log unavailable")));
    m_unavailable->setTextFormat(Qt::PlainText);
    m_unavailable->setWordWrap(true);
    m_unavailable->hide();

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(IDC_ROLLLOG_LIST));
    m_list->setAccessibleName(ToQt(_("Rolls, newest first")));
    m_list->setRootIsDecorated(false);
    // Lets the view take one row's height for all instead of asking each row.
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({ToQt(_("Time")), ToQt(_("Source")), ToQt(_("Expression")),
                             ToQt(_("Dice")), ToQt(_("Total"))});
    m_list->setItemDelegateForColumn(kRollLogColDice, new CDiceDelegate(m_list));
    // The dice vary most in length, so their column takes the spare room that Qt would otherwise
    // give to the last one.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(kRollLogColDice, QHeaderView::Stretch);
    const QFontMetrics fm(m_list->font());
    // The widths are measured from sample texts, so they follow the font in use.
    m_list->setColumnWidth(kRollLogColTime,
                           fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12);
    m_list->setColumnWidth(kRollLogColSource,
                           fm.horizontalAdvance(QStringLiteral("critical: Long sword")) + 24);
    m_list->setColumnWidth(kRollLogColExpression,
                           fm.horizontalAdvance(QStringLiteral("2d8+1d6+3")) + 24);
    m_list->setColumnWidth(kRollLogColTotal, fm.horizontalAdvance(QStringLiteral("000000")) + 12);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OnRollAgain(item); });

    m_chart = MakeButton(this, IDC_ROLLLOG_CHART, _("C&hart\u2026"), _("Chart of the expression"));
    connect(m_chart, &QPushButton::clicked, this, &CRollLogDlg::OnChart);
    m_exported = new QLabel(this);
    m_exported->setObjectName(QString::number(IDC_ROLLLOG_EXPORTED));
    m_exported->setAccessibleName(ToQt(_("Where the export went")));
    m_exported->setTextFormat(Qt::PlainText);
    m_exported->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_exported->hide();
    // textEdited fires only for the user's own typing. A setText, as in StepHistory or
    // OnRollExpression, leaves the error alone.
    connect(m_expression, &QLineEdit::textEdited, this, [this] {
        ClearErrorMark();
        ClearError();
    });
    m_export = MakeButton(this, IDC_ROLLLOG_EXPORT, _("E&xport\u2026"), _("Export the log"));
    m_clear = MakeButton(this, IDC_ROLLLOG_CLEAR, _("&Clear"), _("Clear the log"));
    // There is nothing to clear until AddEntries brings the first entry, which enables the button.
    m_clear->setEnabled(false);
    QPushButton* close = MakeButton(this, IDC_ROLLLOG_CLOSE, _("Close"), _("Close"));
    connect(m_roll, &QPushButton::clicked, this, &CRollLogDlg::OnRollExpression);
    connect(m_expression, &QLineEdit::returnPressed, this, &CRollLogDlg::OnRollExpression);
    connect(m_export, &QPushButton::clicked, this, &CRollLogDlg::OnExport);
    connect(m_clear, &QPushButton::clicked, this, &CRollLogDlg::OnClear);
    connect(close, &QPushButton::clicked, this, &CRollLogDlg::OnCancel);

    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(m_expression, 1);
    line->addWidget(m_roll);
    line->addWidget(m_chart);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_export);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(m_error);
    layout->addWidget(m_unavailable);
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 3);
    body->addLayout(BuildSavedControls(), 1);
    layout->addLayout(body, 1);
    layout->addWidget(m_exported);
    layout->addLayout(buttons);
    setTabOrder(m_expression, m_roll);
    setTabOrder(m_roll, m_chart);
    setTabOrder(m_chart, m_list);
    setTabOrder(m_list, m_savedList);
    setTabOrder(m_savedList, m_savedName);
    QWidget* previous = m_savedName;
    // Each button follows the one before it, and previous ends on the last, or on the name field
    // when there are none.
    for (QPushButton* b : m_savedButtons) {
        setTabOrder(previous, b);
        previous = b;
    }
    setTabOrder(previous, m_export);
    setTabOrder(m_export, m_clear);
    setTabOrder(m_clear, close);
    // Comes last because it adds to the line, the list's columns, the tab order and the layout,
    // which all have to exist.
    BuildTableControls(line);
}

void CRollLogDlg::LoadProfile() {
    IProfile& profile = Profile();
    // Expression1 is the oldest, and the first empty one ends the list. A position equal to the
    // history's size stands for the line being typed, one step below the newest.
    for (std::size_t i = 1; i <= kMaxHistory; ++i) {
        std::string text = profile.GetProfileString(kSection, "Expression" + std::to_string(i), "");
        if (text.empty()) break;
        m_history.push_back(std::move(text));
    }
    m_historyPos = m_history.size();
    m_exportFolder = profile.GetProfileString(kSection, "ExportFolder", "");
    LoadSaved();

    const int w = profile.GetProfileInt(kSection, "Width", 0);
    const int h = profile.GetProfileInt(kSection, "Height", 0);
    // The size is set before the place, since fitting the window on the screen needs the frame as
    // it will be. A missing or zero size leaves the template's.
    if (w > 0 && h > 0) resize(QSize(w, h).expandedTo(minimumSize()));
    // INT_MIN stands for "never saved": 0 and negative numbers are real places, as on a screen
    // left of the main one.
    const int x = profile.GetProfileInt(kSection, "X", INT_MIN);
    const int y = profile.GetProfileInt(kSection, "Y", INT_MIN);
    if (x != INT_MIN && y != INT_MIN) {
        QPoint at(x, y);
        // A place kept from a screen that is gone is brought back on this one.
        if (const QScreen* s = screen())
            at = KeepOnScreen(at, FrameRect(this, parentWidget()).size(), s->availableGeometry());
        move(at);
    }
}

void CRollLogDlg::SaveGeometry() {
    IProfile& profile = Profile();
    // The place is that of the frame, the size that of the area inside it, to match move and
    // resize in LoadProfile. Mixing the two would shift or grow the window at each opening.
    const QRect frame = frameGeometry();
    profile.WriteProfileInt(kSection, "X", frame.x());
    profile.WriteProfileInt(kSection, "Y", frame.y());
    profile.WriteProfileInt(kSection, "Width", width());
    profile.WriteProfileInt(kSection, "Height", height());
}

// Moves the expression to the newest place: with "1d20", "3d6" and "2d8" kept, rolling "1d20"
// again gives "3d6", "2d8", "1d20". Past kMaxHistory the oldest go. The place in the history
// returns to the line being typed, with an empty draft, and the whole list is written, as its
// numbers may have shifted.
void CRollLogDlg::Remember(const std::string& expression) {
    std::erase(m_history, expression);
    m_history.push_back(expression);
    if (m_history.size() > kMaxHistory)
        m_history.erase(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(
                                                                   m_history.size() - kMaxHistory));
    m_historyPos = m_history.size();
    m_draft.clear();
    IProfile& profile = Profile();
    // The history never shrinks, so no entry past it is left over.
    for (std::size_t i = 0; i < m_history.size(); ++i)
        profile.WriteProfileString(kSection, "Expression" + std::to_string(i + 1), m_history[i]);
}

// Steps through the expressions, -1 to older and 1 to newer. With three kept the place starts at
// 3, the line being typed: Up saves that line as the draft and shows index 2, the newest; Down
// goes back to 3 and restores the draft. At either end nothing happens. Changes made to an older
// expression are not kept when stepping on.
void CRollLogDlg::StepHistory(int step) {
    if (step < 0 && m_historyPos == 0) return;
    if (step > 0 && m_historyPos >= m_history.size()) return;
    if (m_historyPos == m_history.size()) m_draft = FromQt(m_expression->text());
    m_historyPos = step < 0 ? m_historyPos - 1 : m_historyPos + 1;
    m_expression->setText(
        ToQt(m_historyPos == m_history.size() ? m_draft : m_history[m_historyPos]));
}

// Returning true swallows the key, so the widget does not act on it as well; all that is not
// handled here goes to the base class.
bool CRollLogDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return CDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (watched == m_expression && k->modifiers() == Qt::NoModifier &&
        (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        StepHistory(k->key() == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (watched == m_savedList) {
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            OnSavedDelete();
            return true;
        }
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) &&
            k->modifiers() == Qt::ControlModifier) {
            OnSavedMove(k->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    if (watched == m_list) {
        if (k->matches(QKeySequence::Copy)) {
            OnCopy();
            return true;
        }
        // The Enter key of the number pad comes with KeypadModifier, so that one is let through
        // and other modifiers are not. Swallowing the key also keeps the list from emitting
        // itemActivated, which would roll a second time.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & ~Qt::KeypadModifier)) {
            OnRollAgain(m_list->currentItem());
            return true;
        }
    }
    return CDialog::eventFilter(watched, e);
}

// With a position, counted from 1, the label shows the text, a mark under the character and the
// message, on three lines or more. "2d8+x" with position 5 gives four spaces and then "^".
// Position 0 means that the error has no place, and only the message is shown.
void CRollLogDlg::ShowError(const std::string& text, const std::string& message,
                            std::size_t position) {
    QString shown;
    if (position > 0) {
        // The mark stands under the character, counted as the line shows it.
        const qsizetype at =
            ToQt(std::string_view(text).substr(0, std::min(position - 1, text.size()))).size();
        shown = ToQt(text) + QLatin1Char('\n') + QString(at, QLatin1Char(' ')) + QLatin1Char('^') +
                QLatin1Char('\n');
        m_expression->setCursorPosition(static_cast<int>(at));
        // The text may come from a row rolled again and differ from what the line holds; a mark
        // would then point at the wrong character.
        if (ToQt(text) == m_expression->text()) MarkError(position);
    }
    shown += ToQt(message);
    m_error->setText(shown);
    m_error->show();
}

void CRollLogDlg::ClearError() {
    m_error->clear();
    m_error->hide();
}

// Blanks around the expression are dropped from the line too, so that an error's position counts
// the same in the line as in the text rolled. The expression is remembered and the line emptied
// only after a roll that succeeded.
void CRollLogDlg::OnRollExpression() {
    const std::string text = FromQt(m_expression->text().trimmed());
    if (text.empty()) return;
    // What is refused stays in the line to be mended, not in the history.
    if (m_expression->text() != ToQt(text)) m_expression->setText(ToQt(text));
    if (!Roll(text)) return;
    Remember(text);
    m_expression->clear();
}

// Parses, evaluates, shows and logs one expression; false, with the error shown, when either of
// the first two fails. The parser can point at a place in the text, the evaluator only gives a
// message, hence position 0.
bool CRollLogDlg::Roll(const std::string& text) {
    ClearErrorMark();
    DiceParseError parseError;
    const std::optional<DiceExpr> expr = ParseDice(text, parseError, Lookup());
    if (!expr) {
        ShowError(text, DiceErrorLine(text, parseError), parseError.position);
        return false;
    }
    std::string error;
    const std::optional<DiceResult> result = EvaluateDice(*expr, Random(), error);
    if (!result) {
        ShowError(text, error, 0);
        return false;
    }
    ClearError();
    RollLogEntry entry = MakeRollLogEntry(kSourceExpression, *result);
    entry.writer = m_writer;
    // Writer and sequence are this window's signature on the entry. They must be set before it is
    // logged, because OnLogChanged uses them to drop the entry when it is read back; otherwise the
    // roll would show twice.
    entry.sequence = ++m_sequence;
    TableSession().MarkForTable(entry);  // shown now: hidden now, when blind
    AddEntries({entry});
    // Shown first and moved into the log last: the row does not wait for the file, and entry must
    // not be used after the move.
    LogRoll(std::move(entry));
    return true;
}

// Rolls the row's own expression without Remember, so the history stays as it is. Qt can pass no
// row, when the list has no current one.
void CRollLogDlg::OnRollAgain(QTreeWidgetItem* item) {
    if (!item) return;
    Roll(FromQt(item->data(kRollLogColExpression, kExpressionRole).toString()));
}

// Goes through the rows from the top because selectedItems promises no order. With nothing
// selected the current row is copied, and with neither the clipboard is left untouched.
void CRollLogDlg::OnCopy() {
    QStringList lines;
    // In the order shown, newest first.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->isSelected()) lines << item->data(kRollLogColTime, kTextLineRole).toString();
    }
    if (lines.isEmpty() && m_list->currentItem())
        lines << m_list->currentItem()->data(kRollLogColTime, kTextLineRole).toString();
    if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// Called by the watcher, by the table when rolls arrive and once at the start; calling it with
// nothing new does no harm, as Poll gives only what was not read before and AddEntries ignores an
// empty list. It also takes down the notice of an unavailable log once writing works again.
void CRollLogDlg::OnLogChanged() {
    if (!m_follower) return;
    std::vector<RollLogEntry> read = m_follower->Poll();
    // What this window rolled is shown already.
    std::erase_if(read, [this](const RollLogEntry& e) {
        return e.writer == m_writer && e.sequence <= m_sequence;
    });
    AddEntries(std::move(read));
    if (m_unavailableShown && !RollLogUnavailable()) {
        m_unavailableShown = false;
        m_unavailable->hide();
    }
}

// Takes entries oldest first and puts their rows on top, newest first. All of them are kept in
// m_entries, also those past kMaxRows that get no row, so that an export still has them.
void CRollLogDlg::AddEntries(std::vector<RollLogEntry> entries) {
    if (entries.empty()) return;
    m_list->setUpdatesEnabled(false);
    // Only the newest kMaxRows of a long read become rows.
    const std::size_t first =
        entries.size() > static_cast<std::size_t>(kMaxRows) ? entries.size() - kMaxRows : 0;
    // Newest first, put in at once: one insertion for the view, not one a row.
    // The rows read their entries by index: kept first.
    const std::size_t base = m_entries.size();
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(entries.size() - first));
    // The entries were moved out just above, so only the size of the parameter is still used and
    // the rows read m_entries. With 10 kept before and 3 new, base is 10 and the rows are made for
    // 12, 11 and 10.
    for (std::size_t i = entries.size(); i-- > first;) rows.append(MakeRow(m_entries[base + i]));
    m_list->insertTopLevelItems(0, rows);
    // takeTopLevelItem hands the row over, so it is deleted here. Its entry stays in m_entries:
    // removing it would shift the index of every row left.
    while (m_list->topLevelItemCount() > kMaxRows)
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    m_list->setUpdatesEnabled(true);
    m_clear->setEnabled(true);
}

// The entry must be an element of m_entries itself, not a copy, because its index is worked out
// from its address.
QTreeWidgetItem* CRollLogDlg::MakeRow(const RollLogEntry& entry) {
    const std::size_t index = static_cast<std::size_t>(&entry - m_entries.data());
    auto* item = new CRollRow(&m_entries, index, TableSession().HiddenFromMe(entry));
    SetWhoText(item, entry);
    return item;
}

void CRollLogDlg::OnExport() {
    QFileDialog dialog(this, ToQt(_("Export the Roll Log")));
    dialog.setObjectName(QStringLiteral("exportdialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString csv = ToQt(_("CSV (*.csv)"));
    const QString json = ToQt(_("JSON lines (*.jsonl)"));
    dialog.setNameFilters({csv, json});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Choosing another filter changes the ending added to a name typed without one, so "rolls"
    // becomes "rolls.jsonl" under the JSON filter.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, json](const QString& f) {
        dialog.setDefaultSuffix(f == json ? QStringLiteral("jsonl") : QStringLiteral("csv"));
    });
    // The folder of the last export, while it is there.
    std::error_code ec;
    // The form with an error code does not throw when the folder cannot be looked at; the dialog
    // then opens in its own default folder.
    if (!m_exportFolder.empty() && std::filesystem::is_directory(m_exportFolder, ec))
        dialog.setDirectory(ToQt(m_exportFolder));
    dialog.selectFile(QStringLiteral("rolls.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    // The name's ending decides before the filter does: "rolls.json" is written as JSON lines even
    // with the CSV filter, and "rolls.txt" follows the filter chosen.
    const bool asJson = path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive) ||
                        path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ||
                        (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) &&
                         dialog.selectedNameFilter() == json);
    ExportTo(FromQt(path), asJson);
}

// Writes the older entries the follower skipped, then those of this window, so the file runs in
// the log's order and not newest first like the rows. Entries from both sources are masked where
// this seat may not see the result.
bool CRollLogDlg::ExportTo(const std::string& path, bool json) {
    std::string error;
    // The file's older entries, not read when the window opened, first; an
    // export holds no more than the rows show (ShownEntries).
    std::vector<RollLogEntry> entries =
        m_follower ? m_follower->Older() : std::vector<RollLogEntry>();
    for (RollLogEntry& e : entries)
        if (TableSession().HiddenFromMe(e)) e = MaskedBlindRoll(e);
    const std::vector<RollLogEntry> shown = ShownEntries();
    entries.insert(entries.end(), shown.begin(), shown.end());
    if (WriteRollLogExport(path, json ? RollLogJsonLines(entries) : RollLogCsv(entries), error)) {
        // Kept as an absolute path, since a relative one would mean another folder when the
        // program is next started elsewhere. It is stored only after an export that worked.
        m_exportFolder = std::filesystem::absolute(path).parent_path().string();
        Profile().WriteProfileString(kSection, "ExportFolder", m_exportFolder);
        ShowExported(std::filesystem::absolute(path).string());
        return true;
    }
    AfxMessageBox(this,
                  {Fill(_("The roll log could not be exported to \"%1\":\n%2"), {path, error}),
                   _("Roll Log"), BoxIcon::Exclamation, BoxButtons::Ok});
    return false;
}

// Empties the window only after the file has been set aside; when that fails, the rows stay and
// the reason is shown.
void CRollLogDlg::OnClear() {
    const int answer = AfxMessageBox(
        this, {_("Clear the roll log?\nIts file is kept beside the new one, renamed with today's "
                 "date and time."),
               _("Roll Log"), BoxIcon::Question, BoxButtons::YesNo});
    if (answer != IDYES) return;
    // What is still being written goes into the file that is set aside.
    FlushRollLog();
    CRollLog log(m_folder);
    // Without a folder there is no file to rename, and only the rows are cleared.
    if (!m_folder.empty() && !log.RotateNow()) {
        AfxMessageBox(this, {Fill(_("The roll log could not be cleared:\n%1"), {log.Error()}),
                             _("Roll Log"), BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    // The follower reads the rest of the old file: it is cleared too.
    if (m_follower) {
        // The result is dropped on purpose: entries of the old file not read yet would otherwise
        // come back as new rows at the next change. DropOlder does the same for those an export
        // would fetch.
        m_follower->Poll();
        m_follower->DropOlder();
    }
    m_entries.clear();
    m_list->clear();
    m_clear->setEnabled(false);
}

// The flag keeps a log that fails at each roll from setting the notice again and again.
// OnLogChanged lowers it once the log can be written.
void CRollLogDlg::ShowLogUnavailable() {
    if (m_unavailableShown) return;
    m_unavailableShown = true;
    m_unavailable->setText(
        ToQt(Fill(_("The roll log cannot be written (%1): rolls are shown here but not kept."),
                  {RollLogProblem()})));
    m_unavailable->show();
}

void CRollLogDlg::Retranslate() {
    CDialog::Retranslate();
    // Before BuildControls has run there are no widgets to relabel.
    if (!m_list) return;
    setWindowTitle(ToQt(_("Roll Log")));
    if (auto* label = findChild<QLabel*>(QString::number(IDC_ROLLLOG_LABEL)))
        label->setText(ToQt(_("&Expression:")));
    m_expression->setAccessibleName(ToQt(_("Dice expression")));
    const std::pair<int, std::pair<const char*, const char*>> buttons[] = {
        {IDC_ROLLLOG_ROLL, {N_("&Roll"), N_("Roll the expression")}},
        {IDC_ROLLLOG_EXPORT, {N_("E&xport\u2026"), N_("Export the log")}},
        {IDC_ROLLLOG_CLEAR, {N_("&Clear"), N_("Clear the log")}},
        {IDC_ROLLLOG_CLOSE, {N_("Close"), N_("Close")}},
    };
    for (const auto& [id, texts] : buttons) {
        if (auto* b = findChild<QPushButton*>(QString::number(id))) {
            b->setText(ToQt(Tr(texts.first)));
            b->setAccessibleName(ToQt(Tr(texts.second)));
        }
    }
    m_error->setAccessibleName(ToQt(_("Expression error")));
    m_unavailable->setAccessibleName(ToQt(_("Roll log unavailable")));
    if (m_unavailableShown) {
        // The notice is up, so ShowLogUnavailable would return at once; lowering the flag lets it
        // write the text again in the new language.
        m_unavailableShown = false;
        ShowLogUnavailable();
    }
    m_list->setAccessibleName(ToQt(_("Rolls, newest first")));
    // Names the log's own columns only; the Who column gets its heading from RetranslateTable.
    m_list->setHeaderLabels({ToQt(_("Time")), ToQt(_("Source")), ToQt(_("Expression")),
                             ToQt(_("Dice")), ToQt(_("Total"))});
    m_exported->setAccessibleName(ToQt(_("Where the export went")));
    RetranslateSaved();
    // The rows' words in the new language.
    std::vector<RollLogEntry> entries = std::move(m_entries);
    // A vector that was moved from may hold anything, so it is cleared to make the indexes start
    // at 0 again when AddEntries puts the entries back.
    m_entries.clear();
    m_list->clear();
    AddEntries(std::move(entries));
    // Comes after the title and the headings, because it puts the table's state back into the
    // title set above.
    RetranslateTable();
}

void CRollLogDlg::OnCancel() { DestroyWindow(); }

// Saves the place while the window still has one. The pointer is cleared only if it is this
// window's, as another may have taken it over.
void CRollLogDlg::OnDestroy() {
    SaveGeometry();
    if (OpenRollLog() == this) OpenRollLog() = nullptr;
}

// The table: the mode the windows roll in, who rolled each row, and the
// table's state in the title.
namespace {
// Stands behind the log's own columns. Its text is stored in the item by SetWhoText instead of
// being read from the entry.
constexpr int kRollLogColWho = kRollLogColTotal + 1;
// A row's source, table id and mode, for Reveal.
constexpr int kTableRole = Qt::UserRole + 3;
// The order has to match RollMode: the combo box's index is cast to the mode and back.
const char* const kModeTexts[] = {N_("Public"), N_("GM only"), N_("Blind"), N_("Self")};
}  // namespace

void CRollLogDlg::BuildTableControls(QHBoxLayout* line) {
    auto* label = new QLabel(ToQt(_("Mo&de:")), this);
    label->setObjectName(QString::number(IDC_ROLLLOG_MODE_LABEL));
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QString::number(IDC_ROLLLOG_MODE));
    label->setBuddy(m_mode);
    for (const char* text : kModeTexts) m_mode->addItem(ToQt(Tr(text)));
    // Set before the signal is connected, so that showing the present mode does not set it in the
    // session again.
    m_mode->setCurrentIndex(static_cast<int>(TableSession().Mode()));
    connect(m_mode, &QComboBox::currentIndexChanged, this,
            [](int index) { TableSession().SetMode(static_cast<RollMode>(index)); });
    line->addWidget(label);
    line->addWidget(m_mode);
    setTabOrder(m_roll, m_mode);
    setTabOrder(m_mode, m_list);
    BuildRevealControls(line);
    // Adds the column for Who, which the header labels in BuildControls do not cover.
    m_list->setColumnCount(kRollLogColWho + 1);
    // Room for "Mira (revealed)"; the dice take what is left.
    m_list->setColumnWidth(
        kRollLogColWho,
        m_list->fontMetrics().horizontalAdvance(QStringLiteral("Mira (revealed)")) + 12);
    connect(&TableSession(), &CTableSession::Changed, this, &CRollLogDlg::ShowTableState);
    // The table's rolls are read back from the log as soon as they are in it.
    connect(&TableSession(), &CTableSession::Received, this, [this] {
        FlushRollLog();
        OnLogChanged();
    });
    // Besides a change of language this gives the Who heading and the mode's accessible name their
    // first text.
    RetranslateTable();
}

void CRollLogDlg::BuildRevealControls(QHBoxLayout* line) {
    m_reveal = MakeButton(this, IDC_ROLLLOG_REVEAL, _("Reve&al"),
                          _("Reveal the blind roll to its player"));
    m_reveal->setEnabled(false);
    line->addWidget(m_reveal);
    setTabOrder(m_mode, m_reveal);
    setTabOrder(m_reveal, m_list);
    connect(m_reveal, &QPushButton::clicked, this, &CRollLogDlg::OnReveal);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CRollLogDlg::UpdateReveal);
    connect(&TableSession(), &CTableSession::Revealed, this, &CRollLogDlg::ShowRevealed);
    connect(&TableSession(), &CTableSession::Received, this, &CRollLogDlg::ShowGaps);
    m_gaps = new QLabel(this);
    m_gaps->setObjectName(QString::number(IDC_ROLLLOG_GAPS));
    m_gaps->setAccessibleName(ToQt(_("Rolls not received")));
    m_gaps->setTextFormat(Qt::PlainText);
    m_gaps->setWordWrap(true);
    m_gaps->hide();
    // Puts the notice of missing rolls right above the line that tells where the export went;
    // without the cast the layout could not take a widget at a given place.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertWidget(main->indexOf(m_exported), m_gaps);
}

// Gives back an entry with just the source, table id and mode that SetWhoText stored, enough to
// ask the session about it but not to show or log. No row, or a row without a table id, gives an
// empty entry.
RollLogEntry CRollLogDlg::TableEntryOf(const QTreeWidgetItem* item) const {
    RollLogEntry entry;
    if (!item) return entry;
    const QStringList marks = item->data(kRollLogColWho, kTableRole).toStringList();
    if (marks.size() != 3) return entry;
    entry.source = FromQt(marks[0]);
    entry.tableId = FromQt(marks[1]);
    entry.tableMode = FromQt(marks[2]);
    return entry;
}

std::vector<RollLogEntry> CRollLogDlg::ShownEntries() const {
    // An export holds no more than the rows show: no blind roll's value.
    std::vector<RollLogEntry> shown = m_entries;
    for (RollLogEntry& e : shown)
        if (TableSession().HiddenFromMe(e)) e = MaskedBlindRoll(e);
    return shown;
}

// Runs at each change of the current row and of the table's state, since either can change whether
// there is something to reveal.
void CRollLogDlg::UpdateReveal() {
    if (m_reveal)
        m_reveal->setEnabled(TableSession().CanReveal(TableEntryOf(m_list->currentItem())));
}

void CRollLogDlg::OnReveal() {
    QTreeWidgetItem* item = m_list->currentItem();
    const RollLogEntry entry = TableEntryOf(item);
    if (!TableSession().Reveal(entry)) return;
    // Skips the six characters of "table:", so "table:Mira" becomes "Mira (revealed)". Only this
    // row's text changes, and only once the session has accepted the reveal.
    item->setText(kRollLogColWho, ToQt(Fill(_("%1 (revealed)"), {entry.source.substr(6)})));
}

void CRollLogDlg::ShowRevealed() {
    // The rows again, each as this seat may now see it.
    std::vector<RollLogEntry> entries = std::move(m_entries);
    // The old rows still hold indexes, and answer from the base class until they are deleted on
    // the next line.
    m_entries.clear();
    m_list->clear();
    AddEntries(std::move(entries));
}

void CRollLogDlg::ShowGaps() {
    if (!m_gaps) return;
    std::string text;
    // One line for each gap, with no line break before the first; without gaps the text is empty
    // and the label hides.
    for (const std::string& gap : TableSession().GapTexts())
        text += (text.empty() ? "" : "\n") + gap;
    m_gaps->setText(ToQt(text));
    m_gaps->setVisible(!text.empty());
}

void CRollLogDlg::RetranslateTable() {
    if (!m_mode) return;
    if (m_reveal) {
        m_reveal->setText(ToQt(_("Reve&al")));
        m_reveal->setAccessibleName(ToQt(_("Reveal the blind roll to its player")));
        m_gaps->setAccessibleName(ToQt(_("Rolls not received")));
    }
    m_mode->setAccessibleName(ToQt(_("Roll mode")));
    for (int i = 0; i < m_mode->count(); ++i) m_mode->setItemText(i, ToQt(Tr(kModeTexts[i])));
    if (auto* label = findChild<QLabel*>(QString::number(IDC_ROLLLOG_MODE_LABEL)))
        label->setText(ToQt(_("Mo&de:")));
    m_list->headerItem()->setText(kRollLogColWho, ToQt(_("Who")));
    ShowTableState();
}

// Follows each change the session reports. Without a state the title is the plain "Roll Log",
// otherwise the state comes after a dash.
void CRollLogDlg::ShowTableState() {
    const std::string state = TableSession().StateText();
    setWindowTitle(state.empty() ? ToQt(_("Roll Log")) : ToQt(Fill(_("Roll Log - %1"), {state})));
    ShowGaps();
    UpdateReveal();
}

// Fills the Who column once, when the row is made. "table:Mira" gives Mira; a roll of this
// computer gives the seat's player while joined, and otherwise nothing. The later cases overwrite
// the plain name, and their order counts: a blind roll already revealed reads "Mira (revealed)"
// and not "Mira (blind)".
void CRollLogDlg::SetWhoText(QTreeWidgetItem* item, const RollLogEntry& entry) {
    // A roll of the table names its player; this computer's own, the seat's.
    std::string who;
    if (entry.source.starts_with("table:"))
        who = entry.source.substr(6);
    else if (TableSession().Joined())
        who = TableSession().Seat().invitation.player;
    if (!who.empty()) item->setText(kRollLogColWho, ToQt(who));
    // TableEntryOf reads these three back in this order, and takes a row without them as not
    // belonging to a table.
    if (!entry.tableId.empty())
        item->setData(kRollLogColWho, kTableRole,
                      QStringList{ToQt(entry.source), ToQt(entry.tableId), ToQt(entry.tableMode)});
    // The game master's rows say which were secret, and which were shown.
    if (TableSession().CanReveal(entry) && TableSession().RevealedByMe(entry))
        item->setText(kRollLogColWho, ToQt(Fill(_("%1 (revealed)"), {who})));
    else if (entry.source.starts_with("table:") && entry.tableMode == RollModeName(RollMode::Blind))
        item->setText(kRollLogColWho, ToQt(Fill(_("%1 (%2)"), {who, _("blind")})));
    else if (entry.source.starts_with("table:") &&
             entry.tableMode == RollModeName(RollMode::GmOnly))
        item->setText(kRollLogColWho, ToQt(Fill(_("%1 (%2)"), {who, _("GM only")})));
}
