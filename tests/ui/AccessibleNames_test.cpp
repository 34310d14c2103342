// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a screen reader meets them: every control that takes the
// focus has a name, and no two of one window share one; groups are named by
// their titles; list, tree and combo entries read as their texts; names
// follow texts that change language; the Dice Roller's total and a critical
// hit's result are announced.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "books/BookArchive.h"
#include "books/ui/DaySetNameDlg.h"
#include "books/ui/MemorizeSpellDlg.h"
#include "books/ui/SelectCasterDlg.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "books/ui/SpellsOfDayDlg.h"
#include "dice/ui/CriticalInputDlg.h"
#include "dice/ui/DamageDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "dice/ui/ExternRollDlg.h"
#include "dice/ui/RollChartDlg.h"
#include "dice/ui/RollLogDlg.h"
#include "encounter/EncounterFile.h"
#include "encounter/ui/ActionDlg.h"
#include "encounter/ui/CastDlg.h"
#include "encounter/ui/CombatantDlg.h"
#include "encounter/ui/EffectDlg.h"
#include "encounter/ui/EncounterDlg.h"
#include "encounter/ui/EncounterFileDlg.h"
#include "library/ui/ImportSpellListDlg.h"
#include "platform/HelpWindow.h"
#include "platform/Language.h"
#include "platform/PropertySheet.h"
#include "routing/SpellMessages.h"
#include "search/ui/SpellFinderDlg.h"
#include "search/ui/TypePageTemplate.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "support/CriticalFixtures.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"
#include "table/ui/KeyStore.h"
#include "table/ui/TableDlg.h"
#include "table/ui/TableSession.h"
#include "text/Language.h"

namespace {

// The files behind the windows: two casters, three spells, one book, and the lists that the dice
// and import windows read. Elandra's book holds Ward and Cure but not Web, so a test can add Web
// and so change the book.
TempTree::Files Library() {
    const std::string spell = "Ward\n(Abjuration)\n\nRange: 0\nC\nD\nT\nA\nS\n\nText.\n";
    return {
        {"arvendo.cfg",
         "[New Caster]\nWizard\nPriest\n\n[Wizard]\n>Abjuration\n\n"
         "[Priest]\n>Healing\n"},
        {"Wizard/1/Ward.txt", spell},
        {"Wizard/2/Web.txt", spell},
        {"Priest/1/Cure.txt", spell},
        {"Weapon.cfg", "Ascia\tS\tS\t1d4+1\t1d6\n"},
        {"CriticalHit.cfg", NumberedLines(558)},
        {"SpellBook/Elandra.bk",
         WriteBookArchive({{"Wizard", "1", {"Ward"}}, {"Priest", "1", {"Cure"}}})},
        {"list.csv", "name,casters,level,school\nMist,Wizard,1,Abjuration\n"},
    };
}

// The name a screen reader reads for a control, as the platform reports it:
// a combo box without a name of its own would report its current entry.
QString SpokenName(QWidget* w) {
    // A control without an accessible interface gives an empty name, which NameFaults reports as a
    // missing one.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Class and object name, to tell the control in a failure message.
QString Describe(const QWidget* w) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName());
}

// The controls of `window` that the focus can reach as it stands.
QList<QWidget*> FocusableControls(QWidget* window) {
    QList<QWidget*> out;
    // findChildren does not return the window itself, so it is added here if it takes the focus.
    if (window->focusPolicy() != Qt::NoFocus) out.append(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also goes into dialogs parented to this window; those are windows of their
        // own and are left out. So are controls that hand their focus to another, and hidden ones,
        // such as those on a page not in front. Disabled controls stay in.
        if (w->window() != window || w->focusPolicy() == Qt::NoFocus || w->focusProxy() ||
            !w->isVisibleTo(window))
            continue;
        out.append(w);
    }
    return out;
}

// The entries of an item view as it reads them, and as it shows them.
void ItemFaults(QAbstractItemView* view, const QString& owner, QStringList& faults) {
    // Builds two lists, the texts the view shows and the names its accessible children report, and
    // compares them entry by entry.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    QStringList shown;
    const QAbstractItemModel* model = view->model();
    // indexBelow steps through expanded rows only, so what lies under a collapsed row is not
    // checked. The openers expand their trees for this reason.
    if (const auto* tree = qobject_cast<QTreeView*>(view)) {
        // A list of several columns reads each row's cells in turn.
        for (QModelIndex at = model->index(0, 0); at.isValid(); at = tree->indexBelow(at))
            for (int column = 0; column < model->columnCount(at.parent()); ++column)
                if (!tree->isColumnHidden(column))
                    shown << at.siblingAtColumn(column).data().toString();
    } else {
        // Any other view is read as a flat list, from its first column.
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data().toString();
    }
    QStringList read;
    // Without an interface nothing is read, and the comparison below fails as soon as the view
    // shows an entry.
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        // A tree's header cells are children too. They are left out, as the list of shown texts
        // holds no headers.
        QAccessibleInterface* cell = iface->child(i);
        if (cell && cell->role() != QAccessible::ColumnHeader)
            read << cell->text(QAccessible::Name);
    }
    // Order and number count as well as the texts, so an entry missing, added or moved is a fault.
    if (read != shown)
        faults << QStringLiteral("%1 reads [%2], shows [%3]")
                      .arg(owner, read.join(u'|'), shown.join(u'|'));
    // The two lists may agree and still hold a blank entry, which a reader would pass over in
    // silence.
    for (const QString& text : std::as_const(read))
        if (text.trimmed().isEmpty())
            faults << owner + QStringLiteral(" has an entry without text");
}

// What a screen reader would miss in `window`, one line each.
QStringList NameFaults(QWidget* window) {
    QStringList faults;
    // From each name to the control that last had it, so a third control with the same name is
    // reported against the second.
    QHash<QString, QString> owners;
    for (QWidget* w : FocusableControls(window)) {
        const QString name = SpokenName(w);
        if (name.trimmed().isEmpty()) {
            faults << Describe(w) + QStringLiteral(" has no name");
            // An unnamed control is reported once and left. Otherwise two of them would also count
            // as sharing the empty name.
            continue;
        }
        // simplified() trims the ends and reduces inner runs of spaces to one, so a name padded
        // for its place on the screen differs from it.
        if (name != name.simplified())
            faults << QStringLiteral("%1 reads \"%2\", spaces and all").arg(Describe(w), name);
        if (owners.contains(name))
            faults
                << QStringLiteral("%1 and %2 are both \"%3\"").arg(owners[name], Describe(w), name);
        owners.insert(name, Describe(w));
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) ItemFaults(view, Describe(w), faults);
        // The drop-down list belongs to a popup window of its own, which FocusableControls does
        // not enter, so its entries are checked from here.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            ItemFaults(combo->view(), Describe(w), faults);
    }
    // A group box normally takes no focus and is missing from the loop above, so groups are
    // checked apart. Untitled ones only arrange controls and need no name.
    for (QGroupBox* g : window->findChildren<QGroupBox*>()) {
        if (g->window() != window || g->title().isEmpty()) continue;
        const QString name = QAccessible::queryAccessibleInterface(g)->text(QAccessible::Name);
        // The mnemonic mark is not read out: a group titled "&Book" must read "Book".
        if (name != QString(g->title()).remove(u'&'))
            faults << QStringLiteral("group \"%1\" reads \"%2\"").arg(g->title(), name);
    }
    return faults;
}

// A macro, so that a failure is reported at the line that uses it. QVERIFY2 returns only from the
// function around it; within a check lambda the opener still goes on and closes its window.
#define VERIFY_NAMED(window)                                                            \
    do {                                                                                \
        const QStringList faults = NameFaults(window);                                  \
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n     ")))); \
    } while (false)

using Check = std::function<void(QWidget*)>;
using Opener = void (*)(CMainFrame*, const Check&);

// Runs `check` on the modal dialog `dlg` once it is up, then closes it.
void CheckModal(CDialog& dlg, const Check& check) {
    // The handler must be in place before DoModal, which does not return until the dialog closes.
    auto done = OnNextModal([&](QWidget* w) {
        check(w);
        // Runs whatever the check found, since check reports its failures by returning. Without it
        // DoModal would wait for good.
        static_cast<QDialog*>(w)->reject();
    });
    dlg.DoModal();
    // Fails if the handler never ran, as when the dialog did not come up and nothing was checked.
    QVERIFY(*done);
}

// The opener for dialogs that need only a parent. Those that take more arguments or some
// preparation have a lambda in the table.
template <typename Dlg>
void CheckDialog(CMainFrame* frame, const Check& check) {
    Dlg dlg(frame);
    CheckModal(dlg, check);
}

// Opens the Spell View and shows a spell of the library in it, so that it is checked with content.
// Returns null if the view did not open.
CSpellViewDlg* OpenSpellView(CMainFrame* frame) {
    frame->OnSpellView();
    CSpellViewDlg* view = frame->SpellView();
    if (!view) return nullptr;
    // Names the file Wizard/1/Ward.txt of Library().
    SpellRef ref{"Wizard", 0, "1", "Ward"};
    SendSpellMessage(view, WM_SHOW_SPELL, &ref);
    return view;
}

// Each window's name, used for the test row, and the function that brings it into a state worth
// checking and calls `check` on it. The lambdas capture nothing, as they must convert to plain
// function pointers. A window added here is tested in every language.
const std::pair<const char*, Opener> kWindows[] = {
    {"main window", [](CMainFrame* frame, const Check& check) { check(frame); }},
    {"Dice Roller",
     [](CMainFrame* frame, const Check& check) {
         frame->OnDiceRoller();
         CDiceRollerDlg* dlg = frame->DiceRoller();
         QVERIFY(dlg);
         Type(dlg, IDC_DICE_COUNT, "3");
         // Rolled once so that the list of results has entries for ItemFaults to compare.
         Click(dlg, IDC_ROLL);
         check(dlg);
     }},
    {"extern roll", CheckDialog<CExternRollDlg>},
    {"table",
     [](CMainFrame* frame, const Check& check) {
         SetKeyStore(std::make_unique<CMemoryKeyStore>());
         CTableDlg dlg(TableSession(), frame);
         CheckModal(dlg, check);
     }},
    {"critical input", CheckDialog<CCriticalInputDlg>},
    {"critical result",
     [](CMainFrame* frame, const Check& check) {
         CDamageDlg dlg(frame);
         // The dialog is opened without a critical hit being rolled, so its three texts are set by
         // hand.
         dlg.m_strDamage = "8";
         dlg.m_strLocation = "Adbomen";
         dlg.m_strDescription = "line 204";
         CheckModal(dlg, check);
     }},
    {"Spell View",
     [](CMainFrame* frame, const Check& check) {
         CSpellViewDlg* view = OpenSpellView(frame);
         QVERIFY(view);
         check(view);
     }},
    {"single spell",
     [](CMainFrame* frame, const Check& check) {
         auto* view = new CSpellViewDlg(1, frame);
         SpellRef ref{"Wizard", 0, "1", "Ward"};
         SendSpellMessage(view, WM_SHOW_SPELL, &ref);
         check(view);
         view->OnCancel();
     }},
    {"Global View",
     [](CMainFrame* frame, const Check& check) {
         CSpellViewDlg* view = OpenSpellView(frame);
         QVERIFY(view && view->GlobalView());
         // Expanded so that the spells under the casters and levels are checked and not only the
         // top rows.
         view->GlobalView()->Tree()->expandAll();
         check(view->GlobalView());
     }},
    {"search sheet",
     [](CMainFrame* frame, const Check& check) {
         CSpellViewDlg* view = OpenSpellView(frame);
         QVERIFY(view);
         if (view->GlobalView()) view->GlobalView()->OnCancel();
         // Registered before OnSearch, which stays in the sheet until this handler closes it.
         auto done = OnNextModal([&](QWidget* modal) {
             auto* sheet = qobject_cast<CPropertySheet*>(modal);
             QVERIFY(sheet);
             // A search, so that the Found page comes too.
             QComboBox* caster = Combo(sheet, IDC_SEARCH_CASTER);
             caster->setCurrentIndex(caster->findText(QStringLiteral("Wizard")));
             // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so
             // it is emitted by hand for the page to react.
             Q_EMIT caster->activated(caster->currentIndex());
             Click(sheet, IDC_LEVELS_ALL);
             Click(sheet, IDC_SCHOOLS_ALL);
             Click(sheet, ID_APPLY_NOW);
             // Waits for the third page, which appears once the search has found something.
             QTRY_COMPARE(sheet->GetPageCount(), 3);
             // Only the controls of the page in front are visible, so each page is brought forward
             // and checked in turn.
             for (int page = 0; page < sheet->GetPageCount(); ++page) {
                 sheet->SetActivePage(page);
                 check(sheet);
             }
             // Closes the sheet, so that OnSearch below returns.
             sheet->done(kDialogCancel);
         });
         view->OnSearch();
         QVERIFY(*done);
     }},
    {"Book Manager",
     [](CMainFrame* frame, const Check& check) {
         frame->OnBookManager();
         CSpellBookManagerDlg* m = frame->BookManager();
         QVERIFY(m);
         QComboBox* books = Combo(m, IDC_BOOK_LIST);
         books->setCurrentIndex(books->findText(QStringLiteral("Elandra")));
         // As with the caster of the search, setCurrentIndex alone does not count as the user's
         // choice, and the book would not be opened.
         Q_EMIT books->activated(books->currentIndex());
         m->Tree()->expandAll();
         check(m);
     }},
    {"Select Caster", CheckDialog<CSelectCasterDlg>},
    {"Spells of the Day",
     [](CMainFrame* frame, const Check& check) {
         // The name is that of the book in Library(), SpellBook/Elandra.bk.
         CSpellsOfDayDlg* day = CSpellsOfDayDlg::Open(frame, "Elandra");
         QVERIFY(day);
         check(day);
         day->OnCancel();
     }},
    {"Memorize",
     [](CMainFrame* frame, const Check& check) {
         CMemorizeSpellDlg dlg({"Sleep  (1st Level)"}, true, frame);
         CheckModal(dlg, check);
     }},
    {"Save Set", CheckDialog<CDaySetNameDlg>},
    {"Roll Log",
     [](CMainFrame* frame, const Check& check) {
         frame->OnRollLog();
         QVERIFY(frame->RollLog());
         check(frame->RollLog());
     }},
    {"Spell Finder",
     [](CMainFrame* frame, const Check& check) {
         frame->OnSpellFinder();
         QVERIFY(frame->SpellFinder());
         check(frame->SpellFinder());
         frame->SpellFinder()->DestroyWindow();
     }},
    {"Roll Chart",
     [](CMainFrame* frame, const Check& check) {
         frame->OnRollLog();
         QVERIFY(frame->RollLog());
         auto* chart = new CRollChartDlg(frame->RollLog(), {});
         chart->ShowExpressions("4d6kh3", "3d6");
         check(chart);
         chart->OnCancel();
     }},
    {"import spell list",
     [](CMainFrame* frame, const Check& check) {
         CImportSpellListDlg dlg("list.csv", frame);
         // Shown without a modal loop, so the check runs at once and no handler is needed.
         dlg.show();
         check(&dlg);
         dlg.close();
     }},
    {"Encounter",
     [](CMainFrame* frame, const Check& check) {
         CEncounter e;
         e.name = "Crypt";
         std::string error;
         // The combatant goes in before the effect, which refers to him by name. The encounter is
         // then saved and loaded by that name, so the window is checked with both.
         e.Add({"Aldo", "Party", 0, 7, 12, "", {}, std::nullopt}, error);
         e.AddEffect({"Bless", "Aldo", 0, 3}, error);
         QVERIFY(SaveEncounter(e, error));
         frame->OnEncounter();
         QVERIFY(frame->Encounter());
         QVERIFY(frame->Encounter()->LoadNamed("Crypt"));
         check(frame->Encounter());
     }},
    {"encounter combatant", CheckDialog<CCombatantDlg>},
    {"encounter effect",
     [](CMainFrame* frame, const Check& check) {
         CEffectDlg dlg({"Aldo", "Bria"}, frame);
         CheckModal(dlg, check);
     }},
    {"encounter action",
     [](CMainFrame* frame, const Check& check) {
         CActionDlg dlg({ActionKind::Weapon, "Ascia", 0}, {"Ascia"}, {{"Ascia", 4}}, frame);
         CheckModal(dlg, check);
     }},
    {"encounter cast",
     [](CMainFrame* frame, const Check& check) {
         CCastDlg dlg({"Aldo"}, "Aldo", frame);
         CheckModal(dlg, check);
     }},
    {"encounter file",
     [](CMainFrame* frame, const Check& check) {
         CEncounterFileDlg dlg(CEncounterFileDlg::Mode::Save, "Crypt", frame);
         CheckModal(dlg, check);
     }},
    {"About", CheckDialog<CAboutDlg>},
    {"help",
     [](CMainFrame*, const Check& check) {
         CHelpWindow* help = WinHelp();
         QVERIFY(help);
         check(help);
     }},
};

// Accessibility switched on as a screen reader would, and every value
// change it is told of kept.
class EventLog {
  public:
    // Everything Record needs is in place before accessibility is switched on, since events may
    // come from that moment. Only one log may exist at a time: the handler is shared and finds it
    // through s_log.
    EventLog() {
        s_log = this;
        m_previous = QAccessible::installUpdateHandler(&EventLog::Record);
        SetActive(true);
    }
    ~EventLog() {
        // Taken down in the reverse order, so that the previous handler is back before s_log turns
        // null.
        SetActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_log = nullptr;
    }
    // The values announced for `object`, in order.
    QStringList ValuesOf(const QObject* object) const { return m_values.value(object); }

  private:
    static void SetActive(bool on) {
        // Reached through Qt's private platform headers, as a screen reader switches accessibility
        // on from outside the program.
        QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
        if (QPlatformAccessibility* a = platform ? platform->accessibility() : nullptr)
            a->setActive(on);
        // Fails where the platform has no accessibility. The log would then stay empty, and the
        // tests would blame the windows for it.
        QVERIFY(QAccessible::isActive() == on);
    }
    static void Record(QAccessibleEvent* e) {
        // The type decides whether the cast below is valid, so other events must leave here.
        if (!s_log || e->type() != QAccessible::ValueChanged) return;
        const auto* change = static_cast<QAccessibleValueChangeEvent*>(e);
        s_log->m_values[e->object()] << change->value().toString();
    }

    // The update handler is a plain function with no data of its own, so the log it writes to has
    // to be static.
    static inline EventLog* s_log = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    // The objects serve only as keys and are never followed, so an entry may outlive its widget.
    QHash<const QObject*, QStringList> m_values;
};

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // The frame comes last, once the services, the files and the state folder it may use are
        // in place.
        m_services = std::make_unique<UiServices>();
        m_tree = std::make_unique<TempTree>(Library());
        // The Roll Log's file, away from the user's own.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(m_tree->root() + "/state"));
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
        m_frame->show();
    }
    void cleanup() {
        // Cleared before the frame is deleted, so that the main window never points to a dead
        // object. The files go last, after the frame that was opened over them.
        SetMainWnd(nullptr);
        delete m_frame;
        UI_TEST_CLEANUP(m_services);
        m_tree.reset();
    }

    // In every language: a translation may give two texts one form.
    void everyControlHasANameOfItsOwn_data() {
        // An index into kWindows. The rows are every window in every language, "" being the
        // program's own texts.
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("language");
        for (const char* language : {"", "en", "it"})
            for (int i = 0; i < int(std::size(kWindows)); ++i)
                QTest::addRow("%s %s", *language ? language : "original", kWindows[i].first)
                    << i << QString::fromLatin1(language);
    }
    void everyControlHasANameOfItsOwn() {
        QFETCH(int, window);
        QFETCH(QString, language);
        SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR);
        const bool loaded = ApplyLanguage(language.toStdString());
        // ApplyLanguage returns false for the empty language, which has no catalogue to load, so
        // only the others must succeed.
        QVERIFY(loaded || language.isEmpty());
        // Goes back to the original texts on every way out, a failed QVERIFY included. The next
        // test would otherwise start in this language.
        const auto original = qScopeGuard([] { ApplyLanguage(""); });
        // Counts the calls, as an opener that never came to its check would otherwise leave the
        // window untested. The search sheet calls once for each of its three pages.
        int checked = 0;
        kWindows[window].second(m_frame, [&](QWidget* w) {
            ++checked;
            VERIFY_NAMED(w);
        });
        QVERIFY(checked > 0);
    }

    // Controls of one text are told apart by their groups; the names made so
    // follow the texts when the window is retranslated.
    void sharedTextsTakeTheirGroups() {
        m_frame->OnBookManager();
        CSpellBookManagerDlg* m = m_frame->BookManager();
        QVERIFY(m);
        // Two buttons read "Add", so each takes the title of its group in front. "Print" has no
        // twin here and keeps its plain text.
        QCOMPARE(SpokenName(Ctl(m, IDC_SPELL_ADD)), QStringLiteral("Spell: Add"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_ADD)), QStringLiteral("Book: Add"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_DELETE)), QStringLiteral("Book: Delete"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_PRINT)), QStringLiteral("Print"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_TREE)), QStringLiteral("Spell Scribed:"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_LIST)), QStringLiteral("Caster :"));
        QCOMPARE(SpokenName(Ctl(m, IDC_MODIFIED)), QStringLiteral("Revert to the saved book"));
        // A book chosen, the list is still named for what it chooses, and
        // the revert button says whether there is anything to take back.
        QComboBox* books = Combo(m, IDC_BOOK_LIST);
        books->setCurrentIndex(books->findText(QStringLiteral("Elandra")));
        Q_EMIT books->activated(books->currentIndex());
        QCOMPARE(SpokenName(books), QStringLiteral("Caster :"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(books);
        // The chosen entry is the value, not the name: a reader says both what the list is for and
        // what it holds.
        QCOMPARE(list->text(QAccessible::Value), QStringLiteral("Elandra"));
        // Asks afresh on each call, as the description changes with the book and with the
        // language.
        auto described = [&] {
            return QAccessible::queryAccessibleInterface(Ctl(m, IDC_MODIFIED))
                ->text(QAccessible::Description);
        };
        QCOMPARE(described(), QStringLiteral("The book is as saved"));
        // The prompt comes up inside AddSpell, so its answer has to be ready beforehand.
        m_services->prompter().Expect("Web", "2");
        m->AddSpell(SpellRef{"Wizard", 0, "2", "Web"});
        QCOMPARE(described(), QStringLiteral("The book has changes not saved yet"));

        // As the window is retranslated into Italian, and back.
        SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR);
        // The window stays open, so what follows tests the renaming of living controls and not
        // names given at creation.
        QVERIFY(ApplyLanguage("it"));
        QCOMPARE(SpokenName(Ctl(m, IDC_SPELL_ADD)), QStringLiteral("Incantesimo: Aggiungi"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_ADD)), QStringLiteral("Libro: Aggiungi"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_PRINT)), QStringLiteral("Stampa"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_DELETE)), QStringLiteral("Libro: Elimina"));
        QCOMPARE(SpokenName(books), QStringLiteral("Incantatore :"));
        QCOMPARE(SpokenName(Ctl(m, IDC_MODIFIED)), QStringLiteral("Ripristina il libro salvato"));
        QCOMPARE(described(), QStringLiteral("Il libro ha modifiche non ancora salvate"));
        // Checks the whole window once more, as the Italian texts could clash where the originals
        // do not.
        VERIFY_NAMED(m);
        ApplyLanguage("");
        QCOMPARE(SpokenName(Ctl(m, IDC_SPELL_ADD)), QStringLiteral("Spell: Add"));
        QCOMPARE(SpokenName(Ctl(m, IDC_BOOK_PRINT)), QStringLiteral("Print"));
    }

    // A label names the field beside it, mnemonic or not, in whatever
    // language it reads.
    void labelsNameTheirFields() {
        m_frame->OnDiceRoller();
        CDiceRollerDlg* dlg = m_frame->DiceRoller();
        QVERIFY(dlg);
        QCOMPARE(SpokenName(Ctl(dlg, IDC_DICE_COUNT)), QStringLiteral("Numero Dadi"));
        QCOMPARE(SpokenName(Ctl(dlg, IDC_TOTAL)), QStringLiteral("Totale :"));
        QCOMPARE(SpokenName(Ctl(dlg, IDC_RESULTS)), QStringLiteral("Risultati"));
        // The label is changed while the dialog is open: the field's name must follow it, not keep
        // a copy from the start.
        Ctl<QLabel>(dlg, IDC_TOTAL_LABEL)->setText(QStringLiteral("Total:"));
        QCOMPARE(SpokenName(Ctl(dlg, IDC_TOTAL)), QStringLiteral("Total:"));
    }

    // The die kinds read without the spaces that set them in place, and the
    // results' header as its column names, in every language.
    void diceRollerReadsItsTextsNotItsLayout_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("header");
        QTest::newRow("original") << ""
                                  << "Num. Tiro, Valore, CH";
        QTest::newRow("en") << "en"
                            << "Roll no., Value, CH";
    }
    void diceRollerReadsItsTextsNotItsLayout() {
        QFETCH(QString, language);
        QFETCH(QString, header);
        SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR);
        // Set before the dialog is opened, so it is created in this language; retranslating an
        // open window is tested elsewhere.
        ApplyLanguage(language.toStdString());
        const auto original = qScopeGuard([] { ApplyLanguage(""); });
        m_frame->OnDiceRoller();
        CDiceRollerDlg* dlg = m_frame->DiceRoller();
        QVERIFY(dlg);
        QCOMPARE(SpokenName(Ctl(dlg, IDC_RADIO_D100)), QStringLiteral("1d100"));
        QCOMPARE(SpokenName(Ctl(dlg, IDC_RADIO_D4)), QStringLiteral("1d4"));
        QCOMPARE(SpokenName(Ctl(dlg, IDC_RESULTS_HEADER)), header);
        // The list of results carries the same words as its description, so that they are heard on
        // the list too.
        QCOMPARE(Ctl(dlg, IDC_RESULTS)->accessibleDescription(), header);
    }

    void totalIsAnnounced() {
        m_frame->OnDiceRoller();
        CDiceRollerDlg* dlg = m_frame->DiceRoller();
        QVERIFY(dlg);
        // Each value is a face counted from 0, two for each roll of two dice: 5 + 10 = 15, then 20
        // + 1 = 21.
        m_services->ScriptRandom({4, 9, 19, 0});
        EventLog log;
        Type(dlg, IDC_DICE_COUNT, "2");
        Click(dlg, IDC_ROLL);
        Click(dlg, IDC_ROLL);
        // Each roll announces its total once, and typing the number of dice announces nothing for
        // it.
        QCOMPARE(log.ValuesOf(Ctl(dlg, IDC_TOTAL)), QStringList({"15", "21"}));
    }

    void criticalResultIsAnnounced() {
        // Made before the dialog, since the result is announced as the dialog comes up.
        EventLog log;
        CDamageDlg dlg(m_frame);
        dlg.m_strDamage = "8";
        dlg.m_strLocation = "Adbomen";
        dlg.m_strDescription = "line 204";
        QStringList values;
        QString description;
        auto done = OnNextModal([&](QWidget* w) {
            // Read while the dialog is up and compared after it has closed. A failed comparison in
            // the handler would return before the click, and the dialog would stay open.
            values = log.ValuesOf(w);
            description = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
            Click(w, IDOK);
        });
        dlg.DoModal();
        QVERIFY(*done);
        const QString result = QStringLiteral("hp lose: 8\nLocation: Adbomen\nline 204");
        // Damage, location and description come as one announcement, in that order, not as three.
        QCOMPARE(values, QStringList{result});
        QCOMPARE(description, result);
    }

  private:
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    // Owned by the test: made in init() and deleted by hand in cleanup().
    CMainFrame* m_frame = nullptr;
};

QTEST_MAIN(AccessibleNamesTest)
#include "AccessibleNames_test.moc"
