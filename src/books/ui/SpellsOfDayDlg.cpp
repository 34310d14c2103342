// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SpellsOfDayDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <ctime>

#include "books/BookPaths.h"
#include "books/SpellBook.h"
#include "books/ui/DaySetNameDlg.h"
#include "books/ui/MemorizeSpellDlg.h"
#include "books/ui/SpellsOfDayTemplate.h"
#include "dice/DiceEvaluator.h"
#include "dice/DiceLanguage.h"
#include "dice/RollLogEntry.h"
#include "dice/RollLogService.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "platform/AccessibleNames.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// The roll log's source of what the day casts.
constexpr const char* kSourceDay = "day";

// Holds the one window that Open reuses. A QPointer turns null by itself when the dialog is
// deleted, so no dangling pointer is followed.
QPointer<CSpellsOfDayDlg>& OpenWindow() {
    static QPointer<CSpellsOfDayDlg> window;
    return window;
}

// The caption is translated at each call, so a box shown after a change of language follows it.
Prompt Box(std::string text, BoxIcon icon = BoxIcon::None, BoxButtons buttons = BoxButtons::Ok) {
    Prompt p;
    p.text = std::move(text);
    p.caption = _("Spells of the Day");
    p.icon = icon;
    p.buttons = buttons;
    return p;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Reads slot counts for spell levels 1, 2, 3 and so on: "4 2 1" gives {4, 2, 1}. Spaces and commas
// separate and repeated ones add nothing, so a level without slots needs a 0. Another character
// clears `ok`, though reading goes on; empty text gives an empty list with `ok` true.
std::vector<int> ParseSlots(const std::string& text, bool& ok) {
    std::vector<int> slots;
    ok = true;
    std::string item;
    // One step past the end a space is made up, which flushes a number that ends the text.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c >= '0' && c <= '9') {
            item += c;
            continue;
        }
        if (c != ' ' && c != ',') ok = false;
        // Three or more digits become 100 without conversion, so a long run of digits cannot make
        // std::stoi throw.
        if (!item.empty()) slots.push_back(item.size() > 2 ? 100 : std::stoi(item));
        item.clear();
    }
    return slots;
}

}  // namespace

// Prompter() is looked up for each prompt and not stored, so the one in place at that moment
// answers.
int CSpellsOfDayDlg::DayPrompter::MessageBox(const Prompt& prompt, BoxOwner owner) {
    return Prompter().MessageBox(prompt, owner);
}

// Brings the existing window to the front or creates one, then shows `book` unless it is empty.
// The result is null when the new dialog was destroyed during its construction.
CSpellsOfDayDlg* CSpellsOfDayDlg::Open(QWidget* parent, const std::string& book) {
    QPointer<CSpellsOfDayDlg>& open = OpenWindow();
    // A destroyed dialog may still exist as an object, so a non-null pointer alone is not enough
    // to reuse it.
    if (open && !open->IsDestroyed()) {
        if (!book.empty()) open->ShowBook(book);
        // show() would leave a minimized window minimized.
        if (open->isMinimized()) open->showNormal();
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dlg = new CSpellsOfDayDlg(parent);
    if (dlg->IsDestroyed()) return nullptr;
    open = dlg;
    if (!book.empty()) dlg->ShowBook(book);
    return dlg;
}

// Create runs inside the constructor, which is why Open can test IsDestroyed as soon as it has the
// object.
CSpellsOfDayDlg::CSpellsOfDayDlg(QWidget* parent) : CDialog(SpellsOfDayTemplate(), parent) {
    setObjectName(QString::number(IDD_SPELLS_OF_DAY));
    Create(parent);
    setWindowIcon(LoadIcon(160));
}

CSpellsOfDayDlg::~CSpellsOfDayDlg() = default;

// Puts a tab bar into the template's placeholder control and connects the controls, the shortcut
// and the file watcher to their handlers.
void CSpellsOfDayDlg::BindMessages() {
    auto* place = GetDlgItem(IDC_DAY_CASTERS);
    m_tabs = new QTabBar(place);
    m_tabs->setObjectName(QStringLiteral("casters"));
    // A page per caster: read out as the caster it shows.
    m_tabs->setAccessibleName(ToQt(_("Caster")));
    // The frame that holds the pages reads as they do.
    GetDlgItem(IDC_DAY_CASTERS)->setAccessibleName(m_tabs->accessibleName());
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { Refresh(); });
    // `activated` fires only for a choice by the user. Code that sets the selection itself, as
    // ShowBook does, must call OnSelectBook afterwards.
    connect(Combo(IDC_DAY_BOOK).widget(), &QComboBox::activated, this,
            &CSpellsOfDayDlg::OnSelectBook);
    auto* spells = Item<QListWidget>(IDC_DAY_SPELLS);
    connect(spells, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(spells, &QListWidget::itemDoubleClicked, this, [this] { OnCast(); });
    // Lets eventFilter see Enter and Delete before the list handles them.
    spells->installEventFilter(this);
    OnClicked(IDC_DAY_MEMORIZE, &CSpellsOfDayDlg::OnMemorize);
    OnClicked(IDC_DAY_CAST, &CSpellsOfDayDlg::OnCast);
    OnClicked(IDC_DAY_FORGET, &CSpellsOfDayDlg::OnForget);
    OnClicked(IDC_DAY_REST, &CSpellsOfDayDlg::OnRest);
    OnClicked(IDC_DAY_APPLY, &CSpellsOfDayDlg::OnApply);
    OnClicked(IDC_DAY_SETS, &CSpellsOfDayDlg::OnSets);
    auto* rest = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rest, &QShortcut::activated, this, &CSpellsOfDayDlg::OnRest);
    // Each notification restarts the timer, so a burst of file events leads to one check, 150 ms
    // after the last of them.
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &CSpellsOfDayDlg::OnDayFilesChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
}

bool CSpellsOfDayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox levels = Combo(IDC_DAY_SLOT_LEVEL);
    // Levels are added from 1 upwards, so an entry's index is its level minus 1; OnCast and
    // UpdateButtons count on that.
    for (int l = 1; l <= kMaxSpellLevel; ++l) levels.AddString(std::to_string(l));
    FillBooks();
    if (Combo(IDC_DAY_BOOK).GetCount() > 0) {
        Combo(IDC_DAY_BOOK).SetCurSel(0);
        OnSelectBook(0);
    } else {
        // Without a book there is nothing to select, but the fields must still be emptied and the
        // buttons disabled.
        Refresh();
    }
    return true;
}

// The old entries are cleared first, so that ShowBook can call this again without doubling the
// list.
void CSpellsOfDayDlg::FillBooks() {
    CComboBox books = Combo(IDC_DAY_BOOK);
    books.ResetContent();
    for (const std::string& b : CSpellBook::ListBooks()) books.AddString(b);
}

void CSpellsOfDayDlg::ShowBook(const std::string& book) {
    CComboBox books = Combo(IDC_DAY_BOOK);
    int index = books.FindStringExact(book);
    // A book made since the list was filled is missing from it, so the list is read once more
    // before giving up.
    if (index < 0) {
        FillBooks();
        index = books.FindStringExact(book);
    }
    if (index < 0) return;
    books.SetCurSel(index);
    OnSelectBook(index);
}

// Replaces the open day with that of the book at `index`, then rebuilds the caster tabs and moves
// the file watches to it.
void CSpellsOfDayDlg::OnSelectBook(int index) {
    // Changes that Commit could not save live only in this object, which is about to be replaced,
    // so saving is tried again.
    if (m_day && m_day->Modified()) m_day->Save();
    const std::string name = Combo(IDC_DAY_BOOK).GetLBText(index);
    m_day = std::make_unique<CBookDay>(m_prompter);
    // A null m_day is how the other methods know that no book is open.
    if (m_day->Open(name) == DayOpen::NoBook) m_day.reset();
    FillPages();
    WatchDay();
}

// Makes one tab per caster in the order of Casters(), which CurrentCaster relies on to turn a tab
// index back into a name.
void CSpellsOfDayDlg::FillPages() {
    // Removing and adding tabs would emit currentChanged along the way and refresh from a
    // half-filled bar; one Refresh at the end replaces that.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    if (m_day)
        for (const std::string& c : m_day->Day().Casters()) m_tabs->addTab(ToQt(c));
    m_tabs->setCurrentIndex(m_tabs->count() > 0 ? 0 : -1);
    Refresh();
}

// Empty when no book is open, no tab is selected or the tab's index lies past the day's casters. A
// name that is not empty therefore implies that m_day is set.
std::string CSpellsOfDayDlg::CurrentCaster() const {
    if (!m_day || m_tabs->currentIndex() < 0) return {};
    const std::vector<std::string> casters = m_day->Day().Casters();
    const auto i = static_cast<std::size_t>(m_tabs->currentIndex());
    return i < casters.size() ? casters[i] : std::string();
}

bool CSpellsOfDayDlg::Prepared() const {
    return m_day && m_day->Day().Mode(CurrentCaster()) == DayMode::Prepared;
}

// Rebuilds everything shown for the current caster from the day. Text typed into the fields but
// not applied is overwritten.
void CSpellsOfDayDlg::Refresh() {
    const std::string caster = CurrentCaster();
    // Null also for a caster the day holds no entry for; such a caster is shown with level 1 and
    // ability 0.
    const DayCaster* c = m_day && !caster.empty() ? m_day->Day().FindCaster(caster) : nullptr;
    SetWindowText(GetDlgItem(IDC_DAY_LEVEL),
                  caster.empty() ? "" : std::to_string(c ? c->level : 1));
    SetWindowText(GetDlgItem(IDC_DAY_ABILITY),
                  caster.empty() ? "" : std::to_string(c ? c->ability : 0));
    SetWindowText(GetDlgItem(IDC_DAY_SCHOOL), c ? c->school : "");
    // Joined with spaces, the form ParseSlots reads back: {4, 2, 1} becomes "4 2 1".
    std::string hand;
    if (c)
        for (int n : c->handSlots) hand += (hand.empty() ? "" : " ") + std::to_string(n);
    SetWindowText(GetDlgItem(IDC_DAY_HAND_SLOTS), hand);

    CListBox slots = List(IDC_DAY_SLOTS);
    slots.ResetContent();
    if (!caster.empty())
        for (const LevelSlots& s : m_day->Day().Slots(caster)) {
            // School slots are shown apart from the others: 3 and 1 give "3+1", not 4.
            const std::string total =
                s.school > 0 ? Fill(_("%1+%2"), {std::to_string(s.total), std::to_string(s.school)})
                             : std::to_string(s.total);
            slots.AddString(Fill(_("Level %1: %2 / %3"),
                                 {std::to_string(s.spellLevel), std::to_string(s.used), total}));
        }

    auto* list = Item<QListWidget>(IDC_DAY_SPELLS);
    // Remembered by position, since clearing the list loses the selection.
    const int keep = list->currentRow();
    list->clear();
    // m_rows runs parallel to the list: entry i describes list row i, and SelectedRow depends on
    // it.
    m_rows.clear();
    if (c && Prepared()) {
        for (const DayPrepared& p : c->prepared) m_rows.push_back({{}, p.level, p.spell, false});
    } else if (c) {
        // Memorized copies carry an id, which tells two copies of the same spell apart. Prepared
        // spells have none and are never shown as cast.
        for (const DayCopy& m : c->memorized) m_rows.push_back({m.id, m.level, m.spell, m.cast});
    }
    for (const Row& r : m_rows) {
        // Data from the book: plain text.
        auto* item = new QListWidgetItem(ToQt(r.spell + "  (" + r.level + ")"), list);
        if (r.cast) {
            QFont f = item->font();
            f.setStrikeOut(true);
            item->setFont(f);
            item->setForeground(list->palette().color(QPalette::Disabled, QPalette::Text));
            // The strike-out is only visual, so assistive technology gets the same fact as text.
            item->setData(Qt::AccessibleDescriptionRole, ToQt(_("cast")));
        }
    }
    // With no rows the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. Otherwise, if the last of five rows is gone, 4 is clamped to 3, the new last row.
    if (!m_rows.empty())
        list->setCurrentRow(std::clamp(keep, 0, static_cast<int>(m_rows.size()) - 1));
    // Called directly because currentRowChanged is not emitted when the row number stays the same.
    UpdateButtons();
}

// The pointer leads into m_rows and is valid only until the next Refresh; null when nothing is
// selected.
const CSpellsOfDayDlg::Row* CSpellsOfDayDlg::SelectedRow() const {
    const int row = List(IDC_DAY_SPELLS).GetCurSel();
    return row >= 0 && static_cast<std::size_t>(row) < m_rows.size()
               ? &m_rows[static_cast<std::size_t>(row)]
               : nullptr;
}

// Derives what is enabled from the caster, the selected row and the caster's mode. It has to run
// after a change to any of these.
void CSpellsOfDayDlg::UpdateButtons() {
    const bool caster = !CurrentCaster().empty();
    const Row* row = SelectedRow();
    for (int id : {IDC_DAY_LEVEL, IDC_DAY_ABILITY, IDC_DAY_SCHOOL, IDC_DAY_APPLY, IDC_DAY_MEMORIZE,
                   IDC_DAY_REST, IDC_DAY_SETS})
        EnableWindow(GetDlgItem(id), caster);
    // Slots are typed by hand only for a caster the slot table lacks.
    EnableWindow(GetDlgItem(IDC_DAY_HAND_SLOTS), caster && !m_day->Day().HasTable(CurrentCaster()));
    EnableWindow(GetDlgItem(IDC_DAY_CAST), row && !row->cast);
    EnableWindow(GetDlgItem(IDC_DAY_FORGET), row != nullptr);
    EnableWindow(GetDlgItem(IDC_DAY_SLOT_LEVEL), caster && Prepared());
    // Raises the slot level to the spell's own when it is lower or unset: for a level 3 spell,
    // index 0 becomes 2. A higher slot chosen by the user is kept.
    if (Prepared() && row && Combo(IDC_DAY_SLOT_LEVEL).GetCurSel() < SpellLevelOf(row->level) - 1)
        Combo(IDC_DAY_SLOT_LEVEL).SetCurSel(SpellLevelOf(row->level) - 1);
}

// Changes to the day report back as a string, empty for success and otherwise the reason, which is
// shown here. Callers go on to Commit only when this returns true.
bool CSpellsOfDayDlg::Accepted(const std::string& why) {
    if (why.empty()) return true;
    AfxMessageBox(this, Box(why, BoxIcon::Exclamation));
    return false;
}

// Ends each change to the day: marks it, saves it and redraws. The redraw happens even when saving
// fails, as the change still holds in memory. It rebuilds m_rows, so Row pointers must not be used
// afterwards.
void CSpellsOfDayDlg::Commit() {
    // Marked before saving, because OnSelectBook and OnDestroy save only a day that is modified.
    m_day->SetModified();
    if (!m_day->Save()) {
        const std::string book = m_day->BookName();
        AfxMessageBox(this,
                      Box(Fill(_("The day of %1 could not be saved to %2: %3.\nIts changes "
                                 "are kept until it is saved."),
                               {Quoted(book), Quoted(CBookDay::DayPath(book)), m_day->SaveError()}),
                          BoxIcon::Stop));
    }
    Refresh();
}

void CSpellsOfDayDlg::OnApply() {
    const std::string caster = CurrentCaster();
    if (caster.empty()) return;
    int level = 0, ability = 0;
    std::string school, hand;
    // Text that does not start with a number reads as 0 and is passed to SetCaster like any other
    // value.
    level = std::atoi(GetWindowText(GetDlgItem(IDC_DAY_LEVEL)).c_str());
    ability = std::atoi(GetWindowText(GetDlgItem(IDC_DAY_ABILITY)).c_str());
    school = GetWindowText(GetDlgItem(IDC_DAY_SCHOOL));
    hand = GetWindowText(GetDlgItem(IDC_DAY_HAND_SLOTS));
    bool ok = true;
    // For a caster with a slot table the hand field is not read at all, and `ok` stays true.
    const std::vector<int> slots =
        m_day->Day().HasTable(caster) ? std::vector<int>{} : ParseSlots(hand, ok);
    if (!ok) {
        Accepted(
            _("The slots by hand are numbers of slots of spell levels 1, 2, 3 ..., such as "
              "\"4 2 1\"."));
        return;
    }
    if (Accepted(m_day->Day().SetCaster(caster, level, ability, school, slots))) Commit();
}

// Offers the spells the caster can still take and hands the pick to Prepare or Memorize, depending
// on the caster's mode.
void CSpellsOfDayDlg::OnMemorize() {
    const std::string caster = CurrentCaster();
    if (caster.empty()) return;
    // Done before anything is read from the day, so the choices reflect changes made to its files
    // meanwhile.
    m_day->ReloadIfChanged();
    CSpellDay& day = m_day->Day();
    const bool prepared = Prepared();
    std::vector<DaySetSpell> choices;
    for (const LevelSlots& s : day.Slots(caster)) {
        // A memorized copy takes up a slot, so full levels are left out: with 3+1 slots, a level
        // is full at 4 used. Preparing is not limited this way.
        if (!prepared && s.used >= s.total + s.school) continue;
        for (const DaySetSpell& spell : day.BookSpells(caster, s.spellLevel)) {
            // A spell counts as prepared already only when both its level and its name match.
            const DayCaster* c = day.FindCaster(caster);
            if (prepared && c &&
                std::any_of(c->prepared.begin(), c->prepared.end(), [&](const DayPrepared& p) {
                    return p.level == spell.level && p.spell == spell.spell;
                }))
                continue;
            choices.push_back(spell);
        }
    }
    if (choices.empty()) {
        AfxMessageBox(this, Box(prepared ? _("Every spell of the book this caster can cast is "
                                             "prepared already.")
                                         : _("Every slot of this caster is full."),
                                BoxIcon::Information));
        return;
    }
    // The texts are in the order of `choices`, so the index the dialog returns fits both.
    std::vector<std::string> texts;
    for (const DaySetSpell& s : choices) texts.push_back(s.spell + "  (" + s.level + ")");
    CMemorizeSpellDlg dlg(texts, !prepared, this);
    if (dlg.DoModal() != kDialogOk || dlg.m_nSpell < 0) return;
    const DaySetSpell& chosen = choices[static_cast<std::size_t>(dlg.m_nSpell)];
    // The number of copies matters only for memorizing; a prepared spell is listed once.
    const std::string why = prepared
                                ? day.Prepare(caster, chosen.level, chosen.spell)
                                : day.Memorize(caster, chosen.level, chosen.spell, dlg.m_nCopies);
    if (Accepted(why)) Commit();
}

// Also reached by double click and by Enter, where no disabled button stands in the way, so the
// selection is checked again.
void CSpellsOfDayDlg::OnCast() {
    const Row* selected = SelectedRow();
    if (!selected || selected->cast) return;
    // A copy, because Commit rebuilds m_rows and LogCast still needs the row after that.
    const Row row = *selected;
    const std::string caster = CurrentCaster();
    CSpellDay& day = m_day->Day();
    // The combo's index 0 is level 1. A memorized copy is cast by its id and needs no slot level.
    const int slot = Prepared() ? Combo(IDC_DAY_SLOT_LEVEL).GetCurSel() + 1 : 0;
    const std::string why = Prepared() ? day.CastPrepared(caster, row.level, row.spell, slot)
                                       : day.Cast(caster, row.id);
    if (!Accepted(why)) return;
    Commit();
    LogCast(row);
}

// Logs the cast, then offers the dice found in the spell's description in a menu and logs the roll
// if one is picked.
void CSpellsOfDayDlg::LogCast(const Row& row) {
    RollLogEntry cast;
    cast.time = IsoLocalTime(std::time(nullptr));
    cast.source = kSourceDay;
    cast.text = "cast " + row.spell;
    cast.name = row.spell;
    LogRoll(cast);
    SetPlainText(Item<QLabel>(IDC_DAY_STATUS), ToQt(Fill(_("Cast: %1"), {row.spell})));

    // The dice of the description, offered as the Spell View's links are.
    const std::optional<SpellRecord> spell =
        ReadBookSpell(m_day->Book(), CurrentCaster(), row.level, row.spell);
    // A spell that cannot be read gives empty text, hence no dice and no menu; the cast itself is
    // logged by then.
    const std::string text = spell ? spell->description : std::string();
    std::vector<QString> dice;
    for (const DiceSpan& span : FindDiceInText(text)) {
        const QString d = ToQt(text.substr(span.start, span.length));
        // Dice written several times in the description are offered once, in the order they first
        // appear.
        if (std::find(dice.begin(), dice.end(), d) == dice.end()) dice.push_back(d);
    }
    if (dice.empty()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("dice"));
    for (const QString& d : dice)
        menu.addAction(PlainMenuText(ToQt(Fill(_("Roll %1"), {FromQt(d)}))))->setData(d);
    menu.addSeparator();
    menu.addAction(ToQt(_("Do&n't roll")));
    QWidget* button = GetDlgItem(IDC_DAY_CAST);
    // Stays null when the menu is closed without a pick.
    const QAction* chosen = nullptr;
    connect(&menu, &QMenu::triggered, this, [&chosen](QAction* a) { chosen = a; });
    menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    // Only the dice actions carry data, so an action without it is the one that declines to roll.
    if (!chosen || !chosen->data().isValid()) return;
    // Seeds only when that has not been done yet, so the running sequence is not restarted.
    if (!RandomSeeded()) SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    std::string error;
    const std::optional<DiceResult> result =
        RollDiceText(FromQt(chosen->data().toString()), Random(), error);
    QLabel* status = Item<QLabel>(IDC_DAY_STATUS);
    // Dice that cannot be rolled show their error in the status line, and no roll is logged.
    if (!result) {
        SetPlainText(status, ToQt(error));
        return;
    }
    LogRoll(MakeRollLogEntry(kSourceDay, *result, row.spell));
    const QString shown = ToQt(FormatRollResult(*result));
    SetPlainText(status, shown);
    AnnounceValue(status, shown);
}

// A prepared spell is removed by level and name, a memorized one by id, so that other copies of it
// stay.
void CSpellsOfDayDlg::OnForget() {
    const Row* row = SelectedRow();
    if (!row) return;
    const std::string caster = CurrentCaster();
    const std::string why = Prepared() ? m_day->Day().Unprepare(caster, row->level, row->spell)
                                       : m_day->Day().Forget(caster, row->id);
    if (Accepted(why)) Commit();
}

void CSpellsOfDayDlg::OnRest() {
    // Ctrl+R works without the button, so the conditions that disable the button are checked here
    // too.
    if (!m_day || CurrentCaster().empty()) return;
    if (AfxMessageBox(this, Box(_("Rest for the night? Every spell of the day is ready again and "
                                  "every slot back."),
                                BoxIcon::Question, BoxButtons::YesNo)) != IDYES)
        return;
    m_day->Day().Rest();
    Commit();
}

// Builds the menu of sets anew each time from the day's current names and acts once it has closed.
void CSpellsOfDayDlg::OnSets() {
    if (!m_day) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("sets"));
    QAction* save = menu.addAction(ToQt(_("&Save\u2026")));
    save->setObjectName(QString::number(ID_DAY_SET_SAVE));
    QMenu* load = menu.addMenu(ToQt(_("&Load")));
    load->menuAction()->setObjectName(QString::number(ID_DAY_SET_LOAD));
    QMenu* remove = menu.addMenu(ToQt(_("&Delete")));
    remove->menuAction()->setObjectName(QString::number(ID_DAY_SET_DELETE));
    const std::vector<std::string> names = m_day->Day().SetNames();
    // Each action keeps the set's name as data, so it need not be read back from a label prepared
    // for display.
    for (const std::string& n : names) {
        load->addAction(PlainMenuText(ToQt(n)))->setData(ToQt(n));
        remove->addAction(PlainMenuText(ToQt(n)))->setData(ToQt(n));
    }
    load->setEnabled(!names.empty());
    remove->setEnabled(!names.empty());
    QWidget* button = GetDlgItem(IDC_DAY_SETS);
    // What was picked, and from which of the menus: a submenu's pick may
    // reach the top menu too.
    QAction* chosen = nullptr;
    const QMenu* from = nullptr;
    for (QMenu* m : {&menu, load, remove})
        connect(m, &QMenu::triggered, this, [&chosen, &from, m, top = &menu](QAction* a) {
            // Whichever signal comes first, the submenu wins: the top menu does not overwrite a
            // pick, while a submenu overwrites the top menu's. `from` then tells Load from Delete,
            // whose actions carry the same names.
            if (chosen && m == top) return;
            chosen = a;
            from = m;
        });
    menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    if (!chosen) return;
    // Save has no name attached, so it is handled before the data is read.
    if (chosen == save) return SaveSet();
    const std::string name = FromQt(chosen->data().toString());
    if (from == load)
        LoadSet(name);
    else if (from == remove)
        DeleteSet(name);
}

void CSpellsOfDayDlg::SaveSet() {
    CDaySetNameDlg dlg(this);
    if (dlg.DoModal() != kDialogOk) return;
    const std::vector<std::string> names = m_day->Day().SetNames();
    // The question is asked only when the name is taken; a new name is saved straight away.
    if (std::find(names.begin(), names.end(), dlg.m_strName) != names.end() &&
        AfxMessageBox(this, Box(Fill(_("Replace the set %1?"), {Quoted(dlg.m_strName)}),
                                BoxIcon::Question, BoxButtons::YesNo)) != IDYES)
        return;
    if (Accepted(m_day->Day().SaveSet(dlg.m_strName))) Commit();
}

void CSpellsOfDayDlg::LoadSet(const std::string& name) {
    // LoadSet's text alone does not tell an unknown set from one loaded in part, so the names
    // known beforehand decide.
    const std::vector<std::string> before = m_day->Day().SetNames();
    const std::string why = m_day->Day().LoadSet(name);
    if (std::find(before.begin(), before.end(), name) == before.end()) {
        Accepted(why);
        return;
    }
    // Saved and redrawn before the message, so the user sees what was loaded while reading what
    // was not.
    Commit();
    // Loaded in part: said, not refused.
    if (!why.empty()) AfxMessageBox(this, Box(why, BoxIcon::Exclamation));
}

void CSpellsOfDayDlg::DeleteSet(const std::string& name) {
    if (AfxMessageBox(this, Box(Fill(_("Delete the set %1?"), {Quoted(name)}), BoxIcon::Question,
                                BoxButtons::YesNo)) != IDYES)
        return;
    if (Accepted(m_day->Day().DeleteSet(name))) Commit();
}

// Enter casts the selected spell and Delete forgets it. Returning true keeps the list from
// handling the key as well; other events go to the base class.
bool CSpellsOfDayDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched == GetDlgItem(IDC_DAY_SPELLS)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnCast();
            return true;
        }
        if (key == Qt::Key_Delete) {
            OnForget();
            return true;
        }
    }
    return CDialog::eventFilter(watched, e);
}

// Drops all watches and sets them again for the open day, so it can be called repeatedly and after
// a change of book.
void CSpellsOfDayDlg::WatchDay() {
    // Qt warns when removePaths is given an empty list.
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
    if (!m_day) return;
    // The folder tells of a day file made or renamed over, the file of one
    // written in place.
    m_watcher.addPath(ToQt(ResolveCaseTolerant(kBookFolder)));
    const std::string path = CBookDay::DayPath(m_day->BookName());
    // A day not saved yet has no file to watch. The folder's watch reports when one appears, and
    // OnDayFilesChanged then comes back here to add it.
    if (IsRegularFile(path)) m_watcher.addPath(ToQt(path));
}

// Runs after the dialog's own saves too; ReloadIfChanged decides whether there is anything to
// redraw.
void CSpellsOfDayDlg::OnDayFilesChanged() {
    if (!m_day) return;
    if (m_day->ReloadIfChanged()) Refresh();
    // Needed even without a reload, because QFileSystemWatcher stops watching a file that was
    // removed or renamed over.
    WatchDay();
}

void CSpellsOfDayDlg::Retranslate() {
    CDialog::Retranslate();
    // The tab bar does not exist until BindMessages has run.
    if (!m_tabs) return;
    m_tabs->setAccessibleName(ToQt(_("Caster")));
    // The frame that holds the pages reads as they do.
    GetDlgItem(IDC_DAY_CASTERS)->setAccessibleName(m_tabs->accessibleName());
    // The slot lines and the "cast" descriptions are translated as they are built, so they must be
    // built again.
    Refresh();
}

void CSpellsOfDayDlg::OnDestroy() {
    // With the timer stopped and the watcher disconnected, no late file event can start a reload
    // while the window closes.
    m_settle.stop();
    m_watcher.disconnect(this);
    // The last attempt to save changes that an earlier Commit could not write.
    if (m_day && m_day->Modified()) m_day->Save();
}
