// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/DiceRollerDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <atomic>
#include <ctime>

#include "dice/DiceRoll.h"
#include "dice/RollLogService.h"
#include "dice/RollerLog.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "platform/AccessibleNames.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "table/ui/TableSession.h"
#include "text/Translate.h"

// Runs the Dice Roller window, from the entered dice count and chosen die to the result list, the
// total and the roll log. Editing the count updates m_nDiceCount, and OnRoll combines it with the
// checked radio button. The rolled values sit in a buffer shared with the logging task, so it is
// reused only once that task has released it. A capital C in a result line marks a critical hit
// and decides whether the button for it is enabled. On a table that hides rolls, the list and
// total are overwritten after the roll, while the log still receives the real values.
CDiceRollerDlg::CDiceRollerDlg(QWidget* parent) : CDialog(DiceRollerTemplate(), parent) {
    setObjectName(QStringLiteral("111"));
    Create(parent);
    setWindowIcon(LoadIcon(144));
    // Comes after Create because it reads and names controls that must exist by then.
    Retranslate();
}

void CDiceRollerDlg::BindMessages() {
    OnClicked(IDC_ROLL, &CDiceRollerDlg::OnRoll);
    OnClicked(IDC_CLEAR, &CDiceRollerDlg::OnClear);
    OnClicked(IDC_CRITICAL_HIT, &CDiceRollerDlg::OnCriticalHit);
    OnClicked(IDC_EXIT, &CDiceRollerDlg::OnCancel);
    connect(Item<QLineEdit>(IDC_DICE_COUNT), &QLineEdit::textChanged, this,
            &CDiceRollerDlg::OnCountChanged);
    QListWidget* list = Item<QListWidget>(IDC_RESULTS);
    connect(list, &QListWidget::itemSelectionChanged, this, &CDiceRollerDlg::OnSelChange);
    // A double click works even while the Critical Hit button is disabled; OnCriticalHit checks
    // the line for its marker itself.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnCriticalHit(); });
}

bool CDiceRollerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetDlgItem(IDC_DICE_COUNT), "1");
    Item<QRadioButton>(IDC_RADIO_D20)->setChecked(true);
    m_nSides = 20;
    // A fresh sequence every time a Dice Roller opens.
    SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    return true;
}

void CDiceRollerDlg::OnCountChanged() {
    m_nDiceCount = DiceCountFromText(GetWindowText(GetDlgItem(IDC_DICE_COUNT)));
    EnableWindow(GetDlgItem(IDC_ROLL), m_nDiceCount != 0);
}

void CDiceRollerDlg::OnVScroll(int code, int /*id*/) {
    const ScrollCode sc = code == SB_LINEUP     ? ScrollCode::LineUp
                          : code == SB_LINEDOWN ? ScrollCode::LineDown
                                                : ScrollCode::Other;
    // Steps from the text as it stands in the field. An empty result leaves that text alone.
    if (const auto next = StepDiceCount(GetWindowText(GetDlgItem(IDC_DICE_COUNT)), sc))
        SetWindowText(GetDlgItem(IDC_DICE_COUNT), std::to_string(*next));
}

int CDiceRollerDlg::CheckedRadioIndex() const {
    for (int i = static_cast<int>(kDieKinds.size()) - 1; i >= 0; --i) {
        auto* radio = Item<QRadioButton>(kDieKinds[static_cast<std::size_t>(i)].radioId);
        if (radio && radio->isChecked()) return i;
    }
    return -1;
}

void CDiceRollerDlg::OnRoll() {
    long long total = 0;
    if (m_nDiceCount < 1) return;
    const int checked = CheckedRadioIndex();
    // Index -1, no button checked, is passed on as nullopt, so the choice of sides is then left to
    // ReadSidesFromRadios.
    m_nSides = ReadSidesFromRadios(checked < 0 ? std::nullopt : std::optional<int>(checked));

    CListBox list = List(IDC_RESULTS);
    QListWidget* widget = list.widget();
    // Keeps the list from repainting for every added line. Both the failure branch and the normal
    // end must switch updates on again, the former before its message box opens.
    widget->setUpdatesEnabled(false);
    list.ResetContent();
    // A use count above 1 means a logging task still holds the last roll's values. Clearing them
    // would change that entry, so this roll gets a new buffer; otherwise the old one is reused
    // with its capacity.
    if (!m_rolled || m_rolled.use_count() > 1) m_rolled = std::make_shared<std::vector<int>>();
    // The log's thread let go of the buffer before: see what it did with it.
    std::atomic_thread_fence(std::memory_order_acquire);
    std::vector<int>& values = *m_rolled;
    values.clear();
    values.reserve(static_cast<std::size_t>(m_nDiceCount));
    for (int n = 1; n <= m_nDiceCount; ++n) {
        const int value = RollDie(m_nSides, Random());
        total += value;
        values.push_back(value);
        const int result = list.AddString(FormatRollLine(n, value, m_nSides));
        if (result < 0) {
            widget->setUpdatesEnabled(true);
            // The count follows what made it into the list.
            SetWindowText(GetDlgItem(IDC_DICE_COUNT), std::to_string(n - 1));
            Prompt p;
            p.text = result == LB_ERRSPACE
                         ? _("Errore: insufficiente spazio per memorizzare la nuova stringa!")
                         : _("Errore occorso durante la creazione di una nuova voce!");
            p.caption = _("Errore: CListBox.");
            p.icon = BoxIcon::Stop;
            AfxMessageBox(this, p);
            break;
        }
    }
    widget->setUpdatesEnabled(true);
    EnableWindow(GetDlgItem(IDC_CLEAR), true);
    SetWindowText(GetDlgItem(IDC_TOTAL), std::to_string(total));
    if (TableSession().HidesRolls())
        HideBlindResult();
    else
        AnnounceValue(GetDlgItem(IDC_TOTAL), QString::number(total));
    // Every die drawn, the one whose line failed included, as the total has it;
    // written out beside the window, which 32 767 dice would otherwise slow.
    LogRollLater([sides = m_nSides, rolled = m_rolled, when = std::time(nullptr)] {
        // May run after OnRoll has returned, so it uses captures only: sides and time are copies,
        // and the shared pointer keeps the dice alive. It must not reach into the window.
        return MakeDiceRollerEntry(sides, *rolled, when);
    });
}

void CDiceRollerDlg::HideBlindResult() {
    // Blind at the table: the game master alone sees what the dice came to
    // (the Roll Log shows it once revealed).
    CListBox list = List(IDC_RESULTS);
    QListWidget* widget = list.widget();
    // Replacing the whole text also removes any C, so neither a double click nor a new selection
    // can reveal or start a critical hit.
    for (int i = 0; i < widget->count(); ++i)
        widget->item(i)->setText(ToQt(std::to_string(i + 1) + "\t\t    ?"));
    SetWindowText(GetDlgItem(IDC_TOTAL), "?");
    AnnounceValue(GetDlgItem(IDC_TOTAL), QStringLiteral("?"));
    // A critical hit is told by its die, which is not shown.
    EnableWindow(GetDlgItem(IDC_CRITICAL_HIT), false);
}

void CDiceRollerDlg::OnClear() {
    SetWindowText(GetDlgItem(IDC_DICE_COUNT), "");
    List(IDC_RESULTS).ResetContent();
    EnableWindow(GetDlgItem(IDC_CLEAR), false);
    // With the list empty nothing is selected, and OnCriticalHit then asks for a roll to be typed
    // in.
    EnableWindow(GetDlgItem(IDC_CRITICAL_HIT), true);
    // The Clear button was just disabled and cannot keep the focus, so it goes to the field needed
    // next.
    GetDlgItem(IDC_DICE_COUNT)->setFocus(Qt::OtherFocusReason);
}

void CDiceRollerDlg::OnSelChange() {
    CListBox list = List(IDC_RESULTS);
    m_nCurSel = list.GetCurSel();
    // Without a selection the button keeps its state. The search is case-sensitive, so a line
    // already resolved, with its lower-case c, disables it.
    if (m_nCurSel >= 0) {
        const bool marked = list.GetText(m_nCurSel).find('C') != std::string::npos;
        EnableWindow(GetDlgItem(IDC_CRITICAL_HIT), marked);
    }
}

// The window was opened with Create rather than DoModal, so leaving it means destroying it.
void CDiceRollerDlg::OnCancel() { DestroyWindow(); }

void CDiceRollerDlg::Retranslate() {
    // The base class goes first so that the header text split below is already in the new
    // language.
    CDialog::Retranslate();
    setWindowTitle(ToQt(_("Dice Roller")));
    // The header sets its column names apart with dashes and spaces, as
    // the list's tab stops need them; a screen reader reads the names.
    auto* header = Item<QLabel>(IDC_RESULTS_HEADER);
    if (!header) return;
    QStringList columns = header->text().split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // A header such as "A --- B" splits into "A " and " B", which are trimmed here and read as "A,
    // B". Pieces of blanks alone become empty and are removed next, as Qt treats a null and an
    // empty string as equal.
    for (QString& c : columns) c = c.simplified();
    columns.removeAll(QString());
    const QString spoken = columns.join(QStringLiteral(", "));
    header->setAccessibleName(spoken);
    if (QWidget* list = GetDlgItem(IDC_RESULTS)) list->setAccessibleDescription(spoken);
}
