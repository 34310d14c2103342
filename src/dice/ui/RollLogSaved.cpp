// SPDX-License-Identifier: GPL-3.0-or-later
// The Roll Log's saved rolls, its error mark in the expression line, where
// its exports go, and its chart.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "dice/ui/RollChartDlg.h"
#include "dice/ui/RollLogDlg.h"
#include "dice/ui/RollLogTemplate.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Keeps the named expressions beside the log: builds their widgets, and edits, orders, stores and
// rolls them. m_saved is the model and the list widget mirrors it row by row, so one row number
// indexes both. An edit changes m_saved, writes it with StoreSaved, then rebuilds the list with
// FillSaved, which also sets the buttons. Lookup hands the same rolls to the parser and the chart.
// The rest marks a fault in the expression line, shows where an export went and opens the chart.
// BuildSavedControls has to run before the methods that touch these widgets.
struct SavedButton {
    int id;
    const char* text;
    const char* accessible;
};

// In the order of m_savedButtons.
constexpr SavedButton kSavedButtons[] = {
    {IDC_ROLLLOG_SAVED_ADD, N_("&Save"), N_("Save the expression under the name")},
    {IDC_ROLLLOG_SAVED_RENAME, N_("Re&name"), N_("Rename the saved roll")},
    {IDC_ROLLLOG_SAVED_DELETE, N_("De&lete"), N_("Delete the saved roll")},
    {IDC_ROLLLOG_SAVED_UP, N_("&Up"), N_("Move the saved roll up")},
    {IDC_ROLLLOG_SAVED_DOWN, N_("Do&wn"), N_("Move the saved roll down")},
    {IDC_ROLLLOG_SAVED_ROLL, N_("R&oll saved"), N_("Roll the saved roll")},
};

// A roll named attack with 1d20+5 shows as "@attack  1d20+5"; the @ is the form in which
// OnSavedRoll passes the name on.
QString SavedRow(const SavedRoll& roll) { return ToQt("@" + roll.name + "  " + roll.expression); }

}  // namespace

// The widgets are children of the dialog from the start; the layout returned has no parent yet, so
// the caller has to place it.
QLayout* CRollLogDlg::BuildSavedControls() {
    auto* label = new QLabel(ToQt(_("Sa&ved:")), this);
    // No member keeps this label: RetranslateSaved finds it again by this object name, the id
    // written as text.
    label->setObjectName(QString::number(IDC_ROLLLOG_SAVED_LABEL));
    label->setTextFormat(Qt::PlainText);
    m_savedList = new QListWidget(this);
    m_savedList->setObjectName(QString::number(IDC_ROLLLOG_SAVED_LIST));
    m_savedList->setAccessibleName(ToQt(_("Saved rolls")));
    m_savedList->installEventFilter(this);
    // A label takes no focus itself, so its shortcut letter moves to the list through the buddy.
    label->setBuddy(m_savedList);
    auto* nameLabel = new QLabel(ToQt(_("Na&me:")), this);
    nameLabel->setObjectName(QString::number(IDC_ROLLLOG_SAVED_NAME_LABEL));
    nameLabel->setTextFormat(Qt::PlainText);
    m_savedName = new QLineEdit(this);
    m_savedName->setObjectName(QString::number(IDC_ROLLLOG_SAVED_NAME));
    m_savedName->setAccessibleName(ToQt(_("Name of the saved roll")));
    // This only limits the typing; SavedNameOk still checks the name when it is used.
    m_savedName->setMaxLength(static_cast<int>(kMaxSavedRollName));
    m_savedName->setPlaceholderText(QStringLiteral("attack"));
    nameLabel->setBuddy(m_savedName);

    auto* buttons = new QHBoxLayout;
    auto* moves = new QHBoxLayout;
    // The index ties kSavedButtons to m_savedButtons, and the connections below and
    // UpdateSavedButtons use the same numbers, so a new order has to be made in all of them.
    // Buttons 0 to 2 go to the first row, 3 to 5 to the second.
    for (std::size_t i = 0; i < std::size(kSavedButtons); ++i) {
        auto* b = new QPushButton(ToQt(Tr(kSavedButtons[i].text)), this);
        b->setObjectName(QString::number(kSavedButtons[i].id));
        b->setAccessibleName(ToQt(Tr(kSavedButtons[i].accessible)));
        // In a dialog, Enter in a field also presses an auto-default button; in the name field
        // Enter already saves through returnPressed.
        b->setAutoDefault(false);
        m_savedButtons[i] = b;
        (i < 3 ? buttons : moves)->addWidget(b);
    }
    connect(m_savedButtons[0], &QPushButton::clicked, this, &CRollLogDlg::OnSavedAdd);
    connect(m_savedButtons[1], &QPushButton::clicked, this, &CRollLogDlg::OnSavedRename);
    connect(m_savedButtons[2], &QPushButton::clicked, this, &CRollLogDlg::OnSavedDelete);
    connect(m_savedButtons[3], &QPushButton::clicked, this, [this] { OnSavedMove(-1); });
    connect(m_savedButtons[4], &QPushButton::clicked, this, [this] { OnSavedMove(1); });
    connect(m_savedButtons[5], &QPushButton::clicked, this, &CRollLogDlg::OnSavedRoll);
    connect(m_savedList, &QListWidget::itemActivated, this, [this] { OnSavedRoll(); });
    // Copies the chosen name to the field, so that a rename starts from it. The row is -1 when
    // nothing is current, and the field then keeps its text.
    connect(m_savedList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < m_saved.size())
            m_savedName->setText(ToQt(m_saved[static_cast<std::size_t>(row)].name));
        UpdateSavedButtons();
    });
    connect(m_savedName, &QLineEdit::textChanged, this, [this] { UpdateSavedButtons(); });
    connect(m_savedName, &QLineEdit::returnPressed, this, &CRollLogDlg::OnSavedAdd);

    auto* name = new QHBoxLayout;
    name->addWidget(nameLabel);
    name->addWidget(m_savedName, 1);
    auto* column = new QVBoxLayout;
    column->addWidget(label);
    column->addWidget(m_savedList, 1);
    column->addLayout(name);
    column->addLayout(buttons);
    column->addLayout(moves);
    return column;
}

// Replaces m_saved with what the settings hold and selects the first roll, or none (-1) when there
// are none.
void CRollLogDlg::LoadSaved() {
    m_saved = LoadSavedRolls(Profile());
    FillSaved(m_saved.empty() ? -1 : 0);
}

// A failed write is only reported: m_saved keeps the change, and the next store passes the whole
// list again.
void CRollLogDlg::StoreSaved() {
    if (!StoreSavedRolls(Profile(), m_saved))
        AfxMessageBox(this, {_("The saved rolls could not be kept in the settings."), _("Roll Log"),
                             BoxIcon::Exclamation, BoxButtons::Ok});
}

// Rebuilds the rows from m_saved. A `current` of -1 or past the end selects nothing and leaves the
// name field as it was.
void CRollLogDlg::FillSaved(int current) {
    // Without the block, clear() could report rows of the old list against the changed m_saved and
    // overwrite the name field. The name and the buttons are therefore set by hand below.
    const QSignalBlocker block(m_savedList);
    m_savedList->clear();
    for (const SavedRoll& roll : m_saved) {
        // Given the list as parent, the item appends itself and is deleted by the list's clear().
        auto* item = new QListWidgetItem(SavedRow(roll), m_savedList);
        item->setToolTip(PlainToolTip(SavedRow(roll)));
    }
    if (current >= 0 && current < m_savedList->count()) {
        m_savedList->setCurrentRow(current);
        m_savedName->setText(ToQt(m_saved[static_cast<std::size_t>(current)].name));
    }
    UpdateSavedButtons();
}

// Up needs a row above and Down one below: with 3 rolls and row 2 chosen, Up is on and Down is
// off, since 2 + 1 is not below 3.
void CRollLogDlg::UpdateSavedButtons() {
    const int row = m_savedList->currentRow();
    const bool chosen = row >= 0 && row < static_cast<int>(m_saved.size());
    // Trimmed as in OnSavedAdd and OnSavedRename, so a name of spaces alone counts as none.
    const bool named = !m_savedName->text().trimmed().isEmpty();
    m_savedButtons[0]->setEnabled(named);
    m_savedButtons[1]->setEnabled(chosen && named);
    m_savedButtons[2]->setEnabled(chosen);
    m_savedButtons[3]->setEnabled(chosen && row > 0);
    m_savedButtons[4]->setEnabled(chosen && row + 1 < static_cast<int>(m_saved.size()));
    m_savedButtons[5]->setEnabled(chosen);
}

SavedRollLookup CRollLogDlg::Lookup() const { return SavedRollsLookup(m_saved); }

// Shows the first problem found: the form of the name, then a duplicate, then the count. `renamed`
// is the entry of m_saved being renamed, null for a new roll; it may match itself, and the count
// is not checked for it, since a rename adds nothing.
bool CRollLogDlg::SavedNameOk(const std::string& name, const SavedRoll* renamed) {
    std::string problem;
    if (!IsSavedRollName(name))
        problem = Fill(_("\"%1\" cannot name a saved roll: use 1 to %2 letters, digits or _."),
                       {name, std::to_string(kMaxSavedRollName)});
    else if (const SavedRoll* same = FindSavedRoll(m_saved, name); same && same != renamed)
        problem = Fill(_("A saved roll is named %1 already."), {"@" + same->name});
    else if (!renamed && m_saved.size() >= static_cast<std::size_t>(kMaxSavedRolls))
        problem = Fill(_("At most %1 rolls can be saved."), {std::to_string(kMaxSavedRolls)});
    if (problem.empty()) return true;
    AfxMessageBox(this, {problem, _("Roll Log"), BoxIcon::Exclamation, BoxButtons::Ok});
    m_savedName->setFocus(Qt::OtherFocusReason);
    return false;
}

void CRollLogDlg::OnSavedAdd() {
    const std::string name = FromQt(m_savedName->text().trimmed());
    std::string text = FromQt(m_expression->text().trimmed());
    // With an empty line, the last expression rolled.
    if (text.empty() && !m_history.empty()) text = m_history.back();
    if (text.empty()) {
        AfxMessageBox(this, {_("Type the expression to save in the expression line first."),
                             _("Roll Log"), BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    if (!SavedNameOk(name, nullptr)) return;
    // Only what reads is saved: the error is shown as for a roll.
    DiceParseError error;
    // The lookup lets the expression refer to rolls saved before; the new one is not in m_saved
    // yet.
    if (!ParseDice(text, error, Lookup())) {
        // The text may come from the history or have lost spaces. The line has to hold exactly
        // what was parsed, since error.position counts in that text and MarkError counts in the
        // line.
        m_expression->setText(ToQt(text));
        ShowError(text, DiceErrorLine(text, error), error.position);
        return;
    }
    m_saved.push_back({name, text});
    StoreSaved();
    FillSaved(static_cast<int>(m_saved.size()) - 1);
}

// Only the name changes: the expression, the place in the list and the texts of the other rolls
// stay.
void CRollLogDlg::OnSavedRename() {
    const int row = m_savedList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_saved.size())) return;
    SavedRoll& roll = m_saved[static_cast<std::size_t>(row)];
    const std::string name = FromQt(m_savedName->text().trimmed());
    // An unchanged name ends here, with no message and no write. The entry's address tells
    // SavedNameOk which match to allow.
    if (name == roll.name || !SavedNameOk(name, &roll)) return;
    roll.name = name;
    StoreSaved();
    FillSaved(row);
}

void CRollLogDlg::OnSavedDelete() {
    const int row = m_savedList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_saved.size())) return;
    const SavedRoll& roll = m_saved[static_cast<std::size_t>(row)];
    if (AfxMessageBox(
            this, {Fill(_("Delete the saved roll %1 (%2)?"), {"@" + roll.name, roll.expression}),
                   _("Roll Log"), BoxIcon::Question, BoxButtons::YesNo}) != IDYES)
        return;
    m_saved.erase(m_saved.begin() + row);
    StoreSaved();
    // The roll that moves up into the gap is selected, or the new last one: deleting row 2 of 3
    // gives min(2, 1) = 1, and deleting the only roll gives -1, no selection.
    FillSaved(std::min(row, static_cast<int>(m_saved.size()) - 1));
}

// `step` is -1 for up and 1 for down; a move past either end does nothing. The moved roll stays
// selected, so the button can be pressed again.
void CRollLogDlg::OnSavedMove(int step) {
    const int row = m_savedList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(m_saved.size())) return;
    std::swap(m_saved[static_cast<std::size_t>(row)], m_saved[static_cast<std::size_t>(to)]);
    StoreSaved();
    FillSaved(to);
}

// Passes on the name with its @, not the stored expression.
void CRollLogDlg::OnSavedRoll() {
    const int row = m_savedList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_saved.size())) return;
    Roll("@" + m_saved[static_cast<std::size_t>(row)].name);
}

// Sets the texts again after a change of language. The rows hold the user's own names and
// expressions, so they are not refilled.
void CRollLogDlg::RetranslateSaved() {
    if (auto* label = findChild<QLabel*>(QString::number(IDC_ROLLLOG_SAVED_LABEL)))
        label->setText(ToQt(_("Sa&ved:")));
    if (auto* label = findChild<QLabel*>(QString::number(IDC_ROLLLOG_SAVED_NAME_LABEL)))
        label->setText(ToQt(_("Na&me:")));
    m_savedList->setAccessibleName(ToQt(_("Saved rolls")));
    m_savedName->setAccessibleName(ToQt(_("Name of the saved roll")));
    for (std::size_t i = 0; i < std::size(kSavedButtons); ++i) {
        m_savedButtons[i]->setText(ToQt(Tr(kSavedButtons[i].text)));
        m_savedButtons[i]->setAccessibleName(ToQt(Tr(kSavedButtons[i].accessible)));
    }
    m_chart->setText(ToQt(_("C&hart\u2026")));
    m_chart->setAccessibleName(ToQt(_("Chart of the expression")));
    // The sentence is built again from the path that ShowExported kept.
    if (!m_exportedPath.empty()) ShowExported(m_exportedPath);
}

// `position` counts bytes from 1, and 0 is taken as 1. For "2d6+foo" and position 5, from is 4 and
// to is 7, so foo is underlined with the caret before it.
void CRollLogDlg::MarkError(std::size_t position) {
    const std::string text = FromQt(m_expression->text());
    // The characters from the fault to the end of its word, or the last
    // one when the text ended too soon; counted as the line counts them.
    std::size_t from = std::min(position > 0 ? position - 1 : 0, text.size());
    // The caret stands at the fault, past the end for a text that ended too soon.
    const int caret = static_cast<int>(ToQt(std::string_view(text).substr(0, from)).size());
    // For "2d6+" and position 5 the caret stays at 4, worked out above, while the mark steps back
    // to the + at 3.
    if (from == text.size() && from > 0) --from;
    std::size_t to = from + 1;
    // Bytes from 0x80 up belong to UTF-8 characters of several bytes; counting them as word keeps
    // such a character from being cut.
    const auto word = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    if (from < text.size() && word(text[from]))
        while (to < text.size() && word(text[to])) ++to;
    // In an empty line from is 0 and to would be 1; cut to 0, the mark gets no length.
    to = std::min(to, text.size());
    // The line counts UTF-16 units, not bytes, so the pieces are converted and then measured: é is
    // two bytes but one unit.
    const int start = static_cast<int>(ToQt(std::string_view(text).substr(0, from)).size());
    const int length =
        static_cast<int>(ToQt(std::string_view(text).substr(from, to - from)).size());
    // Has to come before the mark is built, because its start is relative to the cursor: start 3
    // with the caret at 4 gives -1.
    m_expression->setCursorPosition(caret);
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(Qt::red);
    format.setForeground(Qt::red);
    // The line draws formats an input method gives it, relative to the cursor.
    const QList<QInputMethodEvent::Attribute> marks{QInputMethodEvent::Attribute(
        QInputMethodEvent::TextFormat, start - m_expression->cursorPosition(), length, format)};
    // The event carries no text to insert, only the format, so the expression itself stays as
    // typed.
    QInputMethodEvent event(QString(), marks);
    QCoreApplication::sendEvent(m_expression, &event);
    m_errorMark = {start, length};
}

// A length of 0 means that nothing is marked, and no event is sent. An event without attributes
// takes the drawn format away.
void CRollLogDlg::ClearErrorMark() {
    if (m_errorMark.second == 0) return;
    m_errorMark = {0, 0};
    QInputMethodEvent event(QString(), {});
    QCoreApplication::sendEvent(m_expression, &event);
}

void CRollLogDlg::ShowExported(const std::string& path) {
    m_exportedPath = path;
    m_exported->setText(ToQt(Fill(_("Exported to %1"), {path})));
    m_exported->show();
}

// One chart window is reused while m_chartDlg is set; otherwise a new one is made as a child of
// this dialog, which destroys it with itself.
void CRollLogDlg::OnChart() {
    const std::string text = FromQt(m_expression->text().trimmed());
    if (m_chartDlg) {
        // The saved rolls may have changed since it opened.
        m_chartDlg->SetLookup(Lookup());
        // An empty line leaves the chart's expressions alone. Second() is handed back so that the
        // second expression stays when the first changes.
        if (!text.empty()) m_chartDlg->ShowExpressions(text, m_chartDlg->Second());
        m_chartDlg->showNormal();
        m_chartDlg->raise();
        m_chartDlg->activateWindow();
        return;
    }
    m_chartDlg = new CRollChartDlg(this, Lookup());
    m_chartDlg->ShowExpressions(text, std::string());
}
