// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/SpellFinderDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <ctime>
#include <map>
#include <optional>

#include "books/BookDay.h"
#include "books/BookPaths.h"
#include "books/SpellBook.h"
#include "dice/DiceEvaluator.h"
#include "dice/RollLogEntry.h"
#include "dice/RollLogService.h"
#include "files/Directory.h"
#include "files/TextFile.h"
#include "platform/AccessibleNames.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "routing/SpellMessages.h"
#include "search/ui/SpellFinderTemplate.h"
#include "spells/CasterConfigFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"
#include "table/ui/TableSession.h"
#include "text/Translate.h"

namespace {

// Answers a box without showing it.
class CQuietPrompter : public IPrompter {
  public:
    // Each box counts as answered with OK, so code that branches on the answer goes on as if the
    // user had confirmed.
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override { return IDOK; }
};

// How many spells the results list at most: more is never read at a glance,
// and a list of a hundred thousand rows would cost each keystroke dearly.
constexpr std::size_t kMaxResults = 500;
// A label gets no more of a line than this, a description no more than this.
constexpr qsizetype kMaxLineChars = 512;
constexpr qsizetype kMaxDescriptionChars = 256 * 1024;

// The one finder open.
QPointer<CSpellFinderDlg>& OpenFinder() {
    // A QPointer turns null by itself when the dialog object is deleted, so this static never
    // dangles.
    static QPointer<CSpellFinderDlg> finder;
    return finder;
}

// Makes the text of one label or list cell. The first cut, to 4 * 512 = 2048 bytes, keeps a very
// long line from being converted whole; the second holds the result to 512 UTF-16 units. Tabs,
// line breaks and other control characters become spaces, so that the text stays on one line.
QString OneLine(const std::string& bytes) {
    QString s = ToQt(std::string_view(bytes).substr(0, 4 * kMaxLineChars));
    if (s.size() > kMaxLineChars) s.truncate(kMaxLineChars);
    for (QChar& c : s)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return s;
}

// Cuts before the line breaks are converted, so the limit counts "\r\n" as two units. Just one
// final line break is dropped, to avoid an empty last line in the box: "a\r\nb\r\n" becomes
// "a\nb", while "a\n\n" keeps one break.
QString Description(const std::string& bytes) {
    QString text = ToQt(bytes);
    if (text.size() > kMaxDescriptionChars) text.truncate(kMaxDescriptionChars);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

// The object name is the id in decimal. SetTexts and ShowSpell find their widgets by it through
// findChild, so a widget they fill must be created through here.
template <typename T>
T* Named(T* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

// The field labels of the spell shown, in the order of the template's ids.
constexpr int kFieldIds[] = {IDC_FINDER_RANGE,    IDC_FINDER_COMPONENTS,
                             IDC_FINDER_DURATION, IDC_FINDER_CASTING_TIME,
                             IDC_FINDER_AREA,     IDC_FINDER_SAVING_THROW};

}  // namespace

// Keeps to one finder: a second call brings the open one to the front with its query selected, so
// that typing replaces it. `parent` and `links` are then ignored, and the finder keeps those it
// was made with.
CSpellFinderDlg* CSpellFinderDlg::Open(QWidget* parent, DescriptionLinks links) {
    if (CSpellFinderDlg* open = Current()) {
        if (open->isMinimized()) open->showNormal();
        open->show();
        open->raise();
        open->activateWindow();
        open->m_query->setFocus(Qt::OtherFocusReason);
        open->m_query->selectAll();
        return open;
    }
    auto* finder = new CSpellFinderDlg(parent, std::move(links));
    // Creation can end in DestroyWindow, when OnInitDialog cannot load the casters. Such a finder
    // is not remembered as the open one, though the caller still gets its pointer.
    if (!finder->IsDestroyed()) OpenFinder() = finder;
    return finder;
}

CSpellFinderDlg* CSpellFinderDlg::Current() {
    CSpellFinderDlg* open = OpenFinder().data();
    // The object can outlive its window, so a non-null pointer alone does not mean that the finder
    // is open.
    return open && !open->IsDestroyed() ? open : nullptr;
}

CSpellFinderDlg::CSpellFinderDlg(QWidget* parent, DescriptionLinks links)
    : CDialog(SpellFinderTemplate(), parent), m_links(std::move(links)) {
    setObjectName(QString::number(IDD_SPELL_FINDER));
    // m_links has to be set by now: BuildControls, which runs while the window is being created,
    // already uses it.
    Create(parent);
}

CSpellFinderDlg::~CSpellFinderDlg() = default;

// The order of the steps matters: the index needs the casters, Watch needs the index's folders and
// the watcher, and the filters are filled from the index into controls that must exist. When the
// casters cannot be loaded the window is destroyed before any control is made, which is why other
// methods test m_query, m_results or m_index for null.
bool CSpellFinderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // LoadCasters fills this table along with the casters; the finder itself does not use it.
    CasterSchoolTable table;
    {
        CCasterConfigFile config(Prompter());
        if (!config.LoadCasters(m_casters, table, Profile())) {
            DestroyWindow();
            return false;
        }
    }
    BuildControls();
    SetTexts();
    // The library is read the first time it is needed, now, on a few threads.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_index = std::make_unique<CSpellIndex>(m_casters);
    m_index->Build();
    QApplication::restoreOverrideCursor();
    m_watcher = new CChangeWatcher(
        [this](const CChangeWatcher::Changes& changes) { OnLibraryChanged(changes); }, this);
    Watch();
    FillFilters();
    FillBooks();
    // FillFilters and FillBooks block the signals of the boxes they fill, so the first search has
    // to be started here.
    OnQueryChanged();
    m_query->setFocus(Qt::OtherFocusReason);
    return true;
}

// Creates the widgets, lays them out, sets the tab order and connects the signals last, so that
// setting up a control runs no handler. The texts are left to SetTexts, which can run again for
// another language.
void CSpellFinderDlg::BuildControls() {
    MakeResizable(300, 200);

    // The buddy is the control that gets the focus when the user types the label's "&" letter.
    auto label = [this](int id, QWidget* buddy) {
        auto* l = Named(new QLabel(this), id);
        l->setTextFormat(Qt::PlainText);
        l->setBuddy(buddy);
        return l;
    };
    m_query = Named(new QLineEdit(this), IDC_FINDER_QUERY);
    m_query->setClearButtonEnabled(true);
    m_query->setMaxLength(1000);
    // Lets eventFilter see Down, Page Down and Enter before the line edit does.
    m_query->installEventFilter(this);
    QLabel* queryLabel = label(IDC_FINDER_QUERY_LABEL, m_query);

    m_caster = Named(new QComboBox(this), IDC_FINDER_CASTER);
    m_level = Named(new QComboBox(this), IDC_FINDER_LEVEL);
    m_school = Named(new QComboBox(this), IDC_FINDER_SCHOOL);
    m_book = Named(new QComboBox(this), IDC_FINDER_BOOK);
    m_reversible = Named(new QCheckBox(this), IDC_FINDER_REVERSIBLE);
    m_verbal = Named(new QCheckBox(this), IDC_FINDER_VERBAL);
    m_somatic = Named(new QCheckBox(this), IDC_FINDER_SOMATIC);
    m_material = Named(new QCheckBox(this), IDC_FINDER_MATERIAL);
    m_memorized = Named(new QCheckBox(this), IDC_FINDER_MEMORIZED);

    m_results = Named(new QTreeWidget(this), IDC_FINDER_RESULTS);
    m_results->setRootIsDecorated(false);
    // Spares Qt from measuring each row, which counts with up to kMaxResults rows rebuilt at each
    // keystroke.
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->setColumnCount(4);
    // Otherwise the last column would take the spare width that is meant for the name column.
    m_results->header()->setStretchLastSection(false);
    m_results->header()->setSectionResizeMode(kFinderColName, QHeaderView::Stretch);
    // The three narrow columns are as wide as a sample text in the list's own font plus some room,
    // so they follow the font size; the name column takes what is left.
    const QFontMetrics fm(m_results->font());
    m_results->setColumnWidth(kFinderColCaster,
                              fm.horizontalAdvance(QStringLiteral("Wizard")) + 40);
    m_results->setColumnWidth(kFinderColLevel,
                              fm.horizontalAdvance(QStringLiteral("3rd Level")) + 24);
    m_results->setColumnWidth(kFinderColSchool,
                              fm.horizontalAdvance(QStringLiteral("Enchantment/Charm")) + 24);
    m_results->installEventFilter(this);

    m_status = Named(new QLabel(this), IDC_FINDER_STATUS);
    m_status->setTextFormat(Qt::PlainText);

    auto* spell = new QWidget(this);
    auto* fields = new QGridLayout(spell);
    fields->setContentsMargins(0, 0, 0, 0);
    // These labels show text from the spell files. Plain text format keeps Qt from reading a "<"
    // in a file as markup, and the mouse can select the text for copying.
    auto field = [&](int id, int row, int column, int span = 1) {
        auto* l = Named(new QLabel(spell), id);
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fields->addWidget(l, row, column, 1, span);
        return l;
    };
    QLabel* title = field(IDC_FINDER_TITLE, 0, 0, 2);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    field(IDC_FINDER_SPELL_SCHOOL, 1, 0);
    field(IDC_FINDER_SPELL_REVERSIBLE, 1, 1);
    // Two fields to a row, starting at row 2: i = 0 goes to row 2, column 0; i = 3 to row 3,
    // column 1; i = 5 to row 4, column 1. The description therefore begins at row 5.
    for (int i = 0; i < 6; ++i) field(kFieldIds[i], 2 + i / 2, i % 2);
    m_description = Named(new QPlainTextEdit(spell), IDC_FINDER_DESCRIPTION);
    m_description->setReadOnly(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    fields->addWidget(m_description, 5, 0, 1, 2);
    fields->setRowStretch(5, 1);
    // With a link maker, the returned setter is the way ShowSpell fills the description, and the
    // callback rolls an expression chosen in it. Without one m_setDescription stays empty and
    // ShowSpell writes to the box directly.
    if (m_links)
        m_setDescription = m_links(m_description, [this](const QString& e, const QPoint& at) {
            OnRollDescriptionDice(e, at);
        });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_results);
    splitter->addWidget(spell);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto button = [this](int id) {
        auto* b = Named(new QPushButton(this), id);
        // An auto-default button in a QDialog can be pressed by Enter typed in another control.
        // Here Enter in the query or the list opens the spell, which eventFilter sees to.
        b->setAutoDefault(false);
        return b;
    };
    m_open = button(IDC_FINDER_OPEN);
    m_addToBook = button(IDC_FINDER_ADD_TO_BOOK);
    m_memorize = button(IDC_FINDER_MEMORIZE);
    QPushButton* close = button(IDC_FINDER_CLOSE);

    auto* line = new QHBoxLayout;
    line->addWidget(queryLabel);
    line->addWidget(m_query, 1);
    auto* filters = new QHBoxLayout;
    for (auto [id, combo] :
         {std::pair{IDC_FINDER_CASTER_LABEL, m_caster}, std::pair{IDC_FINDER_LEVEL_LABEL, m_level},
          std::pair{IDC_FINDER_SCHOOL_LABEL, m_school}, std::pair{IDC_FINDER_BOOK_LABEL, m_book}}) {
        filters->addWidget(label(id, combo));
        filters->addWidget(combo, 1);
    }
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {m_reversible, m_verbal, m_somatic, m_material, m_memorized})
        checks->addWidget(c);
    checks->addStretch(1);
    checks->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_addToBook);
    buttons->addWidget(m_memorize);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addLayout(filters);
    layout->addLayout(checks);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Tab goes from the query straight to the results, ahead of the filters that stand between
    // them on the screen. setTabOrder links two widgets at a time, so the chain has to be made
    // pair by pair from the front.
    QWidget* order[] = {m_query,   m_results,   m_caster,     m_level,
                        m_school,  m_book,      m_reversible, m_verbal,
                        m_somatic, m_material,  m_memorized,  m_description,
                        m_open,    m_addToBook, m_memorize,   close};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // What the user changes ends the note of the last Memorize.
    auto changed = [this] {
        m_note.clear();
        OnQueryChanged();
    };
    connect(m_query, &QLineEdit::textChanged, this, changed);
    for (QComboBox* c : {m_caster, m_level, m_school})
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    connect(m_book, &QComboBox::currentIndexChanged, this, [this, changed] {
        // The book's spells must be loaded before the search runs, since Filters passes pointers
        // to them.
        LoadBookSpells();
        changed();
    });
    for (QCheckBox* c : {m_reversible, m_verbal, m_somatic, m_material, m_memorized})
        connect(c, &QCheckBox::toggled, this, changed);
    connect(m_results, &QTreeWidget::currentItemChanged, this, &CSpellFinderDlg::OnResultChanged);
    connect(m_results, &QTreeWidget::itemActivated, this, &CSpellFinderDlg::OnOpenSpell);
    connect(m_open, &QPushButton::clicked, this, &CSpellFinderDlg::OnOpenSpell);
    connect(m_addToBook, &QPushButton::clicked, this, &CSpellFinderDlg::OnAddToBook);
    connect(m_memorize, &QPushButton::clicked, this, &CSpellFinderDlg::OnMemorize);
    connect(close, &QPushButton::clicked, this, [this] { DestroyWindow(); });

    // The two actions appear in no menu; adding them to the dialog is what makes their shortcuts
    // work from its controls. A shortcut reaches its handler even while the matching button is
    // disabled, so OnAddToBook and OnMemorize check for a chosen spell themselves.
    auto* add = new QAction(this);
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(add, &QAction::triggered, this, &CSpellFinderDlg::OnAddToBook);
    addAction(add);
    auto* memorize = new QAction(this);
    memorize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(memorize, &QAction::triggered, this, &CSpellFinderDlg::OnMemorize);
    addAction(memorize);
}

// Runs at creation and again from Retranslate. The tables hold the untranslated strings, marked by
// N_, and Tr looks each one up at the time of the call, so the current language applies.
void CSpellFinderDlg::SetTexts() {
    setWindowTitle(ToQt(_("Spell Finder")));
    const std::pair<int, const char*> texts[] = {
        {IDC_FINDER_QUERY_LABEL, N_("&Find:")},
        {IDC_FINDER_CASTER_LABEL, N_("&Caster:")},
        {IDC_FINDER_LEVEL_LABEL, N_("&Level:")},
        {IDC_FINDER_SCHOOL_LABEL, N_("Sc&hool:")},
        {IDC_FINDER_BOOK_LABEL, N_("In boo&k:")},
        {IDC_FINDER_REVERSIBLE, N_("&Reversible")},
        {IDC_FINDER_VERBAL, N_("&Verbal")},
        {IDC_FINDER_SOMATIC, N_("&Somatic")},
        {IDC_FINDER_MATERIAL, N_("M&aterial")},
        {IDC_FINDER_MEMORIZED, N_("Memorized &today")},
        {IDC_FINDER_OPEN, N_("&Open in Spell View")},
        {IDC_FINDER_ADD_TO_BOOK, N_("Add to &book")},
        {IDC_FINDER_MEMORIZE, N_("&Memorize")},
        {IDC_FINDER_CLOSE, N_("Close")},
    };
    for (const auto& [id, text] : texts) {
        // The table mixes labels with check boxes and push buttons. Each id is looked up as both
        // kinds, and the lookup of the wrong kind finds nothing.
        if (auto* l = findChild<QLabel*>(QString::number(id))) l->setText(ToQt(Tr(text)));
        if (auto* b = findChild<QAbstractButton*>(QString::number(id))) b->setText(ToQt(Tr(text)));
    }
    m_query->setAccessibleName(ToQt(_("Find a spell")));
    m_query->setPlaceholderText(ToQt(_("name, words, \"a phrase\", name:word")));
    m_results->setAccessibleName(ToQt(_("Spells found")));
    m_results->setHeaderLabels(
        {ToQt(_("Name")), ToQt(_("Caster")), ToQt(_("Level")), ToQt(_("School"))});
    m_status->setAccessibleName(ToQt(_("Finder status")));
    m_description->setAccessibleName(ToQt(_("Spell description")));
    m_addToBook->setToolTip(
        ToQt(_("Adds the spell to the book open in the Book Manager (Ctrl+B)")));
    // The day is a book's: both work on the book of the book filter.
    m_memorized->setToolTip(
        ToQt(_("The spells memorized today from the book chosen in \"In book\"")));
    m_memorize->setToolTip(
        ToQt(_("Memorizes the spell for today from the book chosen in \"In book\" (Ctrl+M)")));
    // These labels show bare values from the file, so the accessible name is what tells a screen
    // reader which field is being read.
    const std::pair<int, const char*> names[] = {
        {IDC_FINDER_TITLE, N_("Spell")},
        {IDC_FINDER_SPELL_SCHOOL, N_("School")},
        {IDC_FINDER_SPELL_REVERSIBLE, N_("Reversibility")},
        {IDC_FINDER_RANGE, N_("Range")},
        {IDC_FINDER_COMPONENTS, N_("Components")},
        {IDC_FINDER_DURATION, N_("Duration")},
        {IDC_FINDER_CASTING_TIME, N_("Casting Time")},
        {IDC_FINDER_AREA, N_("Area of Effect")},
        {IDC_FINDER_SAVING_THROW, N_("Saving Throw")},
    };
    for (const auto& [id, text] : names)
        if (auto* l = findChild<QLabel*>(QString::number(id))) l->setAccessibleName(ToQt(Tr(text)));
}

void CSpellFinderDlg::Retranslate() {
    CDialog::Retranslate();
    // The language can change before BuildControls has run, or after loading the casters failed;
    // there is nothing to translate then.
    if (!m_query) return;
    SetTexts();
    // In each box just the first entry is translated text. The others are names and numbers from
    // the library, so they stay, and so does the selection.
    const QSignalBlocker b1(m_caster), b2(m_level), b3(m_school), b4(m_book);
    m_caster->setItemText(0, ToQt(_("All")));
    m_level->setItemText(0, ToQt(_("All")));
    m_school->setItemText(0, ToQt(_("All")));
    m_book->setItemText(0, ToQt(_("(every spell)")));
    // The note was worded in the previous language. Dropping it lets OnQueryChanged write a fresh
    // status line and fill the list again with translated school names.
    m_note.clear();
    OnQueryChanged();
}

// Refills the boxes from the casters and the index while keeping what was chosen. The choice is
// remembered by its text or number, not its position, because entries may have come or gone in
// between. Signals are blocked, so the caller must run OnQueryChanged afterwards.
void CSpellFinderDlg::FillFilters() {
    const QSignalBlocker b1(m_caster), b2(m_level), b3(m_school);
    const QString caster = m_caster->currentText();
    const int level = m_level->currentData().toInt();
    const QString school = m_school->currentText();
    m_caster->clear();
    m_caster->addItem(ToQt(_("All")));
    // Filters reads the choice back as m_casters[index - 1], so the entries must keep the order of
    // m_casters with exactly one entry before them.
    for (const std::string& c : m_casters) m_caster->addItem(ToQt(c));
    m_level->clear();
    // The level number travels as item data, with 0 for no restriction. A box that is still empty
    // also yields 0, so the first fill ends on this entry.
    m_level->addItem(ToQt(_("All")), 0);
    for (int n : m_index->LevelNumbers()) m_level->addItem(QString::number(n), n);
    m_school->clear();
    m_school->addItem(ToQt(_("All")));
    for (const std::string& s : m_index->SchoolNames()) m_school->addItem(ToQt(s));
    // A choice that no longer exists is found at -1, which max turns into 0, the "All" entry.
    m_caster->setCurrentIndex(std::max(0, m_caster->findText(caster)));
    m_level->setCurrentIndex(std::max(0, m_level->findData(level)));
    m_school->setCurrentIndex(std::max(0, m_school->findText(school)));
}

void CSpellFinderDlg::FillBooks() {
    const QSignalBlocker block(m_book);
    // The first entry is remembered as an empty string and not by its text, which is a translation
    // and no book. A chosen book that has gone falls back to that entry; as the signal is blocked,
    // the caller has to call LoadBookSpells to match.
    const QString chosen = m_book->currentIndex() > 0 ? m_book->currentText() : QString();
    m_book->clear();
    m_book->addItem(ToQt(_("(every spell)")));
    for (const std::string& book : CSpellBook::ListBooks()) m_book->addItem(ToQt(book));
    m_book->setCurrentIndex(chosen.isEmpty() ? 0 : std::max(0, m_book->findText(chosen)));
}

// Refills the two collections that Filters points to: the spells in the chosen book, and those
// memorized or prepared from it today, keyed by caster, level and name. Both are emptied first, so
// a book that cannot be loaded leaves no spells of the previous one behind.
void CSpellFinderDlg::LoadBookSpells() {
    m_bookSpells.clear();
    m_daySpells.clear();
    const bool chosen = m_book->currentIndex() > 0;
    m_memorized->setEnabled(chosen);
    if (!chosen) {
        // Unchecking would otherwise start a search from in here; the callers run OnQueryChanged
        // themselves once everything is loaded.
        const QSignalBlocker block(m_memorized);
        m_memorized->setChecked(false);
        return;
    }
    CSpellBook book(Prompter());
    if (book.LoadBook(FromQt(m_book->currentText())) != LoadOutcome::Loaded) return;
    for (const CGroupSpell& group : book.m_aGroups)
        for (const auto& name : group.m_aSpells)
            m_bookSpells.insert({group.m_strCaster, group.m_strLevel, std::string(name)});
    // The day's own boxes (a damaged day, a slot table's bad lines) belong to
    // the Spells of the Day: a filter that only reads it keeps quiet.
    CQuietPrompter quiet;
    CBookDay day(quiet);
    // Just a missing book ends the work here. After any other outcome the casters that the day
    // holds are taken as they are.
    if (day.Open(FromQt(m_book->currentText())) == DayOpen::NoBook) return;
    for (const DayCaster& caster : day.Day().m_data.casters) {
        // Memorized copies and prepared spells go into the same collection, because the filter
        // does not tell them apart.
        for (const DayCopy& copy : caster.memorized)
            m_daySpells.insert({caster.caster, copy.level, copy.spell});
        for (const DayPrepared& prepared : caster.prepared)
            m_daySpells.insert({caster.caster, prepared.level, prepared.spell});
    }
}

// Needs a chosen spell and a chosen book, and otherwise does nothing. The change goes through
// ChangeBookDay, and its success or error text becomes the note in the status line.
void CSpellFinderDlg::OnMemorize() {
    const IndexedSpell* spell = ChosenSpell();
    if (!spell || m_book->currentIndex() <= 0) return;
    const std::string book = FromQt(m_book->currentText());
    // `spell` points into the index, which OnLibraryChanged may update or replace. The copies stay
    // valid whatever happens during ChangeBookDay.
    const std::string caster = spell->caster, level = spell->level, name = spell->name;
    bool prepared = false;
    std::string error;
    const bool done = ChangeBookDay(
        book, Prompter(),
        [&](CSpellDay& day) {
            // The caster's own mode decides between preparing and memorizing. It is kept in
            // `prepared` because the note below is worded to match.
            prepared = day.Mode(caster) == DayMode::Prepared;
            return prepared ? day.Prepare(caster, level, name) : day.Memorize(caster, level, name);
        },
        error);
    const QString said =
        done ? ToQt(Fill(prepared ? _("Prepared: %1 / %2 / %3") : _("Memorized: %1 / %2 / %3"),
                         {caster, level, name}))
             : ToQt(error);
    // The day's spells are reloaded first, so that the "Memorized today" filter already counts
    // this one. The note is set after that and before OnQueryChanged, which shows it in place of
    // the count. The call is direct because the handler connected to the controls would clear the
    // note.
    LoadBookSpells();
    m_note = said;
    OnQueryChanged();
}

// Hands the watcher the complete list of folders. It is called again after each library change,
// since folders may have been added or removed.
void CSpellFinderDlg::Watch() {
    std::vector<std::string> folders = m_index->Folders();
    // The data folder itself (a caster's folder made or removed, the
    // configuration), and the books, for the book filter.
    folders.emplace_back(".");
    // Kept in exactly the spelling given to the watcher, because OnLibraryChanged compares the
    // reported folder with it.
    m_bookFolder = ResolveCaseTolerant(kBookFolder);
    folders.push_back(m_bookFolder);
    m_watcher->Watch(folders);
}

// True just when the casters differ from those in use. A failed load and an unchanged list both
// return false and leave m_casters as it was, so the caller can go on with the present index.
bool CSpellFinderDlg::ReloadCasters() {
    std::vector<std::string> casters;
    CasterSchoolTable table;
    CCasterConfigFile config(Prompter());
    if (!config.LoadCasters(casters, table, Profile()) || casters == m_casters) return false;
    m_casters = std::move(casters);
    return true;
}

// Turns the state of the controls into the conditions of one search. A box at its first entry
// leaves its condition unset. The book and day conditions are pointers to members, so the result
// must be used before LoadBookSpells runs again.
FindFilters CSpellFinderDlg::Filters() const {
    FindFilters f;
    if (m_caster->currentIndex() > 0)
        f.caster = m_casters[static_cast<std::size_t>(m_caster->currentIndex() - 1)];
    f.level = m_level->currentData().toInt();
    if (m_school->currentIndex() > 0) f.school = FromQt(m_school->currentText());
    f.onlyReversible = m_reversible->isChecked();
    // Each checked box adds its own bit: verbal and material together give kComponentV |
    // kComponentM.
    if (m_verbal->isChecked()) f.components |= kComponentV;
    if (m_somatic->isChecked()) f.components |= kComponentS;
    if (m_material->isChecked()) f.components |= kComponentM;
    if (m_book->currentIndex() > 0) f.book = &m_bookSpells;
    if (m_book->currentIndex() > 0 && m_memorized->isChecked()) f.memorized = &m_daySpells;
    return f;
}

// The one place where results, status line and shown spell are renewed, whether the query, a
// filter, the book's day, the language or the files changed.
void CSpellFinderDlg::OnQueryChanged() {
    if (!m_index) return;
    // Taken before the list is cleared, while the current row still leads to a spell. The path is
    // what identifies the spell across the rebuild, since its row may change.
    const std::string chosen = ChosenSpell() ? ChosenSpell()->path : std::string();
    const FindResult result =
        m_index->Find(ParseFindQuery(FromQt(m_query->text())), Filters(), kMaxResults);

    m_results->setUpdatesEnabled(false);
    {
        // Clearing and filling the list could raise currentItemChanged and make OnResultChanged
        // read a spell file for nothing. The block ends before setCurrentItem below, whose signal
        // is wanted.
        const QSignalBlocker block(m_results);
        m_results->clear();
        m_resultPaths.clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(result.hits.size()));
        // Whether a caster's spells show their sphere: one look at the profile each.
        std::map<std::string, bool> spheres;
        for (const FindHit& hit : result.hits) {
            const IndexedSpell& s = *hit.spell;
            auto [at, isNew] = spheres.try_emplace(s.caster, false);
            if (isNew)
                at->second = s.caster != kWizardCaster && !UsesWizardSchools(s.caster, Profile());
            const bool sphere = at->second;
            items.append(new QTreeWidgetItem(
                QStringList{OneLine(s.name), OneLine(s.caster), OneLine(s.level),
                            OneLine(SchoolDisplayName(s.schoolLine, sphere))}));
            // Row i of the list belongs to m_resultPaths[i]; ChosenSpell relies on this, so the
            // list must not be sorted or changed without the vector.
            m_resultPaths.push_back(s.path);
        }
        m_results->addTopLevelItems(items);
    }
    m_results->setUpdatesEnabled(true);

    QString status;
    // The total counts the spells that matched, the hits just those returned. With 1200 matches
    // and a limit of 500 the line reads "1200 spells found, the first 500 shown".
    if (result.onlyStops)
        status = ToQt(_("Type a letter or a digit to find a spell."));
    else if (result.total == 0)
        status = ToQt(_("No spell found."));
    else if (result.total > result.hits.size())
        status = ToQt(Fill(_("%1 spells found, the first %2 shown"),
                           {std::to_string(result.total), std::to_string(result.hits.size())}));
    else
        status = ToQt(Fill(TrN("%1 spell found", "%1 spells found", result.total),
                           {std::to_string(result.total)}));
    if (const std::size_t bad = m_index->UnreadableCount())
        status += QLatin1Char(' ') +
                  ToQt(Fill(TrN("(%1 file could not be read)", "(%1 files could not be read)", bad),
                            {std::to_string(bad)}));
    // The note stays while the results only follow the files.
    if (!m_note.isEmpty()) status = m_note;
    // Typing often leaves the status as it was; announcing it only on a change keeps a screen
    // reader from repeating it at each keystroke.
    if (status != m_status->text()) {
        m_status->setText(status);
        AnnounceValue(m_status, status);
    }

    // The spell chosen stays chosen while it is still found; else the best.
    int row = 0;
    for (std::size_t i = 0; i < m_resultPaths.size(); ++i)
        if (m_resultPaths[i] == chosen) row = static_cast<int>(i);
    // Making a row current raises currentItemChanged, and OnResultChanged then shows the spell,
    // reading its file anew even if the same spell stays chosen. An empty list sends no such
    // signal, so the spell pane is emptied directly.
    if (QTreeWidgetItem* item = m_results->topLevelItem(row)) {
        m_results->setCurrentItem(item);
        m_results->scrollToItem(item);
    } else {
        ShowSpell(nullptr);
    }
}

// Follows the current row to its path and the path to the index's spell. Null when nothing is
// current, as the row is then -1, or when the list or the index does not exist yet. The pointer
// belongs to the index, so it must not be kept across an update or rebuild.
const IndexedSpell* CSpellFinderDlg::ChosenSpell() const {
    if (!m_results || !m_index) return nullptr;
    const int row = m_results->indexOfTopLevelItem(m_results->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= m_resultPaths.size()) return nullptr;
    return m_index->Spell(m_resultPaths[static_cast<std::size_t>(row)]);
}

void CSpellFinderDlg::OnResultChanged() { ShowSpell(ChosenSpell()); }

// Reads the spell's file again instead of relying on the index for the details. No record means
// either that no spell is chosen or that its file could not be read; both empty the pane, and the
// second names the file in the title. The buttons depend on the chosen spell, not on whether its
// file was readable.
void CSpellFinderDlg::ShowSpell(const IndexedSpell* spell) {
    std::optional<SpellRecord> record;
    if (spell) {
        std::string bytes;
        if (ReadWholeFile(spell->path, bytes)) record = ParseSpellBytes(std::move(bytes));
    }
    auto set = [this](int id, const QString& text) {
        if (auto* l = findChild<QLabel*>(QString::number(id))) l->setText(text);
    };
    m_open->setEnabled(spell != nullptr);
    m_addToBook->setEnabled(spell != nullptr);
    m_memorize->setEnabled(spell != nullptr && m_book->currentIndex() > 0);
    if (!record) {
        for (int id : {IDC_FINDER_TITLE, IDC_FINDER_SPELL_SCHOOL, IDC_FINDER_SPELL_REVERSIBLE})
            set(id, {});
        for (int id : kFieldIds) set(id, {});
        if (m_setDescription)
            m_setDescription({});
        else
            m_description->clear();
        if (spell)
            set(IDC_FINDER_TITLE, OneLine(Fill(_("The file %1 cannot be read."), {spell->path})));
        return;
    }
    // The same rule as for the list's school column, so that both show the spell's school in the
    // same way.
    const bool sphere =
        spell->caster != kWizardCaster && !UsesWizardSchools(spell->caster, Profile());
    set(IDC_FINDER_TITLE,
        OneLine(spell->level.empty() ? record->title : spell->level + " - " + record->title));
    set(IDC_FINDER_SPELL_SCHOOL,
        OneLine(Fill(_("School :   %1"), {SchoolDisplayName(record->schoolLine, sphere)})));
    set(IDC_FINDER_SPELL_REVERSIBLE, record->reversible ? ToQt(_("Reversible")) : QString());
    // In the order of kFieldIds: position i pairs a label with its text. A field added or moved
    // must change in both arrays, and in the counts of 6 here and in BuildControls.
    const std::string* fields[] = {&record->range,        &record->components,
                                   &record->duration,     &record->castingTime,
                                   &record->areaOfEffect, &record->savingThrow};
    for (std::size_t i = 0; i < 6; ++i) set(kFieldIds[i], OneLine(*fields[i]));
    const QString description = Description(record->description);
    if (m_setDescription)
        m_setDescription(description);
    else
        m_description->setPlainText(description);
}

// Describes the chosen spell for the main window's messages. On false, with no spell chosen or a
// name that is not plain, the callers send nothing, and `ref` may be partly filled.
bool CSpellFinderDlg::MakeRef(SpellRef& ref) const {
    const IndexedSpell* spell = ChosenSpell();
    if (!spell) return false;
    ref.caster = spell->caster;
    ref.schoolIndex = kAllSchools;
    ref.spellName = spell->name;
    // The Spell View builds the path of a level's spell; one deeper in the
    // level it finds below the caster's folder.
    const std::size_t slashes =
        static_cast<std::size_t>(std::count(spell->path.begin(), spell->path.end(), kPathSep));
    // A path such as caster/level/file.txt has two separators and keeps its level. One such as
    // caster/level/folder/file.txt has three and gets kGlobal.
    ref.level = slashes == 2 ? spell->level : kGlobal;
    return IsPlainName(ref.caster) && IsPlainName(ref.spellName);
}

void CSpellFinderDlg::OnOpenSpell() {
    SpellRef ref;
    // `ref` lives only until this function returns, so a receiver must copy what it wants to keep.
    if (MakeRef(ref)) SendSpellMessage(AfxGetMainWnd(), WM_OPEN_SPELL, &ref);
}

void CSpellFinderDlg::OnAddToBook() {
    SpellRef ref;
    if (MakeRef(ref)) SendSpellMessage(AfxGetMainWnd(), WM_ADD_SPELL_TO_BOOK, &ref);
}

// Sorts the reported names first: whether the books or the configuration are concerned, and which
// paths the index must look at again. Then index, watched folders, filters, book and results are
// renewed in that order, as each step builds on the ones before.
void CSpellFinderDlg::OnLibraryChanged(const CChangeWatcher::Changes& changes) {
    std::vector<std::string> paths;
    bool books = false, config = false;
    for (const auto& [folder, names] : changes) {
        if (folder == m_bookFolder) books = true;
        for (const std::string& name : names) {
            if (folder == ".") {
                // An empty name stands for the folder as a whole. For the data folder that means
                // anything in it may have changed, so books and configuration both count as
                // touched.
                books = books || name.empty() || EqualNoCase(name, kBookFolder);
                config = config || name.empty() || name == CCasterConfigFile::kFileName;
                // Names in the data folder go in without a "./" in front, in the same form as the
                // other paths: folder "Wizard" with the name "1st Level" gives the two joined by
                // kPathSep.
                paths.push_back(name.empty() ? folder : name);
            } else {
                paths.push_back(name.empty() ? folder : folder + kPathSep + name);
            }
        }
    }
    // The casters are read again only when the configuration was touched. If they turn out the
    // same, updating the reported paths is enough; a new index reads everything and needs no
    // paths.
    if (config && ReloadCasters()) {
        // Other casters: their folders are read afresh.
        m_index = std::make_unique<CSpellIndex>(m_casters);
        m_index->Build();
    } else {
        m_index->Update(paths);
    }
    Watch();
    FillFilters();
    // FillBooks comes first, because the chosen book may have gone and the choice fallen back to
    // "(every spell)", which LoadBookSpells then acts on.
    if (books) {
        FillBooks();
        LoadBookSpells();
    }
    OnQueryChanged();
}

// Rolls an expression picked in the description and shows the outcome at `global`. An expression
// that cannot be rolled shows its error text there instead and is not logged. The log entry
// carries the chosen spell's name, or an empty one when none is chosen.
void CSpellFinderDlg::OnRollDescriptionDice(const QString& expression, const QPoint& global) {
    // Seeded as the Dice Roller and the Spell View seed it, when it was not.
    if (!RandomSeeded()) SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    const IndexedSpell* spell = ChosenSpell();
    std::string error;
    const std::optional<DiceResult> result = RollDiceText(FromQt(expression), Random(), error);
    if (result) {
        // Blind at the table: the game master alone sees what it came to.
        m_strLastDiceTip =
            TableSession().HidesRolls() ? QStringLiteral("?") : ToQt(FormatRollResult(*result));
        LogRoll(MakeRollLogEntry(kSourceSpell, *result, spell ? spell->name : std::string()));
    } else {
        m_strLastDiceTip = ToQt(error);
    }
    QToolTip::showText(global, PlainToolTip(m_strLastDiceTip), m_description);
}

// Works in two stages: the first cancel only empties the query, the next one closes the finder.
// Clearing sends textChanged, which runs the search again and ends a note.
void CSpellFinderDlg::OnCancel() {
    if (m_query && !m_query->text().isEmpty()) {
        m_query->clear();
        m_query->setFocus(Qt::OtherFocusReason);
        return;
    }
    DestroyWindow();
}

// Lets the user search, move and open without leaving the keyboard. Returning true swallows the
// key; whatever is not handled goes on to the base class and the control.
bool CSpellFinderDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return CDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The Enter key of the number pad carries the keypad modifier, so that one is ignored. With
    // Ctrl, Shift or Alt held the key is left to the control.
    const bool plain = !(k->modifiers() & ~Qt::KeypadModifier);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == m_query && plain) {
        // Moves from the query into the results. The key is used up by this, so the row that is
        // already current stays current.
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown) {
            m_results->setFocus(Qt::TabFocusReason);
            if (!m_results->currentItem() && m_results->topLevelItemCount() > 0)
                m_results->setCurrentItem(m_results->topLevelItem(0));
            return true;
        }
        if (enter) {
            OnOpenSpell();
            return true;
        }
    }
    if (watched == m_results && plain) {
        // Up leaves the list from its first row, and also when no row is current, since the index
        // is then -1. On lower rows the list moves as usual.
        if (k->key() == Qt::Key_Up &&
            m_results->indexOfTopLevelItem(m_results->currentItem()) <= 0) {
            m_query->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Swallowing the key also keeps the list from raising itemActivated for it, which would
        // open the spell a second time.
        if (enter) {
            OnOpenSpell();
            return true;
        }
    }
    return CDialog::eventFilter(watched, e);
}
