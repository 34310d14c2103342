// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "dice/CriticalResolution.h"
#include "dice/RollLog.h"
#include "dice/RollLogService.h"
#include "dice/ui/CriticalInputDlg.h"
#include "dice/ui/CriticalInputTemplate.h"
#include "dice/ui/DamageDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "dice/ui/ExternRollDlg.h"
#include "dice/ui/ExternRollTemplate.h"
#include "platform/Language.h"
#include "platform/Services.h"
#include "support/CriticalFixtures.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/LocalSeat.h"
#include "support/ui/UiTest.h"
#include "table/TableHost.h"
#include "table/ui/KeyStore.h"
#include "table/ui/TableSession.h"
#include "text/Language.h"
#include "text/Translate.h"

namespace {

// Rows 0..3 in file order; the list shows Ascia, Mazza, Rotta, Zappa.
const char* const kWeapons =
    "; weapons for the tests\n"
    "\n"
    "Zappa\tM\tB\t1d6\t1d8\n"
    "Ascia\tS\tS\t1d4+1\t1d6\n"
    "Mazza\tL\tP\t3\t2\n"
    "Rotta\tM\tB\t1d\t1d\n";

const TempTree::Files kBothFiles = {{"Weapon.cfg", kWeapons},
                                    {"CriticalHit.cfg", NumberedLines(558)}};

// Lets a vector of std::string be compared with the QStringList that Items() reads from a combo
// box.
QStringList ToList(const std::vector<std::string>& v) {
    QStringList out;
    for (const std::string& s : v) out << QString::fromStdString(s);
    return out;
}

// What the result window was given.
struct Shown {
    // Stays false when no CDamageDlg came up. Check it first: an empty location or description is
    // a valid result in some tests and can't be told from a window that never opened.
    bool seen = false;
    std::string damage, location, description;
    std::size_t drawsLeft = 0;  // scripted draws not yet used when it opened
    QString lineMeanwhile;      // the result line while the window is open
};

// Presses OK on the next result window, noting what it shows.
void ExpectResult(Shown& shown, ScriptedRandom* random = nullptr, CDiceRollerDlg* roller = nullptr,
                  int line = 0) {
    // The handler runs after this function has returned, so shown, random and roller must live
    // until the result window has closed. Call this just before the click that leads to the
    // result.
    OnNextModal([&shown, random, roller, line](QWidget* w) {
        // A modal window of another kind still gets its OK, but leaves shown.seen false, and the
        // test fails on that afterwards.
        if (auto* dmg = qobject_cast<CDamageDlg*>(w)) {
            shown.seen = true;
            shown.damage = dmg->m_strDamage;
            shown.location = dmg->m_strLocation;
            shown.description = dmg->m_strDescription;
            if (random) shown.drawsLeft = random->remaining();
            // Read while the window is still open, so a test can prove that the line keeps its "C"
            // until the user has closed the result.
            if (roller)
                shown.lineMeanwhile =
                    QString::fromStdString(roller->List(IDC_RESULTS).GetText(line));
        }
        Click(w, IDOK);
    });
}

// While it lives, closes every modal dialog that comes after it and counts
// them: a test that expects none then fails instead of hanging.
class ModalGuard {
  public:
    // A dialog already open when the guard is made is left alone and not counted. This lets a
    // guard be made inside the handler of the input dialog and still watch only what follows it.
    ModalGuard() : m_before(QApplication::activeModalWidget()) {
        // The timer also fires inside a modal dialog's own event loop, which is what lets the
        // guard close a dialog the test is blocked in. The connection ends with m_timer, so the
        // captured this can't outlive the guard.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The visibility check keeps a dialog that reject() has just hidden from being counted
            // again by a later tick.
            if (modal && modal != m_before.data() && modal->isVisible()) {
                ++m_seen;
                static_cast<QDialog*>(modal)->reject();
            }
        });
        m_timer.start(10);
    }
    int seen() const { return m_seen; }

  private:
    // A QPointer turns null when that dialog is deleted, so a new dialog at the same address can't
    // be mistaken for the old one.
    QPointer<QWidget> m_before;
    QTimer m_timer;
    int m_seen = 0;
};

}  // namespace

// Each test scripts the random numbers, puts lines in the Dice Roller, queues handlers for the
// windows and boxes to come, and then starts the critical hit. The handlers note what they see and
// close their window, and the checks mostly follow once the call has returned. Scripted draws
// count from 0, so 19 is a 20 on a d20.
class CriticalHitTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // The services exist before the frame is built, and cleanup() deletes the frame before it
        // hands them to UI_TEST_CLEANUP. Keep this order when adding to either method.
        m_services = std::make_unique<UiServices>();
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
        m_frame->show();
        m_frame->OnDiceRoller();
        m_dlg = m_frame->DiceRoller();
        // A failure here makes Qt Test skip the test function, so the tests may use m_dlg without
        // checking it.
        QVERIFY(m_dlg);
    }
    // The main window pointer is cleared first, so it never points to a deleted frame.
    void cleanup() {
        SetMainWnd(nullptr);
        delete m_frame;
        UI_TEST_CLEANUP(m_services);
    }

    void markedLineResolvesAndTurnsToLowerC() {
        TempTree tree(kBothFiles);
        // Two d20s, 17 and 20; then Ascia (1d4+1) rolls 3, the save shows 1,
        // the blow lands on row 4 (abdomen) and S against M takes 1d6: 4.
        ScriptedRandom& random = m_services->ScriptRandom({16, 19, 2, 0, 4, 3});
        Roll(2);
        // The three numbers are table, location and damage, in the order the box prints them. Here
        // the damage is the 4 from the 1d6, not the weapon's own 4. The box must be queued before
        // the click that brings it up.
        m_services->prompter().Expect(DebugBox(3, 1, 4, "line 204"), "DEBUG Info");

        // Filled in the handler and compared after the dialogs have closed. A failed QCOMPARE
        // returns from the function it stands in, so inside the handler it would skip the click
        // that closes the dialog.
        struct {
            QString caption;
            QStringList edits, sizes, weapons, targets, locations;
            QList<int> rows, current;
            // Starts at -2, which is neither a row nor the -1 of an empty selection, so a value
            // that was never set shows up.
            int weaponRow = -2;
        } start;
        Shown shown;
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(1);
        OnNextModal([&](QWidget* w) {
            auto* in = qobject_cast<CCriticalInputDlg*>(w);
            start.caption = w->windowTitle();
            for (const CriticalEditField& f : kCriticalEditFields) start.edits << Text(w, f.id);
            start.sizes = Items(w, IDC_TARGET_SIZE);
            start.weapons = Items(w, IDC_WEAPON);
            start.targets = Items(w, IDC_TARGET_TYPE);
            start.locations = Items(w, IDC_LOCATION);
            // The list is sorted by name, so each entry carries its row in Weapon.cfg as item
            // data. Ascia is first in the list but row 1 in the file, and Zappa is last but row 0.
            for (int i = 0; i < Combo(w, IDC_WEAPON)->count(); ++i)
                start.rows << CComboBox(Combo(w, IDC_WEAPON)).GetItemData(i);
            for (int id : {IDC_TARGET_SIZE, IDC_WEAPON, IDC_LOCATION, IDC_TARGET_TYPE})
                start.current << Combo(w, id)->currentIndex();
            // Taken before anything is typed: m_nWeapon already holds the file row 1 of Ascia,
            // while the combo box stands at index 0.
            if (in) start.weaponRow = in->m_nWeapon;
            Type(w, IDC_THAC0, "2");
            ExpectResult(shown, &random, m_dlg, 1);
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);

        QCOMPARE(start.caption, QStringLiteral("Insert to Calculate!"));
        QCOMPARE(start.edits, QStringList({"20", "4", "0", "0", "16"}));
        QCOMPARE(start.sizes, QStringList({"T", "S", "M", "L", "H", "G"}));
        QCOMPARE(start.weapons, QStringList({"Ascia", "Mazza", "Rotta", "Zappa"}));
        QCOMPARE(start.rows, QList<int>({1, 2, 3, 0}));
        QCOMPARE(start.targets, QStringList({"Humanoids", "Animals", "Monsters"}));
        QCOMPARE(start.locations, QStringList({"General", "Low Attacks", "High Attacks"}));
        // In the order size, weapon, location, target: index 2 is size M, and the others stand at
        // their first entry.
        QCOMPARE(start.current, QList<int>({2, 0, 0, 0}));
        QCOMPARE(start.weaponRow, 1);

        QVERIFY(shown.seen);
        // Ascia's 3 + 1 is 4, and the critical doubles it to 8.
        QCOMPARE(shown.damage, std::string("8"));
        QCOMPARE(shown.location, std::string("Adbomen"));
        QCOMPARE(shown.description, std::string("line 204"));
        // Six draws were scripted: two d20s, weapon die, save, location and the 1d6. None is left
        // when the window opens, so nothing is drawn after that.
        QCOMPARE(shown.drawsLeft, std::size_t{0});
        QCOMPARE(shown.lineMeanwhile, QStringLiteral("2\t\t    20\t    C"));

        CListBox list = m_dlg->List(IDC_RESULTS);
        QCOMPARE(list.GetCount(), 2);
        QCOMPARE(list.GetText(0), std::string("1\t\t    17"));
        QCOMPARE(list.GetText(1), std::string("2\t\t    20\t    c"));
        // Resolving clears the selection in the list, yet m_nCurSel still names the line that was
        // resolved.
        QCOMPARE(list.GetCurSel(), LB_ERR);
        QCOMPARE(m_dlg->m_nCurSel, 1);
        // The button is enabled with nothing selected, since the user may then type in a roll.
        // Selecting the line with the small "c" disables it.
        QVERIFY(Ctl(m_dlg, IDC_CRITICAL_HIT)->isEnabled());

        // The resolved line starts nothing, by the button or a double click.
        list.widget()->setCurrentRow(1);
        QVERIFY(!Ctl(m_dlg, IDC_CRITICAL_HIT)->isEnabled());
        ModalGuard guard;
        // Called directly because the button is disabled here, and Click() fails the test on a
        // disabled button. It checks that the method itself refuses the line too.
        m_dlg->OnCriticalHit();
        QListWidget* w = list.widget();
        // An item view takes its mouse events on the viewport, and visualItemRect() gives the
        // place in the viewport's coordinates.
        QTest::mouseDClick(w->viewport(), Qt::LeftButton, {},
                           w->visualItemRect(w->item(1)).center());
        QCOMPARE(guard.seen(), 0);
        QCOMPARE(list.GetText(1), std::string("2\t\t    20\t    c"));
    }

    // The tables' working ("DEBUG Info") after a resolved critical: always
    // with the original texts, in English and Italian only once Options >
    // Show the tables' working is ticked, which the profile keeps.
    void tablesWorkingShowsAsChosen_data() {
        // Each language is run with the menu entry unticked and ticked. The tick changes the
        // outcome for "en" and "it", but not for the original texts.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("original") << "" << false << true;
        QTest::newRow("original, ticked") << "" << true << true;
        QTest::newRow("en") << "en" << false << false;
        QTest::newRow("en, ticked") << "en" << true << true;
        QTest::newRow("it") << "it" << false << false;
        QTest::newRow("it, ticked") << "it" << true << true;
    }
    void tablesWorkingShowsAsChosen() {
        QFETCH(QString, language);
        QFETCH(bool, ticked);
        QFETCH(bool, shown);
        TempTree tree(kBothFiles);
        // The folder has to be set before ApplyLanguage(), which needs the catalogues. A false
        // return is accepted only for the empty language name.
        SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR);
        QVERIFY(ApplyLanguage(language.toStdString()) || language.isEmpty());
        // The language outlives the test, so it is put back on leaving the scope, also when a
        // failed check returns early.
        const auto original = qScopeGuard([] { ApplyLanguage(""); });
        QAction* entry = m_frame->Action(ID_OPTIONS_TABLES_WORKING);
        // The entry has to start unticked, because trigger() toggles it: on a ticked entry it
        // would switch the working off.
        QVERIFY(entry && entry->isCheckable() && !entry->isChecked());
        if (ticked) entry->trigger();
        QCOMPARE(Profile().GetProfileInt("Interface", "ShowTablesWorking", 0), ticked ? 1 : 0);

        // One die showing 20, then the same four draws as in markedLineResolvesAndTurnsToLowerC,
        // so the box has the same numbers: 3, 1 and 4.
        m_services->ScriptRandom({19, 2, 0, 4, 3});
        Roll(1);
        // The expected text is built after ApplyLanguage(), so _() gives it in the language being
        // tested.
        if (shown)
            m_services->prompter().Expect(
                Fill(_("Tabella considerata = %1\nLocazione considerata = %2\nDanno "
                       "considerata = %3\n\nStringa prelevata = %4"),
                     {"3", "1", "4", "line 204"}),
                _("DEBUG Info"));
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        Shown result;
        OnNextModal([&](QWidget* w) {
            Type(w, IDC_THAC0, "2");
            ExpectResult(result);
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        QVERIFY(result.seen);
        // The result window has its description whether or not the working was shown.
        QCOMPARE(result.description, std::string("line 204"));
        VERIFY_BOXES(*m_services);
    }

    void cancelKeepsTheMark() {
        TempTree tree(kBothFiles);
        ScriptedRandom& random = m_services->ScriptRandom({19});
        Roll(1);
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        OnNextModal([](QWidget* w) { Click(w, IDCANCEL); });
        Click(m_dlg, IDC_CRITICAL_HIT);
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(0), std::string("1\t\t    20\t    C"));
        // The one draw is the die rolled at the start: opening and cancelling the input dialog
        // uses no random number.
        QCOMPARE(random.draws(), std::size_t{1});

        // Escape cancels too.
        OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        m_dlg->OnCriticalHit();
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(0), std::string("1\t\t    20\t    C"));
    }

    void noSelectionAsksForTheRoll() {
        TempTree tree(kBothFiles);
        // Two unmarked dice; then Ascia rolls 1 (damage 2) and the save shows 20.
        ScriptedRandom& random = m_services->ScriptRandom({0, 1, 0, 19});
        Roll(2);

        struct {
            QString caption, text, selected;
            bool focused = false;
        } start;
        // First round: only look at the dialog that asks for the roll, then cancel it. The second
        // round below enters values.
        OnNextModal([&](QWidget* w) {
            start.caption = w->windowTitle();
            start.text = Text(w, IDC_EXTERN_ROLL);
            auto* edit = qobject_cast<QLineEdit*>(Ctl(w, IDC_EXTERN_ROLL));
            // The proposed 18 is selected as a whole, so typing replaces it.
            start.selected = edit->selectedText();
            // focusWidget() names the child that would get the keys even when the window is not
            // the active one, so the check doesn't depend on the window system.
            start.focused = w->focusWidget() == edit;
            Click(w, IDCANCEL);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        QCOMPARE(start.caption, QString());
        QCOMPARE(start.text, QStringLiteral("18"));
        QCOMPARE(start.selected, QStringLiteral("18"));
        QVERIFY(start.focused);
        QCOMPARE(random.draws(), std::size_t{2});  // Cancel: nothing else happened

        // One box for each bad entry below, in the same order: 0 and 21 are out of range, and the
        // empty text is no integer.
        m_services->prompter().Expect("Please enter an integer between 1 and 20.", "");
        m_services->prompter().Expect("Please enter an integer between 1 and 20.", "");
        m_services->prompter().Expect("Please enter an integer.", "");
        QList<bool> stayedOpen;
        Shown shown;
        OnNextModal([&](QWidget* w) {
            for (const char* bad : {"0", "21", ""}) {
                Type(w, IDC_EXTERN_ROLL, bad);
                Click(w, IDOK);
                // After each refusal the dialog must still be open with the focus back in the
                // edit.
                stayedOpen << (w->isVisible() && w->focusWidget() == Ctl(w, IDC_EXTERN_ROLL));
            }
            Type(w, IDC_EXTERN_ROLL, "18");
            // THAC0 17 against Armor Class 4 needs exactly 18.
            OnNextModal([&](QWidget* in) {
                Type(in, IDC_THAC0, "17");
                ExpectResult(shown);
                Click(in, IDOK);
            });
            // The handler for the input dialog is already queued at this point, since accepting
            // the 18 opens that dialog next.
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        QCOMPARE(stayedOpen, QList<bool>({true, true, true}));
        QVERIFY(shown.seen);
        QCOMPARE(shown.location, std::string());  // a critical, but saved
        // Ascia's 1 + 1 is 2, doubled to 4. The save takes away the location but not the doubling.
        QCOMPARE(shown.damage, std::string("4"));
        // A typed-in roll belongs to no line of the list, so no line is remembered and both keep
        // their text.
        QCOMPARE(m_dlg->m_nCurSel, -1);
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(0), std::string("1\t\t    1"));
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(1), std::string("2\t\t    2"));
    }

    void aResolvedCriticalIsLogged() {
        TempTree tree(kBothFiles);
        // The log goes into the temporary tree, so the entries read back below are this test's
        // own.
        SetRollLogFolder(tree.root() + "/state");
        // One unmarked die; then Ascia rolls 1 (damage 2) and the save shows 20.
        m_services->ScriptRandom({0, 0, 19});
        Roll(1);
        Shown shown;
        OnNextModal([&](QWidget* w) {
            Type(w, IDC_EXTERN_ROLL, "18");
            OnNextModal([&](QWidget* in) {
                Type(in, IDC_THAC0, "17");
                ExpectResult(shown);
                Click(in, IDOK);
            });
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        // Flush before reading, so that entries still waiting to be written are in the file.
        FlushRollLog();
        const RollLogContents log = ReadRollLogFile(tree.root() + "/state/rolls.jsonl");
        // Reset before the first check, since a failed check returns at once and would leave the
        // log pointing into a tree that is about to go.
        SetRollLogFolder({});
        QVERIFY(shown.seen);
        // The Dice Roller's own roll, then the critical hit.
        QCOMPARE(log.entries.size(), std::size_t{2});
        const RollLogEntry& e = log.entries[1];
        QCOMPARE(e.source, std::string("critical"));
        QCOMPARE(e.name, std::string("Ascia"));
        QCOMPARE(e.expression, std::string("1d4+1"));
        QCOMPARE(e.roll, std::optional<int>(18));
        // The total is the damage, (1 + 1) doubled, and not the attack roll, which stands in
        // e.roll.
        QCOMPARE(e.total, 4LL);
        QCOMPARE(e.critical, std::string("saved"));
        // The attack roll, then the one damage die of 1d4+1.
        QCOMPARE(e.dice.size(), std::size_t{2});
        QCOMPARE(e.dice[0], (std::vector<std::string>{"18C"}));
        QCOMPARE(e.dice[1].size(), std::size_t{1});
    }

    // At a table as a player, a blind critical shows "?" for what it came
    // to, and tells a screen reader "?"; the log keeps the value.
    void aBlindCriticalIsHiddenFromItsRoller_data() {
        // The mode is stored as an int and cast back in the test, so the enum needs no metatype
        // declaration.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("damage");
        QTest::newRow("public") << static_cast<int>(RollMode::Public) << "4";
        QTest::newRow("blind") << static_cast<int>(RollMode::Blind) << "?";
    }
    void aBlindCriticalIsHiddenFromItsRoller() {
        if (CTableHost::FindBroker().empty()) QSKIP("mosquitto is not installed");
        QFETCH(int, mode);
        QFETCH(QString, damage);
        TempTree tree(kBothFiles);
        // Set before the host and the session start, so that state looked up through this variable
        // lands in the temporary tree.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(tree.root() + "/xdg"));
        SetRollLogFolder(tree.root() + "/state");
        SetKeyStore(std::make_unique<CMemoryKeyStore>());
        CTableHost host(tree.root() + "/host");
        std::string error;
        QVERIFY2(StartLocalTable(host, error) && JoinLocalTable(host, "Mira", error),
                 error.c_str());
        // Joining finishes through the event loop. The macro keeps that loop running for up to
        // five seconds, and the mode is set only once the session is connected.
        QTRY_COMPARE_WITH_TIMEOUT(TableSession().State(), TableState::Connected, 5000);
        TableSession().SetMode(static_cast<RollMode>(mode));

        // A typed-in 18; Ascia rolls 1 and the save shows 20.
        m_services->ScriptRandom({0, 19});
        Shown shown;
        QString spoken;
        // Three windows follow one another: the typed-in roll, the input dialog and the result.
        // Each handler queues the next one before it clicks OK.
        OnNextModal([&](QWidget* w) {
            Type(w, IDC_EXTERN_ROLL, "18");
            OnNextModal([&](QWidget* in) {
                Type(in, IDC_THAC0, "17");
                OnNextModal([&](QWidget* r) {
                    auto* dmg = qobject_cast<CDamageDlg*>(r);
                    shown.seen = dmg != nullptr;
                    if (dmg) {
                        shown.damage = dmg->m_strDamage;
                        spoken = dmg->accessibleDescription();
                    }
                    Click(r, IDOK);
                });
                Click(in, IDOK);
            });
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        // The session is shared by the whole program. The mode is put back and the table left
        // before the results are checked, so a wrong result doesn't carry over into the next test.
        TableSession().SetMode(RollMode::Public);
        TableSession().Leave();
        FlushRollLog();
        const RollLogContents log = ReadRollLogFile(tree.root() + "/state/rolls.jsonl");
        SetRollLogFolder({});
        qunsetenv("XDG_STATE_HOME");
        QVERIFY(shown.seen);
        QCOMPARE(QString::fromStdString(shown.damage), damage);
        // For a blind roll the "?" must be there, and the digit 4 may appear nowhere in the spoken
        // text.
        QVERIFY2(spoken.contains(damage) && (damage != "?" || !spoken.contains("4")),
                 qPrintable(spoken));
        // No die was rolled in the Dice Roller here, so the critical hit is the only entry. Its
        // total is 4 in both modes.
        QCOMPARE(log.entries.size(), std::size_t{1});
        QCOMPARE(log.entries[0].total, 4LL);
    }

    void linesWithoutCapitalCStartNothing_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("unmarked") << "1\t\t    17";
        QTest::newRow("resolved") << "1\t\t    20\t    c";
    }
    void linesWithoutCapitalCStartNothing() {
        QFETCH(QString, line);
        // No tables at all: opening the input would show their boxes.
        TempTree tree;
        // An empty script: the outcome must come about without a single draw, as the count at the
        // end confirms.
        ScriptedRandom& random = m_services->ScriptRandom({});
        CListBox list = m_dlg->List(IDC_RESULTS);
        // The line is put into the list by hand, so its exact text is under the test's control and
        // no die is needed.
        list.AddString(line.toStdString());
        list.widget()->setCurrentRow(0);
        ModalGuard guard;
        m_dlg->OnCriticalHit();
        QCOMPARE(guard.seen(), 0);
        QCOMPARE(list.GetText(0), line.toStdString());
        QCOMPARE(m_dlg->m_nCurSel, 0);
        QCOMPARE(random.draws(), std::size_t{0});
        // The tree holds no Weapon.cfg, and looking for it would have closed the application. A
        // frame that is still visible shows that the method stopped before that.
        QVERIFY(m_frame->isVisible());
    }

    void invalidInputKeepsTheDialogOpen() {
        TempTree tree(kBothFiles);
        m_services->ScriptRandom({19});
        Roll(1);
        struct Bad {
            int id;
            const char* text;
            const char* message;
        };
        // Mostly values just outside a range, such as 1 and 21 for 2 to 20, along with texts that
        // are no integer.
        const Bad cases[] = {
            {IDC_THAC0, "1", "Please enter an integer between 2 and 20."},
            {IDC_THAC0, "21", "Please enter an integer between 2 and 20."},
            {IDC_THAC0, "x", "Please enter an integer."},
            {IDC_ARMOR_CLASS, "-11", "Please enter an integer between -10 and 10."},
            {IDC_ARMOR_CLASS, "11", "Please enter an integer between -10 and 10."},
            {IDC_BONUS_HIT, "21", "Please enter an integer between 0 and 20."},
            {IDC_BONUS_DAMAGE, "26", "Please enter an integer between 0 and 25."},
            {IDC_BONUS_DAMAGE, "-1", "Please enter an integer between 0 and 25."},
            {IDC_SAVE_VS_DEATH, "1", "Please enter an integer between 2 and 20."},
            {IDC_SAVE_VS_DEATH, "", "Please enter an integer."},
        };
        // The boxes are queued in the order of the table, which is also the order in which the
        // handler tries the values.
        for (const Bad& c : cases) m_services->prompter().Expect(c.message, "");
        QList<bool> stayedOpen;
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        OnNextModal([&](QWidget* w) {
            for (const Bad& c : cases) {
                // The old text is put back after each case, so only one field is wrong at a time.
                // Otherwise the next OK could stop at an earlier field and bring up the wrong
                // message.
                const QString good = Text(w, c.id);
                Type(w, c.id, c.text);
                Click(w, IDOK);
                stayedOpen << (w->isVisible() && w->focusWidget() == Ctl(w, c.id));
                Type(w, c.id, good.toUtf8().constData());
            }
            Click(w, IDCANCEL);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        // Ten times true, one for each case. The comparison also fails when the handler never ran,
        // because the list is then empty.
        QCOMPARE(stayedOpen, QList<bool>(std::size(cases), true));
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(0), std::string("1\t\t    20\t    C"));
    }

    void targetChangeOffersCalledShots() {
        TempTree tree(kBothFiles);
        // Zappa (1d6) rolls 6; the save shows 1; with no location chosen
        // there is no location draw; M against M takes 2d4: 2 + 3.
        ScriptedRandom& random = m_services->ScriptRandom({19, 5, 0, 1, 2});
        Roll(1);
        // The exchange behind the change reports a bad value, and the list
        // still follows the new target.
        m_services->prompter().Expect("Please enter an integer between 2 and 20.", "");
        m_services->prompter().Expect(DebugBox(1, 0, 5, "line 69"), "DEBUG Info");

        QStringList before, after;
        int afterSel = -2;
        bool enabled = false;
        QPointer<CCriticalInputDlg> input;
        Shown shown;
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        OnNextModal([&](QWidget* w) {
            input = qobject_cast<CCriticalInputDlg*>(w);
            before = Items(w, IDC_LOCATION);
            // The 1 is out of range and is left in the field while the target changes, which is
            // what brings up the queued box.
            Type(w, IDC_THAC0, "1");
            Combo(w, IDC_TARGET_TYPE)->setCurrentIndex(1);  // Animals, as the user picks it
            after = Items(w, IDC_LOCATION);
            afterSel = Combo(w, IDC_LOCATION)->currentIndex();
            enabled = Combo(w, IDC_LOCATION)->isEnabled();
            // Made valid again before OK, or the dialog would refuse to close.
            Type(w, IDC_THAC0, "2");
            Combo(w, IDC_WEAPON)->setCurrentIndex(3);  // Zappa, row 0
            ExpectResult(shown, &random);
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);

        QCOMPARE(before, QStringList({"General", "Low Attacks", "High Attacks"}));
        QCOMPARE(after, ToList(LocationItemsForTarget(1)));
        QCOMPARE(after.size(), 13);
        QCOMPARE(after[3], QStringLiteral("Call Shot - Right foreleg/ Wing"));
        // Filling the list anew leaves nothing selected, and the test goes on in that state.
        QCOMPARE(afterSel, -1);
        QVERIFY(enabled);
        QVERIFY(shown.seen);
        // Nothing chosen is row -4: group 0 and the first location text.
        QCOMPARE(shown.location, std::string("Right Leg"));
        // Zappa's 6 doubled.
        QCOMPARE(shown.damage, std::string("12"));
        QCOMPARE(shown.description, std::string("line 69"));
        QCOMPARE(shown.drawsLeft, std::size_t{0});
        // The QPointer has turned null, so the input dialog was deleted by the time the click
        // returned.
        QVERIFY(!input);  // gone with the resolution
    }

    void enteredValuesReachTheResolution() {
        TempTree tree(kBothFiles);
        // Mazza does a constant 3 (drawn all the same); the save shows 1; the
        // called shot takes no draw; L against S takes 2d8: 16, capped at 11.
        ScriptedRandom& random = m_services->ScriptRandom({19, 0, 0, 7, 7});
        Roll(1);
        m_services->prompter().Expect(DebugBox(6, 4, 11, "line 433"), "DEBUG Info");
        QList<int> got;
        Shown shown;
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        OnNextModal([&](QWidget* w) {
            auto* in = qobject_cast<CCriticalInputDlg*>(w);
            // Each field is moved off its starting value, so a value that is not carried over
            // shows up in the comparison.
            Type(w, IDC_THAC0, "12");
            Type(w, IDC_ARMOR_CLASS, "-2");
            Type(w, IDC_BONUS_HIT, "1");
            Type(w, IDC_BONUS_DAMAGE, "3");
            Type(w, IDC_SAVE_VS_DEATH, "20");
            Combo(w, IDC_TARGET_SIZE)->setCurrentIndex(1);  // S
            Combo(w, IDC_WEAPON)->setCurrentIndex(1);       // Mazza, row 2
            // The called shots come with a change of target; back to Humanoids.
            Combo(w, IDC_TARGET_TYPE)->setCurrentIndex(2);
            Combo(w, IDC_TARGET_TYPE)->setCurrentIndex(0);
            Combo(w, IDC_LOCATION)->setCurrentIndex(12);  // Call Shot - Head
            // The pointer in is a local of the outer handler and is captured by copy, because this
            // handler may run after the outer one has returned. The names taken by reference
            // belong to the test function.
            OnNextModal([&, in](QWidget* r) {
                // Read while the result is open, when the input dialog still exists. The weapon
                // comes out as file row 2, although the list index chosen was 1.
                if (in)
                    got = {in->m_nThac0,       in->m_nArmorClass,  in->m_nBonusHit,
                           in->m_nBonusDamage, in->m_nSaveVsDeath, in->m_nTargetSize,
                           in->m_nWeapon,      in->m_nLocation,    in->m_nTargetType};
                shown.seen = true;
                shown.damage = qobject_cast<CDamageDlg*>(r)->m_strDamage;
                shown.location = qobject_cast<CDamageDlg*>(r)->m_strLocation;
                shown.drawsLeft = random.remaining();
                Click(r, IDOK);
            });
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        QCOMPARE(got, QList<int>({12, -2, 1, 3, 20, 1, 2, 12, 0}));
        QVERIFY(shown.seen);
        QCOMPARE(shown.location, std::string("Head"));
        QCOMPARE(shown.damage, std::string("12"));  // 3 tripled, plus 3
        QCOMPARE(shown.drawsLeft, std::size_t{0});
    }

    void missingWeaponFileClosesTheApplication() {
        TempTree tree;  // neither table
        m_services->ScriptRandom({19});
        Roll(1);
        m_services->prompter().Expect("File Weapon.cfg not found!!!!\n Program non complete!",
                                      "ERROR");
        // The click destroys the Dice Roller, so it is followed through a QPointer, which turns
        // null instead of dangling.
        QPointer<CDiceRollerDlg> roller = m_dlg;
        roller->List(IDC_RESULTS).widget()->setCurrentRow(0);
        ModalGuard guard;
        Click(roller, IDC_CRITICAL_HIT);
        // Cleared so that nothing later in the run uses the dialog that is going away.
        m_dlg = nullptr;
        QCOMPARE(guard.seen(), 0);
        // CriticalHit.cfg isn't there either, but the run ends at the first table, so only one box
        // comes up.
        QCOMPARE(m_services->prompter().shown().size(), std::size_t{1});
        QCOMPARE(m_services->prompter().shown()[0].prompt.icon, BoxIcon::None);
        QCOMPARE(m_services->prompter().shown()[0].ownerName, std::string());
        QVERIFY(!m_frame->isVisible());
        QVERIFY(!m_frame->DiceRoller());
        // The frame has let go of the dialog already, but the object itself is deleted only when
        // events are processed.
        Pump();
        QVERIFY(!roller);
    }

    void missingCriticalFileGivesNoDescription() {
        TempTree tree({{"Weapon.cfg", kWeapons}});
        // The same draws as with both files present. Damage 8 and the location must come out the
        // same, so the absent table costs only the description.
        ScriptedRandom& random = m_services->ScriptRandom({19, 2, 0, 4, 3});
        Roll(1);
        m_services->prompter().Expect("File <CriticalHit.cfg> not found.\n Assuming no critical.",
                                      "Error");
        Shown shown;
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        OnNextModal([&](QWidget* w) {
            Type(w, IDC_THAC0, "2");
            ExpectResult(shown, &random);
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        QCOMPARE(m_services->prompter().shown()[0].prompt.icon, BoxIcon::Stop);
        QVERIFY(shown.seen);
        QCOMPARE(shown.damage, std::string("8"));
        QCOMPARE(shown.location, std::string("Adbomen"));
        QCOMPARE(shown.description, std::string());
        QCOMPARE(shown.drawsLeft, std::size_t{0});
        // The critical counts as resolved even without a description, so the mark still turns to
        // the small "c".
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(0), std::string("1\t\t    20\t    c"));
    }

    void unusableDamageShowsNoResult() {
        TempTree tree(kBothFiles);
        ScriptedRandom& random = m_services->ScriptRandom({19});
        Roll(1);
        m_services->prompter().Expect("Danno non valido per l'arma Rotta: \"1d\"", "Critical Hit");
        std::unique_ptr<ModalGuard> result;
        m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        OnNextModal([&](QWidget* w) {
            Combo(w, IDC_WEAPON)->setCurrentIndex(2);  // Rotta
            // Made inside the handler so that the input dialog counts as already open, and held
            // outside it so that the guard still watches after OK has closed that dialog.
            result = std::make_unique<ModalGuard>();
            Click(w, IDOK);
        });
        Click(m_dlg, IDC_CRITICAL_HIT);
        QVERIFY(result);
        QCOMPARE(result->seen(), 0);
        // The damage text is refused before a weapon die is drawn: the single draw is the d20 from
        // Roll(), and the line keeps its "C".
        QCOMPARE(random.draws(), std::size_t{1});
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(0), std::string("1\t\t    20\t    C"));
    }

    // With no weapon in the table no dialog opens: a box says where the file
    // is and what its lines look like, and the line keeps its "C".
    void noWeaponOpensNoDialog_data() {
        // The weapon table is empty in two ways, with no content or with comments only. The row
        // with no line selected covers the path that would otherwise ask for the roll.
        QTest::addColumn<QString>("weapons");
        QTest::addColumn<bool>("lineSelected");
        QTest::newRow("empty file, marked line") << "" << true;
        QTest::newRow("empty file, typed-in roll") << "" << false;
        QTest::newRow("only comments, marked line") << "; no weapons yet\n\n;\n" << true;
    }
    void noWeaponOpensNoDialog() {
        QFETCH(QString, weapons);
        QFETCH(bool, lineSelected);
        TempTree tree({{"Weapon.cfg", weapons.toStdString()}, {"CriticalHit.cfg", "x\n"}});
        ScriptedRandom& random = m_services->ScriptRandom({19});
        Roll(1);
        // The box names the file by its full path, which follows from the current directory and so
        // is worked out once the tree is in place.
        const std::string path = (std::filesystem::current_path() / "Weapon.cfg").string();
        m_services->prompter().Expect(
            "Weapon.cfg holds no weapon, so no critical hit can be worked out.\nFile: " + path +
                "\n\nEach weapon is one line of five fields separated by a TAB: name, size (S, M "
                "or L), type (B, S, P, B/S, B/P or S/P), damage against small and medium targets, "
                "damage against large targets. For example:\nLong "
                "sword<TAB>M<TAB>S<TAB>1d8<TAB>1d12",
            "Critical Hit");
        if (lineSelected) m_dlg->List(IDC_RESULTS).widget()->setCurrentRow(0);
        ModalGuard guard;
        Click(m_dlg, IDC_CRITICAL_HIT);
        // Not even the dialog asking for the roll may open, so the weapons are checked before it.
        QCOMPARE(guard.seen(), 0);
        QCOMPARE(m_services->prompter().shown().size(), std::size_t{1});
        QCOMPARE(m_services->prompter().shown()[0].ownerName, std::string("111"));
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetText(0), std::string("1\t\t    20\t    C"));
        QCOMPARE(random.draws(), std::size_t{1});
        // An empty table leaves the application running, while an absent Weapon.cfg closes it.
        QVERIFY(m_frame->isVisible());
    }

  private:
    // Takes the first count numbers of the script, one for each die, so a test's script starts
    // with its dice and goes on with the draws of the critical hit.
    void Roll(int count) {
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), std::to_string(count));
        m_dlg->OnRoll();
    }
    std::unique_ptr<UiServices> m_services;
    // Created in init() and deleted in cleanup(), so each test gets a fresh frame and Dice Roller.
    CMainFrame* m_frame = nullptr;
    CDiceRollerDlg* m_dlg = nullptr;
};

QTEST_MAIN(CriticalHitTest)
#include "CriticalHit_test.moc"
