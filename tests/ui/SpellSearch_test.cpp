// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>

#include "app/MainFrame.h"
#include "platform/DataExchange.h"
#include "platform/HelpWindow.h"
#include "search/ui/FoundPageTemplate.h"
#include "search/ui/IndexListExchange.h"
#include "search/ui/SpellSearchSheet.h"
#include "search/ui/StringPageTemplate.h"
#include "search/ui/TypePageTemplate.h"
#include "spells/CasterConfigFile.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"

namespace {

// Two casters, each with two groups opened by ">": the names shown in the sheet, then a second set
// in the same order. Position links the groups: "Illusione" is third in the Wizard's second group,
// so a spell of that school is found through row 2, "Illusion/Phantasm". Reordering one group
// alone breaks the searches that expect Blur.
const char* const kConfig =
    "[New Caster]\nWizard\nPriest\n\n"
    "[Wizard]\n>Abjuration\nEvocation\nIllusion/Phantasm\n>Abiurazione\nInvocazione\nIllusione\n\n"
    "[Priest]\n>Healing\nSun/Light\n>Guarigione\nSole\n";

// Builds a spell file in a fixed line order: title, school, an optional "Reversible" line, a blank
// line, the labelled fields, a blank line, the description. For Blur the head reads "Blur",
// "(Illusione)", "Reversible", blank, "Range: Touch"; for the others the blank line follows the
// school directly.
std::string Spell(const std::string& title, const std::string& school, const std::string& range,
                  const std::string& description, bool reversible = false) {
    return title + "\n" + school + "\n" + (reversible ? "Reversible\n" : "") + "\nRange: " + range +
           "\nComponents: V, S\nDuration: 1 round\nCasting Time: 1\nArea of Effect: one\n"
           "Saving Throw: None\n\n" +
           description + "\n";
}

// Each entry serves some expectation below, so adding or renaming a file changes expected lists
// elsewhere. Wizard/2/Shield.txt is titled "Shield II", yet the tests expect "Shield" twice, which
// shows that found names follow the file name. Level.1 is expected in the level list as "Level",
// and its spell Odd in none of the results. notes.txt sits beside the level folders to show that a
// plain file is not taken for a level.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", kConfig},
        {"Wizard/1/Shield.txt", Spell("Shield", "(Abjuration)", "0", "A disc of force.")},
        {"Wizard/1/Spark.txt", Spell("Spark", "(Evocation)", "60 yds.", "A spark of Fire.")},
        {"Wizard/2/Blur.txt", Spell("Blur", "(Illusione)", "Touch", "Blurred.", true)},
        {"Wizard/2/Shield.txt", Spell("Shield II", "(Abjuration)", "10 yds.", "Stronger.")},
        {"Wizard/Level.1/Odd.txt", Spell("Odd", "(Evocation)", "0", "Odd.")},
        {"Wizard/notes.txt", "notes\n"},
        {"Priest/1/Cure.txt", Spell("Cure", "(Necromancy)(Healing)", "Touch", "Heals.")},
    };
}

// Passed to the prompter as the expected prompt, so it has to match the program's message.
const char kInsufficientText[] = "Non sono stati elencati parametri sufficienti per una ricerca";

// Returns the selected positions in ascending row order, whatever order they were selected in, so
// callers can compare against a sorted list. A list that is not there gives the same empty result
// as one with nothing selected.
QList<int> SelectedRows(QWidget* root, int id) {
    QList<int> out;
    auto* list = Ctl<QListWidget>(root, id);
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->isSelected()) out << i;
    return out;
}

// Selects the entries as clicks would, one notification each.
void SelectRows(QWidget* root, int id, const QList<int>& rows) {
    auto* list = Ctl<QListWidget>(root, id);
    // A failing QVERIFY returns from this helper alone; the test is marked failed, but the calling
    // step goes on with its next line.
    QVERIFY(list);
    // setSelected adds to what is already selected, so rows chosen earlier stay chosen. The rows
    // must exist, because item() gives null past the end.
    for (int row : rows) list->item(row)->setSelected(true);
}

// Picks by text rather than by position because the combo's order differs from the
// configuration's: Priest is at 0 although Wizard is listed first. findText gives -1 for an
// unknown caster, which fails here instead of clearing the combo.
void ChooseCaster(QWidget* root, const QString& caster) {
    auto* combo = Ctl<QComboBox>(root, IDC_SEARCH_CASTER);
    QVERIFY(combo);
    const int i = combo->findText(caster);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
}

// Reads the tabs in display order, so one comparison covers their number, order and captions.
QStringList TabTexts(CPropertySheet& sheet) {
    QStringList out;
    for (int i = 0; i < sheet.Tabs()->count(); ++i) out << sheet.Tabs()->tabText(i);
    return out;
}

QString GroupText(QWidget* root, int id) {
    auto* g = Ctl<QGroupBox>(root, id);
    return g ? g->title() : QStringLiteral("<none>");
}

// Runs `sheet` modally: `steps` act on it while it is up, then the button
// `close` ends it unless the steps did. The sheet ends even when a step fails.
int RunSheet(CPropertySheet& sheet, const std::function<void()>& steps, int close = 2) {
    // Has to be registered before DoModal, which does not return until the sheet has ended. The
    // returned flag tells afterwards whether the handler ran.
    auto done = OnNextModal([&sheet, steps, close](QWidget* /*modal*/) {
        steps();
        if (sheet.isVisible()) {
            // A failed check inside the steps returns from their lambda only, so control still
            // gets here and the sheet is closed.
            if (auto* b = qobject_cast<QPushButton*>(sheet.GetDlgItem(close))) b->click();
            // Reached with the sheet still up if the button is missing or did not close it.
            // Without this, DoModal would go on waiting. The result is then kDialogCancel, so a
            // test that expects kDialogOk fails instead of hanging.
            if (sheet.isVisible()) sheet.done(kDialogCancel);
        }
    });
    const int result = sheet.DoModal();
    if (!*done) qWarning("the sheet never came up");
    return result;
}

}  // namespace

// Drives the search sheet in two ways: directly, with a local sheet run by RunSheet, and through
// the Spell View, whose OnSearch opens the sheet itself while steps queued by RunNextSheet act on
// it. Each test gets a fresh library on disk and freshly loaded casters from init, and cleanup
// takes them down again. Checks made while a sheet is up run inside a lambda; those on results
// handed back run after the modal call has returned.
class SpellSearchTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        m_services = std::make_unique<UiServices>();
        // Comes before the load below because arvendo.cfg, which names the casters, is one of the
        // files in this tree.
        m_tree = std::make_unique<TempTree>(Library());
        CCasterConfigFile config(m_services->prompter());
        // If this fails in init, QtTest does not run the test function, so no test starts without
        // its casters.
        QVERIFY(config.LoadCasters(m_casters, m_table, m_services->profile()));
    }
    void cleanup() {
        // The frame and its windows go first, while the services and the files still exist.
        // Deleting through a null pointer does nothing, so tests that never opened the view need
        // no special case.
        delete m_frame.data();
        const std::string left = FinishUiTest(m_services);
        m_casters.clear();
        m_tree.reset();
        // Checked last because a failing QVERIFY2 returns at once; placed earlier it would leave
        // the caster list and the temporary tree behind for the next test.
        QVERIFY2(left.empty(), left.c_str());
    }

    // Tests the list exchange alone, on a bare dialog made from the Type page's template, with no
    // sheet or casters involved.
    void selectedPositionsExchange() {
        CDialog dlg(TypePageTemplate());
        dlg.Create(nullptr);
        CListBox list = dlg.List(IDC_SEARCH_LEVELS);
        for (const char* level : {"a", "b", "c", "d"}) list.AddString(level);
        list.SetSel(0, true);
        list.SetSel(2, true);
        IndexList saved;
        // A stale entry that saving must replace. Were positions appended instead, the size would
        // be 3 and the first entry 9.
        saved.Add(9);
        // True means from the control to the variable; the exchange further down passes false for
        // the opposite direction.
        CDataExchange save(&dlg, true);
        DDX_LBSelItems(&save, IDC_SEARCH_LEVELS, saved);
        QCOMPARE(saved.Size(), 2);
        QCOMPARE(saved.Capacity(), 2);
        QCOMPARE(saved.GetAt(0), 0);
        QCOMPARE(saved.GetAt(1), 2);
        // Loading selects, never deselects; a position past the end selects nothing.
        IndexList load;
        // The list has four rows, 0 to 3, so 3 is the last valid position and 4 lies just past the
        // end. With 0 and 2 still selected from before, the outcome is 0, 2, 3.
        load.Add(3);
        load.Add(4);
        CDataExchange restore(&dlg, false);
        DDX_LBSelItems(&restore, IDC_SEARCH_LEVELS, load);
        QCOMPARE(SelectedRows(&dlg, IDC_SEARCH_LEVELS), QList<int>({0, 2, 3}));
    }

    // Opens the sheet with no preset, so no caster is current, the lists are empty and the buttons
    // that act on them are disabled.
    void firstOpeningShowsEveryControl() {
        CSpellSearchSheet sheet;
        Lend(sheet);
        RunSheet(sheet, [&] {
            QCOMPARE(sheet.windowTitle(), QStringLiteral("Spell search"));
            QCOMPARE(TabTexts(sheet), QStringList({"Type", "String"}));
            QCOMPARE(sheet.GetActiveIndex(), 0);
            auto* casters = Ctl<QComboBox>(&sheet, IDC_SEARCH_CASTER);
            QCOMPARE(casters->count(), 2);
            QCOMPARE(casters->itemText(0), QStringLiteral("Priest"));
            QCOMPARE(casters->currentIndex(), -1);
            QVERIFY(Items(&sheet, IDC_SEARCH_LEVELS).isEmpty());
            QVERIFY(Items(&sheet, IDC_SEARCH_SCHOOLS).isEmpty());
            for (int id : {IDC_LEVELS_ALL, IDC_LEVELS_CLEAR, IDC_SCHOOLS_ALL, IDC_SCHOOLS_CLEAR})
                QVERIFY(!Enabled(&sheet, id));
            // Apply stays disabled until a criterion is changed; the preset and caster change
            // tests cover the two sides of this.
            QVERIFY(!Enabled(&sheet, ID_APPLY_NOW));
            QVERIFY(Enabled(&sheet, IDOK) && Enabled(&sheet, IDCANCEL));
            QCOMPARE(Ctl<QListWidget>(&sheet, IDC_SEARCH_LEVELS)->selectionMode(),
                     QAbstractItemView::MultiSelection);
            QVERIFY(!Ctl<QCheckBox>(&sheet, IDC_ONLY_REVERSIBLE)->isChecked());
            // Captions are compared exactly as stored, including the "&" that marks a mnemonic and
            // the mixed languages and spellings, so a change to the template's wording has to be
            // made here too.
            const std::pair<int, const char*> texts[] = {
                {IDC_SEARCH_CASTER_LABEL, "Caster type:"},
                {IDC_SEARCH_LEVEL_FRAME, "Select level:"},
                {IDC_LEVELS_ALL, "All"},
                {IDC_LEVELS_CLEAR, "Clear"},
                {IDC_SEARCH_SCHOOL_FRAME, "Select school:"},
                {IDC_SCHOOLS_ALL, "All"},
                {IDC_SCHOOLS_CLEAR, "Clear"},
                {IDC_ONLY_REVERSIBLE, "Only spell reversibile"},
                {IDC_GENERAL_FRAME, "Ricerca generale:"},
                {IDC_GLOBAL_LABEL, "Global String:"},
                {IDC_FIELDS_FRAME, "Ricerca nello specifico campo:"},
                {IDC_RANGE_LABEL, "&Range:"},
                {IDC_COMPONENT_LABEL, "&Component:"},
                {IDC_DURATION_LABEL, "&Durata:"},
                {IDC_CASTING_TIME_LABEL, "Casting &Time:"},
                {IDC_AREA_LABEL, "&Area of Effect:"},
                {IDC_SAVING_THROW_LABEL, "&Saving Throw:"},
                {IDC_NOTE_FRAME, "NOTE:"},
                {IDC_NOTE_TEXT,
                 "Inserire solo se necessario le stringhe desiderate: non \xC3\xA9 di vitale "
                 "importanza la presenza di questi valori per ricerca degli incantesimi."},
                {IDC_SEARCH_SYNTAX, "Search Sintax"},
            };
            for (const auto& [id, text] : texts) {
                // Looked up from the sheet rather than from a page, and the String page's controls
                // must be found although the Type page is the active one.
                QWidget* w = Ctl(&sheet, id);
                // The id is the failure message, since the loop would otherwise not tell which
                // control is missing.
                QVERIFY2(w, qPrintable(QString::number(id)));
                QCOMPARE(QString::fromStdString(GetWindowText(w)), QString::fromUtf8(text));
            }
            for (int id : {IDC_GLOBAL_STRING, IDC_RANGE_CONDITION, IDC_COMPONENT_CONDITION,
                           IDC_DURATION_CONDITION, IDC_CASTING_TIME_CONDITION, IDC_AREA_CONDITION,
                           IDC_SAVING_THROW_CONDITION})
                QVERIFY2(Ctl<QLineEdit>(&sheet, id), qPrintable(QString::number(id)));
        });
    }

    // The pages' fields are filled before the sheet runs, and opening it must carry them into the
    // controls.
    void presetOpeningSelectsThePositions() {
        CSpellSearchSheet sheet;
        Lend(sheet);
        sheet.m_typePage.m_strCaster = "Wizard";
        // Three levels are listed, so 0 and 2 select rows, while 7 is past the end and must be
        // passed over without harm.
        for (int i : {0, 2, 7}) sheet.m_typePage.m_levels.Add(i);
        sheet.m_typePage.m_schools.Add(1);
        RunSheet(sheet, [&] {
            QCOMPARE(Ctl<QComboBox>(&sheet, IDC_SEARCH_CASTER)->currentText(),
                     QStringLiteral("Wizard"));
            // A folder named with a dot is listed before it; files are not levels.
            QCOMPARE(Items(&sheet, IDC_SEARCH_LEVELS), QStringList({"1", "2", "Level"}));
            QCOMPARE(SelectedRows(&sheet, IDC_SEARCH_LEVELS), QList<int>({0, 2}));
            QCOMPARE(Items(&sheet, IDC_SEARCH_SCHOOLS),
                     QStringList({"Abjuration", "Evocation", "Illusion/Phantasm"}));
            QCOMPARE(SelectedRows(&sheet, IDC_SEARCH_SCHOOLS), QList<int>({1}));
            for (int id : {IDC_LEVELS_ALL, IDC_LEVELS_CLEAR, IDC_SCHOOLS_ALL, IDC_SCHOOLS_CLEAR})
                QVERIFY(Enabled(&sheet, id));
            // Filling the controls from a preset must not count as a change by the user.
            QVERIFY(!Enabled(&sheet, ID_APPLY_NOW));
        });
    }

    void casterChangeRefillsAndAllClearMark() {
        CSpellSearchSheet sheet;
        Lend(sheet);
        sheet.m_typePage.m_strCaster = "Wizard";
        // Preset on purpose at 0, a row that exists for Priest as well. If the old selection
        // survived the refill, Priest's single level would show up selected.
        sheet.m_typePage.m_levels.Add(0);
        RunSheet(sheet, [&] {
            ChooseCaster(&sheet, "Priest");
            QCOMPARE(Items(&sheet, IDC_SEARCH_LEVELS), QStringList({"1"}));
            QCOMPARE(Items(&sheet, IDC_SEARCH_SCHOOLS), QStringList({"Healing", "Sun/Light"}));
            QVERIFY(SelectedRows(&sheet, IDC_SEARCH_LEVELS).isEmpty());
            QVERIFY(Enabled(&sheet, ID_APPLY_NOW));
            Click(&sheet, IDC_SCHOOLS_ALL);
            QCOMPARE(SelectedRows(&sheet, IDC_SEARCH_SCHOOLS), QList<int>({0, 1}));
            Click(&sheet, IDC_SCHOOLS_CLEAR);
            QVERIFY(SelectedRows(&sheet, IDC_SEARCH_SCHOOLS).isEmpty());
            // Priest has one level, so All selects row 0 alone here.
            Click(&sheet, IDC_LEVELS_ALL);
            QCOMPARE(SelectedRows(&sheet, IDC_SEARCH_LEVELS), QList<int>({0}));
            Click(&sheet, IDC_LEVELS_CLEAR);
            QVERIFY(SelectedRows(&sheet, IDC_SEARCH_LEVELS).isEmpty());
        });
    }

    // Applies twice in one run: the first search adds the Found tab, and the second must reuse
    // that tab and replace its contents.
    void applyTwiceRebuildsTheFoundPage() {
        CSpellSearchSheet sheet;
        Lend(sheet);
        RunSheet(sheet, [&] {
            ChooseCaster(&sheet, "Wizard");
            Click(&sheet, IDC_LEVELS_ALL);
            Click(&sheet, IDC_SCHOOLS_ALL);
            // Handles pending events first, so that the size noted next is the settled one and not
            // one from before the layout.
            Pump();
            const QSize opened = sheet.size();
            Click(&sheet, ID_APPLY_NOW);
            QCOMPARE(TabTexts(sheet), QStringList({"Type", "String", "Found"}));
            QCOMPARE(sheet.GetActiveIndex(), 2);
            QVERIFY(sheet.m_bFoundAdded);
            // The Found page, a unit taller, shows within the sheet as it opened.
            Pump();
            QCOMPARE(sheet.size(), opened);
            // The same name in two levels stands twice.
            QCOMPARE(Items(&sheet, IDC_FOUND_LIST),
                     QStringList({"Blur", "Shield", "Shield", "Spark"}));
            QCOMPARE(GroupText(&sheet, IDC_FOUND_FRAME), QStringLiteral("4 Spell found."));
            // A completed search uses up the change, so Apply goes back to disabled until a
            // criterion is edited again.
            QVERIFY(!Enabled(&sheet, ID_APPLY_NOW));

            sheet.Tabs()->setCurrentIndex(1);
            // The Type page's choices still hold, so this narrows the four earlier spells to the
            // one whose text contains "Fire": Spark, described as "A spark of Fire."
            Ctl<QLineEdit>(&sheet, IDC_GLOBAL_STRING)->setText(QStringLiteral("Fire"));
            QVERIFY(Enabled(&sheet, ID_APPLY_NOW));
            Click(&sheet, ID_APPLY_NOW);
            QCOMPARE(TabTexts(sheet), QStringList({"Type", "String", "Found"}));
            QCOMPARE(sheet.GetActiveIndex(), 2);
            QCOMPARE(Items(&sheet, IDC_FOUND_LIST), QStringList({"Spark"}));
            QCOMPARE(GroupText(&sheet, IDC_FOUND_FRAME), QStringLiteral("1 Spell found."));
            QCOMPARE(sheet.m_foundPage.m_nFound, 1);
            QVERIFY(!Enabled(&sheet, ID_APPLY_NOW));
        });
    }

    void searchThatFindsNothing() {
        CSpellSearchSheet sheet;
        Lend(sheet);
        RunSheet(sheet, [&] {
            ChooseCaster(&sheet, "Wizard");
            Click(&sheet, IDC_LEVELS_ALL);
            Click(&sheet, IDC_SCHOOLS_ALL);
            sheet.Tabs()->setCurrentIndex(1);
            // A range condition that no spell in the library meets.
            Ctl<QLineEdit>(&sheet, IDC_RANGE_CONDITION)->setText(QStringLiteral("999>"));
            Click(&sheet, ID_APPLY_NOW);
            QCOMPARE(sheet.GetActiveIndex(), 2);
            QVERIFY(Items(&sheet, IDC_FOUND_LIST).isEmpty());
            // With no hits the frame's title is empty, not a count of zero. The Found page is
            // still added and made active.
            QCOMPARE(GroupText(&sheet, IDC_FOUND_FRAME), QString());
        });
    }

    void leavingAndReturningToFoundKeepsItsList() {
        CSpellSearchSheet sheet;
        Lend(sheet);
        RunSheet(sheet, [&] {
            ChooseCaster(&sheet, "Wizard");
            Click(&sheet, IDC_LEVELS_ALL);
            Click(&sheet, IDC_SCHOOLS_ALL);
            Click(&sheet, ID_APPLY_NOW);
            // Row 3 is Spark, a name that stands once in the list, unlike Shield, so there is just
            // one row it can come back to.
            Ctl<QListWidget>(&sheet, IDC_FOUND_LIST)->setCurrentRow(3);
            sheet.Tabs()->setCurrentIndex(0);
            sheet.Tabs()->setCurrentIndex(2);
            QCOMPARE(Items(&sheet, IDC_FOUND_LIST),
                     QStringList({"Blur", "Shield", "Shield", "Spark"}));
            QCOMPARE(SelectedRows(&sheet, IDC_FOUND_LIST), QList<int>({3}));
            // With nothing selected, nothing comes back selected.
            Ctl<QListWidget>(&sheet, IDC_FOUND_LIST)->clearSelection();
            sheet.Tabs()->setCurrentIndex(1);
            sheet.Tabs()->setCurrentIndex(2);
            QCOMPARE(Items(&sheet, IDC_FOUND_LIST).size(), 4);
            QVERIFY(SelectedRows(&sheet, IDC_FOUND_LIST).isEmpty());
        });
    }

    // Covers OK in two runs, each with its own sheet: one after a search with a name picked, one
    // with no search at all. The pages' fields are read after DoModal has returned, while the
    // sheet object still exists.
    void okHandsBackCriteriaSelectionAndList() {
        {
            CSpellSearchSheet sheet;
            Lend(sheet);
            const int result = RunSheet(
                sheet,
                [&] {
                    ChooseCaster(&sheet, "Wizard");
                    // Rows 0 and 1 are the levels "1" and "2"; leaving out "Level" still gives the
                    // four names expected below.
                    SelectRows(&sheet, IDC_SEARCH_LEVELS, {0, 1});
                    SelectRows(&sheet, IDC_SEARCH_SCHOOLS, {0, 1, 2});
                    Click(&sheet, ID_APPLY_NOW);
                    Ctl<QListWidget>(&sheet, IDC_FOUND_LIST)->setCurrentRow(3);
                },
                kDialogOk);
            // Also confirms that OK itself closed the sheet, since the fallback in RunSheet would
            // have given kDialogCancel.
            QCOMPARE(result, kDialogOk);
            QCOMPARE(sheet.m_typePage.m_strCaster, std::string("Wizard"));
            QCOMPARE(sheet.m_typePage.m_levels.Size(), 2);
            QCOMPARE(sheet.m_typePage.m_schools.Size(), 3);
            QCOMPARE(sheet.m_foundPage.m_strSelected, std::string("Spark"));
            QCOMPARE(sheet.m_foundPage.m_names,
                     (std::vector<std::string>{"Blur", "Shield", "Shield", "Spark"}));
        }
        {
            CSpellSearchSheet sheet;
            Lend(sheet);
            const int result = RunSheet(
                sheet,
                [&] {
                    ChooseCaster(&sheet, "Priest");
                    // A level without a school makes Apply complain in insufficientCriteriaSayIt,
                    // yet OK accepts it and hands the criteria back with an empty found list.
                    SelectRows(&sheet, IDC_SEARCH_LEVELS, {0});
                },
                kDialogOk);
            QCOMPARE(result, kDialogOk);
            QCOMPARE(sheet.m_typePage.m_strCaster, std::string("Priest"));
            QCOMPARE(sheet.m_typePage.m_levels.GetAt(0), 0);
            QVERIFY(sheet.m_foundPage.m_strSelected.empty());
            QVERIFY(sheet.m_foundPage.m_names.empty());
        }
    }

    void insufficientCriteriaSayIt() {
        CSpellSearchSheet sheet;
        Lend(sheet);
        RunSheet(sheet, [&] {
            ChooseCaster(&sheet, "Wizard");
            Click(&sheet, IDC_LEVELS_ALL);
            // Announced before the click, because the message comes up while the click is being
            // handled.
            m_services->prompter().Expect(kInsufficientText, "Message");
            Click(&sheet, ID_APPLY_NOW);
            QCOMPARE(m_services->prompter().shown().size(), std::size_t{1});
            QCOMPARE(m_services->prompter().shown()[0].prompt.icon, BoxIcon::Exclamation);
            QCOMPARE(m_services->prompter().shown()[0].ownerName, std::string("SpellSearchSheet"));
            // A refused search leaves the sheet as it was: no Found tab and the Type page still
            // active.
            QCOMPARE(TabTexts(sheet), QStringList({"Type", "String"}));
            QCOMPARE(sheet.GetActiveIndex(), 0);
            QVERIFY(!sheet.m_bFoundAdded);
            // The criteria stay; with a school the search runs.
            QCOMPARE(SelectedRows(&sheet, IDC_SEARCH_LEVELS), QList<int>({0, 1, 2}));
            // Row 0 is Abjuration, the school of both Shield files, so the search returns that
            // name twice.
            SelectRows(&sheet, IDC_SEARCH_SCHOOLS, {0});
            Click(&sheet, ID_APPLY_NOW);
            QCOMPARE(Items(&sheet, IDC_FOUND_LIST), QStringList({"Shield", "Shield"}));
        });
    }

    void searchSyntaxOpensTheHelpPage() {
        QFile page(QStringLiteral(":/help/search.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        // The page is searched as raw HTML, so the comparison signs have to be looked for in their
        // escaped form.
        for (const char* example : {"touch;10 yds", "10+yds", "fire?ice", "30&gt;", "30&lt;"})
            QVERIFY2(text.contains(QLatin1String(example)), example);
        CSpellSearchSheet sheet;
        Lend(sheet);
        // A QPointer turns null if the window is destroyed, so the checks on it after the sheet
        // has ended cannot touch a dead object.
        QPointer<QWidget> help;
        RunSheet(sheet, [&] {
            sheet.Tabs()->setCurrentIndex(1);
            Click(&sheet, IDC_SEARCH_SYNTAX);
            // A window that has a parent still counts as top-level in Qt, so the help window turns
            // up here although the sheet owns it.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* h = qobject_cast<CHelpWindow*>(w)) help = h;
            QVERIFY(help && help->isVisible());
            // It belongs to the sheet, so the sheet does not block it.
            QCOMPARE(help->parentWidget(), &sheet);
            QCOMPARE(qobject_cast<CHelpWindow*>(help.data())->source().toString(),
                     QStringLiteral("qrc:/help/search.html"));
        });
        // Ending the modal run must not take the help window along; its parent, the sheet object,
        // lives until the test returns.
        QVERIFY(help);
        help->close();
    }

    // The Spell View's search: Search opens the sheet lent the view's lists.
    void searchShowsTheOneSelectedSpell() {
        CSpellViewDlg* view = OpenView();
        // Queued first, because OnSearch runs the sheet modally and does not return until these
        // steps have closed it.
        RunNextSheet(
            [](QWidget* sheet) {
                ChooseCaster(sheet, "Wizard");
                SelectRows(sheet, IDC_SEARCH_LEVELS, {0, 1});
                Click(sheet, IDC_SCHOOLS_ALL);
                Click(sheet, ID_APPLY_NOW);
                Ctl<QListWidget>(sheet, IDC_FOUND_LIST)->setCurrentRow(3);
            },
            kDialogOk);
        view->OnSearch();
        QCOMPARE(view->m_strCaster, std::string("Wizard"));
        // A search can span levels and schools, so the view shows "Global" and school 0 and
        // expects both combos empty and disabled.
        QCOMPARE(view->m_strLevel, std::string("Global"));
        QCOMPARE(view->m_nSchool, 0);
        QCOMPARE(view->m_strSpell, std::string("Spark"));
        QCOMPARE(view->Combo(IDC_CASTER).GetLBText(view->Combo(IDC_CASTER).GetCurSel()),
                 std::string("Wizard"));
        for (int id : {IDC_LEVEL, IDC_SCHOOL}) {
            QCOMPARE(view->Combo(id).GetCount(), 0);
            QVERIFY(!view->GetDlgItem(id)->isEnabled());
        }
        QCOMPARE(view->Combo(IDC_NAME).GetCount(), 1);
        QCOMPARE(view->Combo(IDC_NAME).GetLBText(view->Combo(IDC_NAME).GetCurSel()),
                 std::string("Spark"));
        // The title carries the level where the spell was found, not "Global": Spark is in
        // Wizard/1, as Blur is in Wizard/2 in the next test.
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - 1 - Spark"));
        // The range is the one written into Spark's file, so this shows that the spell was read
        // and not just named.
        QCOMPARE(QString::fromStdString(GetWindowText(view->GetDlgItem(IDC_SPELL_RANGE))),
                 QStringLiteral("Range: 60 yds."));
        view->OnCancel();
    }

    // Here OK is pressed with no name picked in the Found list. The view then offers the four
    // names with none current, and its spell stays "NIENTE".
    void searchListsSeveralNames() {
        CSpellViewDlg* view = OpenView();
        RunNextSheet(
            [](QWidget* sheet) {
                ChooseCaster(sheet, "Wizard");
                Click(sheet, IDC_LEVELS_ALL);
                Click(sheet, IDC_SCHOOLS_ALL);
                Click(sheet, ID_APPLY_NOW);
            },
            kDialogOk);
        view->OnSearch();
        QCOMPARE(view->m_strCaster, std::string("Wizard"));
        QCOMPARE(view->m_strLevel, std::string("Global"));
        QCOMPARE(view->m_nSchool, 0);
        QCOMPARE(view->m_strSpell, std::string("NIENTE"));
        QCOMPARE(view->Combo(IDC_CASTER).GetLBText(view->Combo(IDC_CASTER).GetCurSel()),
                 std::string("Wizard"));
        for (int id : {IDC_LEVEL, IDC_SCHOOL}) {
            QCOMPARE(view->Combo(id).GetCount(), 0);
            QVERIFY(!view->GetDlgItem(id)->isEnabled());
        }
        CComboBox names = view->Combo(IDC_NAME);
        QVERIFY(view->GetDlgItem(IDC_NAME)->isEnabled());
        QCOMPARE(names.GetCount(), 4);
        QCOMPARE(names.GetLBText(0), std::string("Blur"));
        QCOMPARE(names.GetCurSel(), -1);
        // Picking one shows it.
        names.widget()->setCurrentIndex(0);
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - 2 - Blur"));
        view->OnCancel();
    }

    // Four openings of the sheet from one view, in an order that matters: the first two must leave
    // the view untouched before the third is accepted, and the fourth reads what the third stored.
    void cancelOrNoCasterHandNothingBackAndThePresetFollows() {
        CSpellViewDlg* view = OpenView();
        // Cancel: nothing taken, even a search that found something.
        RunNextSheet([](QWidget* sheet) {
            ChooseCaster(sheet, "Wizard");
            Click(sheet, IDC_LEVELS_ALL);
            Click(sheet, IDC_SCHOOLS_ALL);
            Click(sheet, ID_APPLY_NOW);
        });
        view->OnSearch();
        // OK with no caster: nothing either.
        RunNextSheet([](QWidget*) {}, kDialogOk);
        view->OnSearch();
        QVERIFY(view->m_strSearchCaster.empty());
        QCOMPARE(view->m_strCaster, std::string("NIENTE"));
        QCOMPARE(view->Combo(IDC_NAME).GetCount(), 0);

        // An accepted search presets the next opening.
        RunNextSheet(
            [](QWidget* sheet) {
                ChooseCaster(sheet, "Wizard");
                // Neither choice starts at 0 and runs on without a gap, so a preset that restored
                // merely the number of rows would not pass.
                SelectRows(sheet, IDC_SEARCH_LEVELS, {1, 2});
                SelectRows(sheet, IDC_SEARCH_SCHOOLS, {0, 2});
                Ctl<QCheckBox>(sheet, IDC_ONLY_REVERSIBLE)->click();
            },
            kDialogOk);
        // Apply was not pressed this time: accepting the criteria is enough for the view to keep
        // them.
        view->OnSearch();
        QCOMPARE(view->m_strSearchCaster, std::string("Wizard"));
        QCOMPARE(view->m_searchLevels.Size(), 2);
        // Filled inside the sheet and compared after it has closed. If a check in the steps fails
        // first, they stay empty and the comparisons fail as well.
        QList<int> levels, schools;
        RunNextSheet([&](QWidget* sheet) {
            QCOMPARE(Ctl<QComboBox>(sheet, IDC_SEARCH_CASTER)->currentText(),
                     QStringLiteral("Wizard"));
            levels = SelectedRows(sheet, IDC_SEARCH_LEVELS);
            schools = SelectedRows(sheet, IDC_SEARCH_SCHOOLS);
            QVERIFY(!Enabled(sheet, ID_APPLY_NOW));
        });
        view->OnSearch();
        QCOMPARE(levels, QList<int>({1, 2}));
        QCOMPARE(schools, QList<int>({0, 2}));
        view->OnCancel();
    }

  private:
    // Gives the Type page plain pointers to this object's own lists, so it must be called before
    // the sheet runs. The sheets are locals of the tests and are gone before cleanup clears the
    // casters.
    void Lend(CSpellSearchSheet& sheet) {
        sheet.m_typePage.m_pCasters = &m_casters;
        sheet.m_typePage.m_pTable = &m_table;
    }

    // Acts on the next sheet the code under test runs, then closes it with
    // the button `close`, whatever the steps did.
    void RunNextSheet(std::function<void(QWidget*)> steps, int close = kDialogCancel) {
        // The steps are copied into the handler because it runs after this function has returned.
        // Anything they capture by reference must live until the following OnSearch has finished.
        OnNextModal([steps, close](QWidget* modal) {
            auto* sheet = qobject_cast<CPropertySheet*>(modal);
            if (!sheet) {
                qWarning("not a sheet");
                return;
            }
            steps(sheet);
            if (auto* b = qobject_cast<QPushButton*>(sheet->GetDlgItem(close))) b->click();
            if (sheet->isVisible()) sheet->done(kDialogCancel);
        });
    }

    // Creates the main frame on the first call within a test and reuses it afterwards, then opens
    // the Spell View through the frame's own command.
    CSpellViewDlg* OpenView() {
        if (!m_frame) {
            m_frame = new CMainFrame();
            SetMainWnd(m_frame);
            m_frame->show();
        }
        m_frame->OnSpellView();
        CSpellViewDlg* view = m_frame->SpellView();
        // The view may come up with its global view open; that is dismissed so that the test
        // starts from the Spell View alone.
        if (view && view->GlobalView()) view->GlobalView()->OnCancel();
        Pump();
        return view;
    }

    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    std::vector<std::string> m_casters;
    CasterSchoolTable m_table;
    // Becomes null when cleanup deletes the frame, which is how OpenView knows in the next test
    // that it has to create a new one.
    QPointer<CMainFrame> m_frame;
};

// Supplies main() with the application object that widgets need. The include after it brings in
// the moc output, required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(SpellSearchTest)
#include "SpellSearch_test.moc"
