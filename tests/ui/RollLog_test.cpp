// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLog.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "dice/DiceLanguage.h"
#include "dice/RollLogEntry.h"
#include "dice/RollLogExport.h"
#include "dice/RollLogService.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "dice/ui/RollChartDlg.h"
#include "dice/ui/RollChartTemplate.h"
#include "dice/ui/RollLogDlg.h"
#include "dice/ui/RollLogTemplate.h"
#include "platform/ChangeWatcher.h"
#include "platform/Language.h"
#include "support/LocalTable.h"
#include "support/TableSeat.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"
#include "table/TableHost.h"
#include "table/ui/KeyStore.h"
#include "table/ui/TableSession.h"
#include "text/Language.h"

namespace {

namespace fs = std::filesystem;

// Reads the file byte for byte: binary mode leaves a "\r" in place, which the CSV checks compare.
// A file that cannot be opened gives an empty string, so a caller that must tell a missing log
// from an empty one asks fs::exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at "\n" and drops it, so a file that ends in a newline gives no empty last entry and the
// size is the number of lines. A "\r" stays at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The renamed logs of a folder.
std::vector<fs::path> RenamedLogs(const fs::path& folder) {
    std::vector<fs::path> out;
    // With the error code a folder that does not exist gives an empty list instead of an
    // exception. The paths come in whatever order the folder yields them.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        // The dash matters: an export called "rolls.jsonl" does not match, a renamed log does.
        const std::string name = e.path().filename().string();
        if (name.starts_with("rolls-") && name.ends_with(".jsonl")) out.push_back(e.path());
    }
    return out;
}

// Appends `text` to the file as another program does.
bool AppendByAnotherProgram(const std::string& path, const std::string& text) {
    // The shell's script is fixed, and the text and the path reach it as $1 and $2 (the second
    // "sh" is its $0), so quotes and backslashes in a JSON line need no escaping. execute() waits
    // for the shell to end, so on return the bytes are in the file; a shell that fails or does not
    // start gives false.
    return QProcess::execute(QStringLiteral("sh"),
                             {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" >> \"$2\""),
                              QStringLiteral("sh"), QString::fromStdString(text),
                              QString::fromStdString(path)}) == 0;
}

// Types a name into the file dialog that has just opened, where its focus
// is, and presses Enter, as the user does.
void TypeFileName(const std::string& path) {
    QLineEdit* edit = nullptr;
    // The dialog may get its focus a little after it opens, so the focus is polled. If no line
    // edit ever has it, the macro fails the test and returns from this helper alone; the caller
    // goes on.
    QTRY_VERIFY((edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
    // Selected first, so that the typed path replaces a name the dialog may already propose.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(path));
    QTest::keyClick(edit, Qt::Key_Return);
}

// A whole entry with fixed values, 2 + 5 + 2 = 9, to stand for a roll logged by another program.
// Its writer is left unset, so a window does not take the line for one of its own.
RollLogEntry CliEntry() {
    RollLogEntry entry;
    entry.time = "2027-01-03T10:15:02+01:00";
    entry.source = kSourceCli;
    entry.expression = "3d6";
    entry.dice = {{"2", "5", "2"}};
    entry.total = 9;
    entry.text = "3d6: [2, 5, 2] = 9";
    return entry;
}

}  // namespace

// Opens the Roll Log as `dlg`; a window that does not open fails the test
// there and then, rather than every wait on its controls after it.
#define OPEN_ROLL_LOG(dlg)     \
    CRollLogDlg* dlg = Open(); \
    QVERIFY2(dlg, "no Roll Log opened")

// Tests the Roll Log through the real main frame. Each test gets a state folder, services and
// frame of its own in init(), opens the window with Open() or OPEN_ROLL_LOG, works its controls by
// key and mouse, and then compares three things: the rows shown, the log file after
// FlushRollLog(), and the profile. The dice are scripted where a total matters, and message boxes
// are announced with Expect() before the step that raises them.
class RollLogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Set once, before any window exists: the tests that switch to Italian take their texts from
    // the build's catalogues.
    void initTestCase() { SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR); }
    void init() {
        m_state = std::make_unique<TempTree>(TempTree::Files{}, TempTree::Cwd::Stay);
        // The variable must be set before RollLogFolder() is asked on the next line, so that the
        // log lies in this test's own tree. The command line started by a test is given the same
        // value and so writes to the same log.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(m_state->root()));
        m_folder = RollLogFolder();
        SetRollLogFolder(m_folder);
        m_services = std::make_unique<UiServices>();
        // Made after the services and deleted in cleanup() before they are finished with, so the
        // frame has them for its whole life.
        m_frame = new CMainFrame();
    }
    void cleanup() {
        // The table is left first, while the frame and its windows still exist.
        TableSession().Leave();
        delete m_frame;
        // Repeated here for a test that stopped at a failed check while polling was still forced.
        CChangeWatcher::ForcePolling(0);
        // Lines still waiting are written before the folder is taken back and the temporary tree
        // let go; in the other order they would have no place of this test's to go to.
        FlushRollLog();
        SetRollLogFolder(std::string());
        // Checked last, so that a failed test leaves the next one its log.
        const std::string left = FinishUiTest(m_services);
        // Comes before the check because a failing QVERIFY2 returns from the function at once, and
        // the tree would then be left to the next init().
        m_state.reset();
        QVERIFY2(left.empty(), left.c_str());
    }

    void opensFromTheToolsMenuOnce() {
        QAction* item = m_frame->Action(ID_TOOLS_ROLLLOG);
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Roll &Log\u2026"));
        item->trigger();
        // A QPointer turns null when its object is destroyed, which is how the test sees below
        // that the closed window is really gone and not just hidden.
        QPointer<CRollLogDlg> first = m_frame->RollLog();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("Roll Log"));
        // The second trigger has to bring this same window back from the minimised state. The
        // pointer comparison and the count of children both fail if a second window is made
        // instead.
        first->showMinimized();
        item->trigger();
        QCOMPARE(m_frame->RollLog(), first.data());
        QVERIFY(!first->isMinimized());
        QCOMPARE(m_frame->findChildren<CRollLogDlg*>().size(), 1);
        first->OnCancel();
        // The frame must forget the window as soon as it is cancelled, while the object itself
        // need only be gone once Pump() has run. The last trigger then shows that a new one can be
        // opened.
        QVERIFY(!m_frame->RollLog());
        Pump();
        QVERIFY(!first);
        item->trigger();
        QVERIFY(m_frame->RollLog());
    }

    void everyControlHasANameAndTheKeyboard() {
        OPEN_ROLL_LOG(dlg);
        for (int id : {IDC_ROLLLOG_EXPRESSION, IDC_ROLLLOG_ROLL, IDC_ROLLLOG_LIST,
                       IDC_ROLLLOG_EXPORT, IDC_ROLLLOG_CLEAR, IDC_ROLLLOG_CLOSE}) {
            QWidget* w = Ctl(dlg, id);
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(QString::number(id)));
            QVERIFY(w->focusPolicy() & Qt::TabFocus);
        }
        // Polled, since the focus arrives only when the window has become active.
        QTRY_COMPARE(QApplication::focusWidget(), Ctl(dlg, IDC_ROLLLOG_EXPRESSION));
        // Escape closes it.
        QTest::keyClick(Ctl(dlg, IDC_ROLLLOG_EXPRESSION), Qt::Key_Escape);
        QVERIFY(!m_frame->RollLog());
    }

    void seedsOnlyWhenNoDiceRollerHas() {
        // The scripted generator counts its seedings: 1 after the first Roll Log, 2 after the Dice
        // Roller, and still 2 after the Roll Log is opened again.
        ScriptedRandom& random = m_services->ScriptRandom({});
        OPEN_ROLL_LOG(dlg);
        QCOMPARE(random.seeds(), 1);
        QVERIFY(random.lastSeed() > 1000000000u);
        // The Dice Roller still seeds when it opens; the Roll Log, opened
        // again, leaves the generator as it is.
        m_frame->OnDiceRoller();
        QCOMPARE(random.seeds(), 2);
        dlg->OnCancel();
        Open();
        QCOMPARE(random.seeds(), 2);
    }

    void theExpressionLineRollsAndLogs() {
        // A scripted draw is the face less one: 5, 4, 2, 0 give 6, 5, 3, 1. Keeping the highest
        // three drops the 1, shown as "1d", and leaves 6 + 5 + 3 = 14.
        ScriptedRandom& random = m_services->ScriptRandom({5, 4, 2, 0});
        OPEN_ROLL_LOG(dlg);
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setFocus();
        QTest::keyClicks(line, "4d6kh3");
        QTest::keyClick(line, Qt::Key_Return);
        // Four draws, not three: the die that is dropped is thrown too. The line is emptied after
        // a good roll, ready for the next.
        QCOMPARE(random.draws(), 4u);
        QCOMPARE(line->text(), QString());

        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        QCOMPARE(list->topLevelItemCount(), 1);
        QTreeWidgetItem* row = list->topLevelItem(0);
        QCOMPARE(row->text(kRollLogColSource), QStringLiteral("expression"));
        QCOMPARE(row->text(kRollLogColExpression), QStringLiteral("4d6kh3"));
        QCOMPARE(row->text(kRollLogColDice), QStringLiteral("[6, 5, 3, 1d]"));
        QCOMPARE(row->text(kRollLogColTotal), QStringLiteral("14"));
        QVERIFY(row->font(kRollLogColTotal).bold());

        // Rolls may still wait to be written when the row is already on screen, so the log is
        // flushed before the file is read directly.
        FlushRollLog();
        const std::vector<std::string> lines = Lines(ReadFile(fs::path(m_folder) / kRollLogName));
        QCOMPARE(lines.size(), std::size_t{1});
        const std::optional<RollLogEntry> logged = DecodeRollLogLine(lines[0]);
        QVERIFY(logged);
        QCOMPARE(logged->source, std::string(kSourceExpression));
        QCOMPARE(logged->expression, std::string("4d6kh3"));
        QCOMPARE(logged->total, 14LL);
        QVERIFY(!logged->writer.empty());
        // Read back from the file with the next programs' lines, the
        // window's own roll is not shown twice; another's roll of the very
        // same dice at the same second is shown.
        RollLogEntry same = *logged;
        // Without its writer the line is no longer the window's own, though time, dice and total
        // are the same. The writer is thus the one thing that decides whether a line read back is
        // a repeat of a row already shown.
        same.writer.clear();
        QVERIFY(AppendByAnotherProgram(
            fs::path(m_folder) / kRollLogName,
            EncodeRollLogLine(CliEntry()) + "\n" + EncodeRollLogLine(same) + "\n"));
        // Rows stand in the reverse order of the lines: the copy, appended last, is row 0, the
        // command line's entry is row 1, and the window's own roll has moved down to row 2.
        QTRY_COMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(1)->text(kRollLogColSource), QStringLiteral("command line"));
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColTotal), QStringLiteral("14"));
        // The window's own row, kept while the later ones came, still tells
        // its roll, not a neighbour's: tips, the text read aloud, the bold.
        QTreeWidgetItem* own = list->topLevelItem(2);
        QCOMPARE(own->text(kRollLogColDice), QStringLiteral("[6, 5, 3, 1d]"));
        QCOMPARE(own->toolTip(kRollLogColExpression), QStringLiteral("4d6kh3"));
        QCOMPARE(own->toolTip(kRollLogColDice), QString::fromStdString(logged->text));
        QCOMPARE(own->data(kRollLogColDice, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("[6, 5, 3, 1d]"));
        QVERIFY(own->font(kRollLogColTotal).bold());
        QCOMPARE(list->topLevelItem(1)->toolTip(kRollLogColSource), QStringLiteral("command line"));
    }

    void aWrongExpressionShowsItsErrorAndRollsNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ended too soon") << "2d6+";
        QTest::newRow("a parenthesis too many") << "3d6)";
        QTest::newRow("a word") << "fireball";
        QTest::newRow("a bad modifier") << "1d20 ; rm -rf";
    }
    void aWrongExpressionShowsItsErrorAndRollsNothing() {
        QFETCH(QString, text);
        const std::string bytes = text.toStdString();
        // The expected position and message come from the parser itself, so the test holds the
        // window to what ParseDice reports rather than to numbers written here. It also makes sure
        // that each row of the table is indeed refused.
        DiceParseError expected;
        QVERIFY(!ParseDice(bytes, expected));

        ScriptedRandom& random = m_services->ScriptRandom({});
        OPEN_ROLL_LOG(dlg);
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(text);
        // Key_Enter is the keypad's key; the other tests press Key_Return. Both must roll.
        QTest::keyClick(line, Qt::Key_Enter);
        QCOMPARE(random.draws(), 0u);
        QCOMPARE(Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST)->topLevelItemCount(), 0);
        // The text stays to be mended, the cursor at the fault.
        QCOMPARE(line->text(), text);
        // The parser counts from 1, the cursor from 0. For "2d6+" the fault is at position 5, just
        // past the end, so the cursor stands at 4.
        QCOMPARE(line->cursorPosition(), static_cast<int>(expected.position) - 1);

        auto* error = Ctl<QLabel>(dlg, IDC_ROLLLOG_ERROR);
        QVERIFY(error->isVisible());
        // Plain text, so that markup typed into the expression is shown as typed and not
        // interpreted.
        QCOMPARE(error->textFormat(), Qt::PlainText);
        // Three lines: the expression, a caret under the fault, the parser's message. For "2d6+"
        // the second line is four spaces and then "^".
        const QStringList shown = error->text().split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0], text);
        QCOMPARE(shown[1], QString(static_cast<qsizetype>(expected.position) - 1, u' ') + u'^');
        QCOMPARE(shown[2], QString::fromStdString(DiceErrorLine(bytes, expected)));

        // Flushed first, so that a line queued by mistake would be in the file before the check.
        // The file may be missing or empty; both mean that nothing was logged.
        FlushRollLog();
        QVERIFY(!fs::exists(fs::path(m_folder) / kRollLogName) ||
                fs::file_size(fs::path(m_folder) / kRollLogName) == 0);
        // The next good roll takes the error away.
        line->setText(QStringLiteral("1d4"));
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(!error->isVisible());
        QCOMPARE(Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST)->topLevelItemCount(), 1);
    }

    void upAndDownWalkTheTypedExpressions() {
        OPEN_ROLL_LOG(dlg);
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        for (const char* text : {"1d4", "2d6", "4d6kh3", "2d6"}) {
            line->setText(QString::fromLatin1(text));
            QTest::keyClick(line, Qt::Key_Return);
        }
        // Four expressions were rolled but three are kept: the second "2d6" takes the place of the
        // first and moves to the newest end.
        QCOMPARE(dlg->History(), (std::vector<std::string>{"1d4", "4d6kh3", "2d6"}));
        // An unfinished line, typed but not rolled. Walking up must put it aside and walking down
        // must bring it back.
        QTest::keyClicks(line, "3d");
        const auto press = [line](Qt::Key key) {
            QTest::keyClick(line, key);
            return line->text();
        };
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("2d6"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("4d6kh3"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("1d4"));
        // At the oldest entry a further Up stays where it is; it neither wraps round nor empties
        // the line.
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("1d4"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("4d6kh3"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("2d6"));
        // Past the newest, the line being typed comes back.
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("3d"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("3d"));

        // Kept in the profile, the last 50, for the next window.
        for (int i = 1; i <= 60; ++i) {
            line->setText(QStringLiteral("%1d6").arg(i));
            QTest::keyClick(line, Qt::Key_Return);
        }
        QCOMPARE(dlg->History().size(), CRollLogDlg::kMaxHistory);
        QCOMPARE(m_services->profile().GetProfileString("RollLog", "Expression1", ""),
                 std::string("11d6"));
        QCOMPARE(m_services->profile().GetProfileString("RollLog", "Expression50", ""),
                 std::string("60d6"));
        dlg->OnCancel();
        // A second window has only the profile to take its history from, and its first Up gives
        // the newest entry.
        OPEN_ROLL_LOG(again);
        QCOMPARE(again->History().size(), CRollLogDlg::kMaxHistory);
        QCOMPARE(again->History().back(), std::string("60d6"));
        auto* newLine = Ctl<QLineEdit>(again, IDC_ROLLLOG_EXPRESSION);
        QTest::keyClick(newLine, Qt::Key_Up);
        QCOMPARE(newLine->text(), QStringLiteral("60d6"));
    }

    void aLineAnotherProgramAppendsAppears() {
        OPEN_ROLL_LOG(dlg);
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        QCOMPARE(list->topLevelItemCount(), 0);
        const std::string path = (fs::path(m_folder) / kRollLogName).string();
        // Half a line first, as a writer caught in the middle of its write:
        // it shows once it is whole, as one row.
        const std::string line = EncodeRollLogLine(CliEntry());
        // The first half carries no newline. If the window took it for a line of its own, it would
        // be lost or shown apart, and the count below would not come to one.
        QVERIFY(AppendByAnotherProgram(path, line.substr(0, line.size() / 2)));
        QVERIFY(AppendByAnotherProgram(path, line.substr(line.size() / 2) + "\n"));
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, 1000);
        QTreeWidgetItem* row = list->topLevelItem(0);
        // The time is shown as the entry wrote it, without its offset and with a space for the
        // "T"; it is not converted to the zone of the machine running the test.
        QCOMPARE(row->text(kRollLogColTime), QStringLiteral("2027-01-03 10:15:02"));
        QCOMPARE(row->text(kRollLogColSource), QStringLiteral("command line"));
        QCOMPARE(row->text(kRollLogColDice), QStringLiteral("[2, 5, 2]"));
        QCOMPARE(row->text(kRollLogColTotal), QStringLiteral("9"));

        // A roll made in a terminal, logged by the command line.
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process must find the same state folder as the window, or its roll would land
        // in another log.
        env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(m_state->root()));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(ARVENDO_CLI),
                  {QStringLiteral("roll"), QStringLiteral("--log"), QStringLiteral("4d6kh3")});
        QVERIFY(cli.waitForFinished(10000));
        QCOMPARE(cli.exitCode(), 0);
        // Only source and expression are checked: the scripted generator does not reach into
        // another process, so the total cannot be known.
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 2, 1000);
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColSource), QStringLiteral("command line"));
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColExpression), QStringLiteral("4d6kh3"));
    }

    // On NFS, SMB or FUSE the window polls the log: its growth shows as well.
    void aPolledLogShowsWhatIsAppended() {
        // Forced before the window opens, so that its watcher starts out polling, and taken back
        // as soon as it is open. Should the macro return early, cleanup() takes it back.
        CChangeWatcher::ForcePolling(50);
        OPEN_ROLL_LOG(dlg);
        CChangeWatcher::ForcePolling(0);
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        const std::string path = (fs::path(m_folder) / kRollLogName).string();
        // Two rounds, so that growth is also noticed in a log the window has already read once.
        for (int rows = 1; rows <= 2; ++rows) {
            QVERIFY(AppendByAnotherProgram(path, EncodeRollLogLine(CliEntry()) + "\n"));
            QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), rows, 1000);
        }
    }

    void rowsAreCopiedAndRolledAgain() {
        // The first three draws are checked: 3 makes 1d4+1 read 4 + 1 = 5, 1 goes to the d8, and 0
        // makes the repeated 1d4+1 read 1 + 1 = 2.
        m_services->ScriptRandom({3, 1, 0, 19, 17});
        OPEN_ROLL_LOG(dlg);
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(QStringLiteral("1d4+1"));
        QTest::keyClick(line, Qt::Key_Return);
        line->setText(QStringLiteral("1d8"));
        QTest::keyClick(line, Qt::Key_Return);
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        QCOMPARE(list->topLevelItemCount(), 2);
        list->setFocus();
        // The newest row is on top, so row 1 is the older roll, 1d4+1.
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        // The copied line begins with the time of the roll, which the test cannot know, so only
        // its end is compared.
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.endsWith(QStringLiteral("  expression  1d4+1: [4] + 1 = 5")),
                 qPrintable(copied));
        // Enter rolls the row again, as a new row on top.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColExpression), QStringLiteral("1d4+1"));
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColTotal), QStringLiteral("2"));
        // A double-click too.
        QTreeWidgetItem* d8 = list->topLevelItem(1);
        QCOMPARE(d8->text(kRollLogColExpression), QStringLiteral("1d8"));
        const QRect r = list->visualItemRect(d8);
        // Mouse events are aimed at places in the window, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // The first click of a double-click as the user makes it, then the second.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        // From three rows to four: the click and the double-click together roll once, not twice.
        QCOMPARE(list->topLevelItemCount(), 4);
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColExpression), QStringLiteral("1d8"));
        // Both rows copied, newest first.
        list->clearSelection();
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(1)->setSelected(true);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        // Two rows make one newline, so it stands between them and none follows the last.
        QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 1);
    }

    void exportsCsvAndJsonLines() {
        // The first four draws give 6, 5, 3 and 1, total 14; the 19 gives the 20 of the 1d20,
        // marked "C" in its dice.
        m_services->ScriptRandom({5, 4, 2, 0, 19});
        OPEN_ROLL_LOG(dlg);
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(QStringLiteral("4d6kh3"));
        QTest::keyClick(line, Qt::Key_Return);
        line->setText(QStringLiteral("1d20"));
        QTest::keyClick(line, Qt::Key_Return);
        FlushRollLog();
        // Read back in the file's order, oldest first. The exports keep that order, so entry 0 is
        // the 4d6kh3 although the window shows it below the other.
        std::vector<RollLogEntry> logged;
        for (const std::string& l : Lines(ReadFile(fs::path(m_folder) / kRollLogName)))
            logged.push_back(*DecodeRollLogLine(l));
        QCOMPARE(logged.size(), std::size_t{2});

        // A folder of its own, so that the exported files do not lie among the log's.
        const TempTree out(TempTree::Files{}, TempTree::Cwd::Stay);
        // Through the file dialog, as the user does: CSV by default.
        const std::string csvPath = out.root() + "/my rolls";
        // Set up before the click, because the dialog is modal and the click does not return until
        // it is closed. `done` tells afterwards whether a dialog came at all.
        auto done = OnNextModal([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            QVERIFY(files);
            QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
            TypeFileName(csvPath);
        });
        QTest::mouseClick(Ctl<QPushButton>(dlg, IDC_ROLLLOG_EXPORT), Qt::LeftButton);
        QVERIFY(*done);
        // The name was typed without an extension; the export adds the one of the chosen type.
        const std::vector<std::string> csv = Lines(ReadFile(csvPath + ".csv"));
        QCOMPARE(csv.size(), std::size_t{3});
        // Lines() takes away the "\n" alone, so the "\r" left here shows that each line ends in
        // both.
        QCOMPARE(csv[0],
                 std::string("time,source,name,expression,dice,total,roll,critical,text,label\r"));
        // Dice and text hold commas and are therefore quoted. The name, roll, critical and label
        // of a plain expression are empty but keep their places. A single die, as in the next
        // line's [20C], has no comma and needs no quotes.
        QCOMPARE(csv[1], logged[0].time +
                             ",expression,,4d6kh3,\"[6, 5, 3, 1d]\",14,,,\"4d6kh3: [6, 5, 3, 1d] "
                             "= 14\",\r");
        QVERIFY(csv[2].starts_with(logged[1].time + ",expression,,1d20,[20C],20,"));

        // JSON lines, chosen by the filter, read back entry by entry.
        const std::string jsonPath = out.root() + "/rolls";
        done = OnNextModal([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            QVERIFY(files);
            // The kind is chosen in the dialog's list of file types.
            QComboBox* types = nullptr;
            // A file dialog has more than one combo box, so the list of types is found by an item
            // it must contain.
            for (QComboBox* c : files->findChildren<QComboBox*>())
                if (c->findText(QStringLiteral("JSON lines (*.jsonl)")) >= 0) types = c;
            QVERIFY(types);
            types->setFocus();
            // CSV comes first and is the default; one step down is JSON lines.
            QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(files->selectedNameFilter(), QStringLiteral("JSON lines (*.jsonl)"));
            QLineEdit* name = nullptr;
            // TypeFileName() types where the focus is, and that is now the list of types, so the
            // field for the name is found and focused first.
            for (QLineEdit* e : files->findChildren<QLineEdit*>())
                if (e->isVisible() && !e->isReadOnly()) name = e;
            QVERIFY(name);
            name->setFocus();
            TypeFileName(jsonPath);
        });
        dlg->OnExport();
        QVERIFY(*done);
        std::vector<RollLogEntry> read;
        for (const std::string& l : Lines(ReadFile(jsonPath + ".jsonl"))) {
            const std::optional<RollLogEntry> e = DecodeRollLogLine(l);
            QVERIFY(e);
            read.push_back(*e);
        }
        // A round trip: entries decoded from the export must equal those decoded from the log, in
        // number, order and content.
        QCOMPARE(read, logged);

        // A place that cannot be written is said, and nothing else changes.
        m_services->prompter().Expect("The roll log could not be exported to \"" + out.root() +
                                          "/missing/rolls.csv\":\nNo such file or directory",
                                      "Roll Log");
        // The second argument chooses the format: false writes CSV, true JSON lines. Nothing
        // creates the missing folder, so the export returns false after its message.
        QVERIFY(!dlg->ExportTo(out.root() + "/missing/rolls.csv", false));
        VERIFY_BOXES(*m_services);
    }

    void clearAsksAndSetsTheFileAside() {
        OPEN_ROLL_LOG(dlg);
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(QStringLiteral("2d8+2"));
        QTest::keyClick(line, Qt::Key_Return);
        FlushRollLog();
        const fs::path log = fs::path(m_folder) / kRollLogName;
        const std::string before = ReadFile(log);
        QVERIFY(!before.empty());
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        const std::string question =
            "Clear the roll log?\nIts file is kept beside the new one, renamed with today's date "
            "and time.";

        // No: nothing changes.
        m_services->prompter().Expect(question, "Roll Log", IDNO);
        QTest::mouseClick(Ctl<QPushButton>(dlg, IDC_ROLLLOG_CLEAR), Qt::LeftButton);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(ReadFile(log), before);
        QVERIFY(RenamedLogs(m_folder).empty());

        m_services->prompter().Expect(question, "Roll Log", IDYES);
        QTest::mouseClick(Ctl<QPushButton>(dlg, IDC_ROLLLOG_CLEAR), Qt::LeftButton);
        VERIFY_BOXES(*m_services);
        QCOMPARE(list->topLevelItemCount(), 0);
        // The old log is not deleted: exactly one renamed file holds its former bytes, so clearing
        // can be undone by hand.
        const std::vector<fs::path> renamed = RenamedLogs(m_folder);
        QCOMPARE(renamed.size(), std::size_t{1});
        QCOMPARE(ReadFile(renamed[0]), before);
        QVERIFY(!fs::exists(log) || fs::file_size(log) == 0);

        // The next roll starts the new file, and the old rows stay away.
        line->setText(QStringLiteral("1d6"));
        QTest::keyClick(line, Qt::Key_Return);
        FlushRollLog();
        QCOMPARE(Lines(ReadFile(log)).size(), std::size_t{1});
        // After the log has been renamed the window must follow the new file at the old path. A
        // watch still on the renamed one would miss this line, and the count would stay at one.
        QVERIFY(AppendByAnotherProgram(log, EncodeRollLogLine(CliEntry()) + "\n"));
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(kRollLogColExpression), QStringLiteral("1d6"));
    }

    void aLogThatCannotBeWrittenIsSaidOnce() {
        // A file where the log's folder would be.
        const std::string blocked = m_state->root() + "/blocked";
        // An ordinary file stands where a folder is needed, so the log's folder cannot be made
        // under it. Unlike a read-only folder this also holds when the tests run as root.
        m_state->Write("blocked", "");
        SetRollLogFolder(blocked + "/Arvendo");
        OPEN_ROLL_LOG(dlg);
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        auto* unavailable = Ctl<QLabel>(dlg, IDC_ROLLLOG_UNAVAILABLE);
        for (int i = 0; i < 3; ++i) {
            line->setText(QStringLiteral("1d6"));
            QTest::keyClick(line, Qt::Key_Return);
        }
        // Rolls go on and show.
        QCOMPARE(Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST)->topLevelItemCount(), 3);
        // Polled, because a roll is shown without waiting for its line to be written, and the
        // failure may be known only later.
        QTRY_VERIFY(unavailable->isVisible());
        QVERIFY(unavailable->text().startsWith(QStringLiteral("The roll log cannot be written")));
        QCOMPARE(unavailable->textFormat(), Qt::PlainText);
        // No box was announced, so this checks that three failed writes raised none: the label is
        // the one place where it is said.
        VERIFY_BOXES(*m_services);
    }

    void savedRollsAreAddedRolledRenamedMovedAndDeleted() {
        // The first draw, 10, makes the d20 an 11, and with the +5 the saved attack totals 16.
        m_services->ScriptRandom({10, 11, 2, 3, 4, 5, 6, 7, 8, 9});
        CRollLogDlg* dlg = Open();
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        auto* name = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_SAVED_NAME);
        auto* saved = Ctl<QListWidget>(dlg, IDC_ROLLLOG_SAVED_LIST);
        QVERIFY(!Enabled(dlg, IDC_ROLLLOG_SAVED_ADD));
        line->setText(QStringLiteral("1d20+5 # to hit"));
        name->setText(QStringLiteral("attack"));
        // Enter in the field for the name adds the roll just as the Add button does for the second
        // one.
        QTest::keyClick(name, Qt::Key_Return);
        line->setText(QStringLiteral("1d4[bless]"));
        name->setText(QStringLiteral("bless"));
        Click(dlg, IDC_ROLLLOG_SAVED_ADD);
        QCOMPARE(dlg->Saved(),
                 (std::vector<SavedRoll>{{"attack", "1d20+5 # to hit"}, {"bless", "1d4[bless]"}}));
        QCOMPARE(saved->count(), 2);
        QCOMPARE(saved->item(1)->text(), QStringLiteral("@bless  1d4[bless]"));
        // Kept in [SavedRolls], where the command line reads them.
        QCOMPARE(LoadSavedRolls(m_services->profile()), dlg->Saved());

        // A name taken, a name that is no name, an expression that does not read.
        m_services->prompter().Expect("A saved roll is named @attack already.", "Roll Log");
        name->setText(QStringLiteral("ATTACK"));
        Click(dlg, IDC_ROLLLOG_SAVED_ADD);
        m_services->prompter().Expect(
            "\"two words\" cannot name a saved roll: use 1 to 40 letters, digits or _.",
            "Roll Log");
        name->setText(QStringLiteral("two words"));
        Click(dlg, IDC_ROLLLOG_SAVED_ADD);
        line->setText(QStringLiteral("1d6+"));
        name->setText(QStringLiteral("broken"));
        // A wrong expression is told in the error label and not in a box, so no Expect() goes with
        // it; VERIFY_BOXES would report one.
        Click(dlg, IDC_ROLLLOG_SAVED_ADD);
        VERIFY_BOXES(*m_services);
        QVERIFY(Ctl<QLabel>(dlg, IDC_ROLLLOG_ERROR)->isVisible());
        QCOMPARE(dlg->Saved().size(), std::size_t{2});

        // Enter on one rolls it; a saved roll may use another.
        saved->setCurrentRow(0);
        saved->setFocus();
        QTest::keyClick(saved, Qt::Key_Return);
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColExpression),
                 QStringLiteral("1d20+5 # to hit"));
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColTotal), QStringLiteral("16"));
        line->setText(QStringLiteral("@attack+@bless"));
        QTest::keyClick(line, Qt::Key_Return);
        // Saved rolls are put into the expression before it is logged, so the row can be read
        // without them. The comment "# to hit" is left out, the label [bless] stays.
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColExpression),
                 QStringLiteral("1d20+5+1d4[bless]"));

        // Renamed, moved down and up, deleted after asking.
        saved->setCurrentRow(1);
        // Selecting a saved roll puts its name in the field, ready to be changed.
        QCOMPARE(name->text(), QStringLiteral("bless"));
        name->setText(QStringLiteral("bless2"));
        Click(dlg, IDC_ROLLLOG_SAVED_RENAME);
        QCOMPARE(dlg->Saved()[1].name, std::string("bless2"));
        // The roll is the last in the list, so it cannot go down. Up moves it to row 0, the
        // selection goes with it, and Ctrl+Down then takes it back to row 1.
        QVERIFY(!Enabled(dlg, IDC_ROLLLOG_SAVED_DOWN));
        Click(dlg, IDC_ROLLLOG_SAVED_UP);
        QCOMPARE(dlg->Saved()[0].name, std::string("bless2"));
        QCOMPARE(saved->currentRow(), 0);
        QTest::keyClick(saved, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(dlg->Saved()[1].name, std::string("bless2"));
        m_services->prompter().Expect("Delete the saved roll @bless2 (1d4[bless])?", "Roll Log",
                                      IDNO);
        // The Delete key asks the same question as the button, and No leaves both rolls.
        QTest::keyClick(saved, Qt::Key_Delete);
        QCOMPARE(dlg->Saved().size(), std::size_t{2});
        m_services->prompter().Expect("Delete the saved roll @bless2 (1d4[bless])?", "Roll Log",
                                      IDYES);
        Click(dlg, IDC_ROLLLOG_SAVED_DELETE);
        VERIFY_BOXES(*m_services);
        QCOMPARE(dlg->Saved(), (std::vector<SavedRoll>{{"attack", "1d20+5 # to hit"}}));
        // The list in the window and the one in the profile must agree after a deletion as well as
        // after an addition.
        QCOMPARE(LoadSavedRolls(m_services->profile()), dlg->Saved());
        // The next window finds them.
        dlg->OnCancel();
        QCOMPARE(Open()->Saved(), (std::vector<SavedRoll>{{"attack", "1d20+5 # to hit"}}));
    }

    void anErrorIsUnderlinedAndARefusedExpressionIsNotKept() {
        CRollLogDlg* dlg = Open();
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(QStringLiteral("4d6kh3+2abc"));
        QTest::keyClick(line, Qt::Key_Return);
        // "abc" is the wrong part: marked, the caret at its start.
        QCOMPARE(dlg->ErrorMark(), (std::pair<int, int>{8, 3}));
        QCOMPARE(line->cursorPosition(), 8);
        QVERIFY(dlg->History().empty());
        // Ended too soon: the last character marked, the caret past it.
        line->setText(QStringLiteral("2d6+"));
        QTest::keyClick(line, Qt::Key_Return);
        // Nothing stands at the fault itself, so the mark goes back to the "+" at 3, while the
        // cursor is at 4, where typing should go on.
        QCOMPARE(dlg->ErrorMark(), (std::pair<int, int>{3, 1}));
        QCOMPARE(line->cursorPosition(), 4);
        // Edited, the mark and the message go.
        QTest::keyClicks(line, "1");
        QCOMPARE(dlg->ErrorMark(), (std::pair<int, int>{0, 0}));
        QVERIFY(!Ctl<QLabel>(dlg, IDC_ROLLLOG_ERROR)->isVisible());
        QTest::keyClick(line, Qt::Key_Return);
        // Three expressions were entered and one is kept: neither refused one entered the history.
        QCOMPARE(dlg->History(), std::vector<std::string>{"2d6+1"});
    }

    void rowsTellACriticalHitARepetitionAndTheirSourceInTheLanguageChosen() {
        // Three rolls of 3d6 take nine draws: 2 + 3 + 4 = 9, then 5 + 6 + 1 = 12, then 2 + 3 + 4 =
        // 9. A draw too large for the die wraps round, so 6 on a d6 gives 1.
        m_services->ScriptRandom({1, 2, 3, 4, 5, 6, 7, 8, 9});
        CRollLogDlg* dlg = Open();
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(QStringLiteral("3x3d6"));
        QTest::keyClick(line, Qt::Key_Return);
        RollLogEntry hit;
        hit.time = "2027-01-03T10:15:02+01:00";
        hit.source = kSourceCritical;
        hit.name = "Long sword";
        hit.expression = "1d8";
        hit.roll = 19;
        // Two groups of dice: the attack roll, then the damage. The total of 12 is more than 4 + 6
        // on purpose of the check: the row must show the total logged, not a sum of its own.
        hit.dice = {{"19C"}, {"4", "6"}};
        hit.total = 12;
        hit.critical = "critical; Torso; severity 3";
        QVERIFY(AppendByAnotherProgram(fs::path(m_folder) / kRollLogName,
                                       EncodeRollLogLine(hit) + "\n"));
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem* critical = list->topLevelItem(0);
        QTreeWidgetItem* repeat = list->topLevelItem(1);
        // A repetition shows the total of each round instead of its dice, and their sum, 30, as
        // the total.
        QCOMPARE(repeat->text(kRollLogColDice), QStringLiteral("9, 12, 9"));
        QCOMPARE(repeat->text(kRollLogColTotal), QStringLiteral("30"));
        QCOMPARE(critical->text(kRollLogColSource), QStringLiteral("critical: Long sword"));
        QCOMPARE(critical->text(kRollLogColDice),
                 QStringLiteral("attack roll 19C; damage [4, 6], 12 hit points; critical, Torso, "
                                "severity 3"));

        m_frame->Action(ID_LANGUAGE_ITALIAN)->trigger();
        // Fetched again, so that the test does not rest on the items outliving a change of
        // language.
        critical = list->topLevelItem(0);
        // The source is translated, the name of the weapon is not. In the dice column, too, the
        // known words change while "Torso" stays as logged.
        QCOMPARE(critical->text(kRollLogColSource), QStringLiteral("critico: Long sword"));
        QCOMPARE(critical->text(kRollLogColDice),
                 QStringLiteral("tiro per colpire 19C; danno [4, 6], 12 punti ferita; critico, "
                                "Torso, gravità 3"));
        QCOMPARE(list->topLevelItem(1)->text(kRollLogColSource), QStringLiteral("espressione"));
        // The file keeps its words.
        FlushRollLog();
        // The file holds fixed words whatever the language on screen, so a log stays readable
        // after a switch and by other programs.
        QVERIFY(ReadFile(fs::path(m_folder) / kRollLogName).find("\"source\":\"critical\"") !=
                std::string::npos);
        // Goes back to the original texts, which this and the other tests compare, and shows that
        // rows change back as well.
        ApplyLanguageChoice("original");
        QCOMPARE(list->topLevelItem(1)->text(kRollLogColSource), QStringLiteral("expression"));
    }

    void anExportRemembersItsFolderAndSaysWhereItWrote() {
        CRollLogDlg* dlg = Open();
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(QStringLiteral("1d6"));
        QTest::keyClick(line, Qt::Key_Return);
        const TempTree out(TempTree::Files{}, TempTree::Cwd::Stay);
        const std::string path = out.root() + "/rolls.csv";
        QVERIFY(dlg->ExportTo(path, false));
        auto* told = Ctl<QLabel>(dlg, IDC_ROLLLOG_EXPORTED);
        QVERIFY(told->isVisible());
        QCOMPARE(told->text(), QString::fromStdString("Exported to " + path));
        // The folder alone is kept, without the name of the file.
        QCOMPARE(m_services->profile().GetProfileString("RollLog", "ExportFolder", ""), out.root());
        // The next export's dialog opens there, in a window opened later too.
        dlg->OnCancel();
        dlg = Open();
        auto done = OnNextModal([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            QVERIFY(files);
            QCOMPARE(files->directory().absolutePath(), QString::fromStdString(out.root()));
            // Closed without a choice; the modal dialog would otherwise keep OnExport() from
            // returning.
            files->reject();
        });
        dlg->OnExport();
        QVERIFY(*done);
    }

    void theChartShowsTheLawOfOneExpressionOrTwo() {
        CRollLogDlg* dlg = Open();
        auto* line = Ctl<QLineEdit>(dlg, IDC_ROLLLOG_EXPRESSION);
        line->setText(QStringLiteral("4d6kh3"));
        Click(dlg, IDC_ROLLLOG_CHART);
        // The chart is a child of the Roll Log. The QPointer shows at the end that closing it
        // destroys it.
        QPointer<CRollChartDlg> chart = dlg->findChild<CRollChartDlg*>();
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->windowTitle(), QStringLiteral("Roll Chart"));
        QCOMPARE(Ctl<QLineEdit>(chart, IDC_ROLLCHART_FIRST)->text(), QStringLiteral("4d6kh3"));
        QCOMPARE(chart->Series().size(), std::size_t{1});
        std::vector<double> sums = BarSums(chart);
        QCOMPARE(sums.size(), std::size_t{1});
        // Bars are probabilities as fractions, so a complete law sums to 1, but for rounding in
        // the additions.
        QVERIFY(std::abs(sums[0] - 1) < 1e-9);
        QVERIFY(Ctl<QLabel>(chart, IDC_ROLLCHART_SUMMARY)
                    ->text()
                    .startsWith(QStringLiteral("4d6kh3: mean 12.24, deviation 2.85 (exact)")));

        // Beside it, 3d6 over the same values; under the pointer, at least.
        Type(chart, IDC_ROLLCHART_SECOND, "3d6");
        QTest::keyClick(Ctl<QLineEdit>(chart, IDC_ROLLCHART_SECOND), Qt::Key_Return);
        QCOMPARE(chart->Series().size(), std::size_t{2});
        sums = BarSums(chart);
        QCOMPARE(sums.size(), std::size_t{2});
        for (const double sum : sums) QVERIFY(std::abs(sum - 1) < 1e-9);
        // Both expressions range from 3 to 18. With equally many bars in each series, the same
        // index stands for the same value in both.
        QCOMPARE(chart->Bars(0).bars.size(), chart->Bars(1).bars.size());
        auto* view = Ctl<QChartView>(chart, IDC_ROLLCHART_VIEW);
        QBarSet* first = nullptr;
        for (QAbstractSeries* s : view->chart()->series())
            if (auto* bars = qobject_cast<QBarSeries*>(s)) first = bars->barSets().at(0);
        QVERIFY(first);
        // The signal is sent directly in place of a moving pointer. Bar 0 is the value 3, so bar
        // 12 is 15. Of the 1296 throws of 4d6kh3, 131 give exactly 15 (10.1%) and 300 give 15 or
        // more (23.1%).
        Q_EMIT first->hovered(true, 12);  // the bar of 15
        QCOMPARE(Ctl<QLabel>(chart, IDC_ROLLCHART_POINTER)->text(),
                 QStringLiteral("4d6kh3: at least 15: 23.1% (15 exactly 10.1%)"));

        // A wrong expression is said, the chart kept.
        Type(chart, IDC_ROLLCHART_SECOND, "3d6+");
        // The refused expression leaves both series as they were, so the chart does not go blank
        // while one is being corrected.
        QVERIFY(!chart->OnShow());
        QVERIFY(Ctl<QLabel>(chart, IDC_ROLLCHART_ERROR)->isVisible());
        QCOMPARE(chart->Series().size(), std::size_t{2});
        // Chart again: the same window, the line's new expression first.
        Type(chart, IDC_ROLLCHART_SECOND, "3d6");
        line->setText(QStringLiteral("2d6"));
        Click(dlg, IDC_ROLLLOG_CHART);
        QCOMPARE(dlg->findChildren<CRollChartDlg*>().size(), 1);
        // Chart replaces the first expression and keeps the second, so the comparison goes on with
        // the new line.
        QCOMPARE(chart->Series().at(0).expression, std::string("2d6"));
        QCOMPARE(chart->Series().at(1).expression, std::string("3d6"));

        // In Italian, the same bars.
        m_frame->Action(ID_LANGUAGE_ITALIAN)->trigger();
        QCOMPARE(chart->windowTitle(), QStringLiteral("Grafico dei tiri"));
        // The text about the bar pointed at is not carried over; after the switch the label is
        // back to its hint.
        QCOMPARE(Ctl<QLabel>(chart, IDC_ROLLCHART_POINTER)->text(),
                 QStringLiteral("Puntare una barra per la probabilità di almeno il suo valore."));
        sums = BarSums(chart);
        QCOMPARE(sums.size(), std::size_t{2});
        for (const double sum : sums) QVERIFY(std::abs(sum - 1) < 1e-9);
        ApplyLanguageChoice("original");
        chart->OnCancel();
        // Polled, since the window may be destroyed some time after it is closed.
        QTRY_VERIFY(!chart);
    }

    void keepsItsSizeAndPlace() {
        OPEN_ROLL_LOG(dlg);
        // Equal limits would mean a window of fixed size, and the resize below would test nothing.
        QVERIFY(dlg->minimumSize() != dlg->maximumSize());
        dlg->resize(700, 420);
        dlg->OnCancel();
        // The size goes to the profile when the window closes, and the next window takes it from
        // there.
        QCOMPARE(m_services->profile().GetProfileInt("RollLog", "Width", 0), 700);
        QCOMPARE(m_services->profile().GetProfileInt("RollLog", "Height", 0), 420);
        OPEN_ROLL_LOG(again);
        QCOMPARE(again->size(), QSize(700, 420));
    }

    // The game master's Roll Log: Reveal for another player's blind roll
    // alone, from the keyboard too; the player is shown it; the rolls that
    // did not arrive are said under the list.
    void theGameMasterRevealsABlindRollAndSeesWhatDidNotArrive() {
        // The table needs a real broker; where none is found the test is skipped, not failed.
        if (CTableHost::FindBroker().empty()) QSKIP("mosquitto is not installed");
        SetKeyStore(std::make_unique<CMemoryKeyStore>());
        std::string error;
        QVERIFY2(TableSession().Host(LocalTableSettings(), error), error.c_str());
        // Host() returns before the connection stands, so the state is polled.
        QTRY_COMPARE_WITH_TIMEOUT(TableSession().State(), TableState::Connected, 5000);
        const auto inv = TableSession().Invite("Mira", "127.0.0.1", error);
        QVERIFY2(inv, error.c_str());
        TableClientOptions options;
        options.invitation = *inv;
        options.tls = false;
        options.askHistory = false;
        long long seq = 0;
        // Numbers the rolls 1, 4, 5 and so on. The blind roll gets 1 and the public one 4, so the
        // game master misses 2 and 3 and is told of two rolls. `seq` is held by reference and is
        // therefore declared before the client that uses it.
        options.nextSeq = [&seq] { return seq = seq == 1 ? 4 : seq + 1; };  // 2 and 3 lost
        CSeat seen;
        CTableClient mira(options, &seen);
        QVERIFY(mira.Start(error));
        QVERIFY(mira.WaitConnected(std::chrono::seconds(5)));
        OPEN_ROLL_LOG(dlg);
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        auto* gaps = Ctl<QLabel>(dlg, IDC_ROLLLOG_GAPS);
        // With no row selected there is nothing to reveal.
        QVERIFY(!Enabled(dlg, IDC_ROLLLOG_REVEAL));
        QVERIFY(!gaps->accessibleName().isEmpty());
        // Kept for its id, by which the player's side must later name the revealed roll.
        const TableRoll blind = mira.Send(RollMode::Blind, CliEntry());
        mira.Send(RollMode::Public, CliEntry());
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(gaps->isVisible(), 2000);
        QCOMPARE(gaps->text(), QStringLiteral("2 rolls of Mira not received"));
        // The game master sees the blind roll whole.
        QCOMPARE(list->topLevelItem(1)->text(kRollLogColTotal), QStringLiteral("9"));
        // The column after the total names the player and tells how the roll was made.
        QCOMPARE(list->topLevelItem(1)->text(kRollLogColTotal + 1), QStringLiteral("Mira (blind)"));
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColTotal + 1), QStringLiteral("Mira"));
        list->setCurrentItem(list->topLevelItem(0));
        QVERIFY(!Enabled(dlg, IDC_ROLLLOG_REVEAL));  // public
        list->setCurrentItem(list->topLevelItem(1));
        QVERIFY(Enabled(dlg, IDC_ROLLLOG_REVEAL));
        QCOMPARE(Ctl<QPushButton>(dlg, IDC_ROLLLOG_REVEAL)->text(), QStringLiteral("Reve&al"));
        // Alt+A is the mnemonic of "Reve&al", and Qt gives mnemonics to the active window alone,
        // so the window is activated and waited for first.
        dlg->activateWindow();
        QTRY_VERIFY(dlg->isActiveWindow());
        QTest::keyClick(list, Qt::Key_A, Qt::AltModifier);
        // Checked at the player's end: the reveal has gone through the broker to Mira's client,
        // which must report exactly this one id.
        QTRY_COMPARE_WITH_TIMEOUT(seen.Revealed(), std::vector<std::string>{blind.id}, 5000);
        QCOMPARE(list->topLevelItem(1)->text(kRollLogColTotal + 1),
                 QStringLiteral("Mira (revealed)"));
    }

    // At the table as a player, a blind roll shows "?" in the Roll Log and
    // the Dice Roller, and its value in the Roll Log once the game master
    // reveals it.
    void aBlindRollIsHiddenFromItsRollerUntilRevealed() {
        if (CTableHost::FindBroker().empty()) QSKIP("mosquitto is not installed");
        SetKeyStore(std::make_unique<CMemoryKeyStore>());
        // Here the test runs the host itself and the application joins as a player; the other test
        // has it the other way round.
        CTableHost host(m_state->root() + "/host");
        std::string error;
        QVERIFY2(StartLocalTable(host, error), error.c_str());
        TableClientOptions gmSeat;
        gmSeat.invitation = host.GameMaster();
        gmSeat.tls = false;
        gmSeat.gameMaster = true;
        CSeat gmSeen;
        // A second client sits in the game master's seat, to see the true values and to reveal.
        CTableClient gm(gmSeat, &gmSeen);
        QVERIFY(gm.Start(error));
        QVERIFY(gm.WaitConnected(std::chrono::seconds(5)));
        KeptTable seat;
        seat.invitation = *host.Invite("Mira", "127.0.0.1", error);
        seat.tls = false;
        QVERIFY2(TableSession().Join(seat, error), error.c_str());
        QTRY_COMPARE_WITH_TIMEOUT(TableSession().State(), TableState::Connected, 5000);

        OPEN_ROLL_LOG(dlg);
        auto* list = Ctl<QTreeWidget>(dlg, IDC_ROLLLOG_LIST);
        // The cast relies on the list of modes having the order of RollMode.
        Ctl<QComboBox>(dlg, IDC_ROLLLOG_MODE)->setCurrentIndex(static_cast<int>(RollMode::Blind));
        m_services->ScriptRandom({16});  // 17
        Type(dlg, IDC_ROLLLOG_EXPRESSION, "1d20");
        Click(dlg, IDC_ROLLLOG_ROLL);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColTotal), QStringLiteral("?"));
        QCOMPARE(list->topLevelItem(0)->text(kRollLogColDice), QStringLiteral("?"));
        QVERIFY(!Enabled(dlg, IDC_ROLLLOG_REVEAL));
        // Nor does an export tell it.
        const std::string exported = m_state->root() + "/rolls.jsonl";
        QVERIFY(dlg->ExportTo(exported, true));
        // The roller could read an export, so the value must be missing there as well: the text is
        // "1d20: ?", and no total of 17 appears.
        QVERIFY(ReadFile(exported).find("\"total\":17") == std::string::npos);
        QVERIFY(ReadFile(exported).find("1d20: ?") != std::string::npos);

        m_frame->OnDiceRoller();
        CDiceRollerDlg* roller = m_frame->DiceRoller();
        QVERIFY(roller);
        m_services->ScriptRandom({19});  // a d20's 20: a critical not to tell
        SetWindowText(roller->GetDlgItem(IDC_DICE_COUNT), "1");
        roller->OnRoll();
        QCOMPARE(Text(roller, IDC_TOTAL), QStringLiteral("?"));
        // The list of results hides the number too, and nothing beside it hints at a critical.
        QCOMPARE(roller->List(IDC_RESULTS).GetText(0), std::string("1\t\t    ?"));

        // Both blind rolls reach the game master with their values; the first is the Roll Log's
        // 17, the second the Dice Roller's.
        QTRY_COMPARE_WITH_TIMEOUT(gmSeen.Rolls().size(), std::size_t{2}, 5000);
        const TableRoll first = gmSeen.Rolls()[0];
        QCOMPARE(first.entry.total, 17);
        QVERIFY(gm.Reveal(first.id, "Mira"));
        // The newest row is on top, so the first roll is the last one. It is looked up anew at
        // each try, in case the rows change while waiting.
        QTRY_COMPARE_WITH_TIMEOUT(
            list->topLevelItem(list->topLevelItemCount() - 1)->text(kRollLogColTotal),
            QStringLiteral("17"), 5000);
        // The Dice Roller's roll stays hidden.
        for (int i = 0; i < list->topLevelItemCount() - 1; ++i)
            QCOMPARE(list->topLevelItem(i)->text(kRollLogColTotal), QStringLiteral("?"));
        // Left while the host and the game master's client still exist; both are destroyed when
        // the function ends, before cleanup() runs.
        TableSession().Leave();
    }

  private:
    // The sum of the chart's bars, each series.
    static std::vector<double> BarSums(CRollChartDlg* chart) {
        std::vector<double> sums;
        auto* view = Ctl<QChartView>(chart, IDC_ROLLCHART_VIEW);
        // Series that are not bars are passed over, and each set of bars gives one sum, so the
        // size of the result is the number of expressions drawn.
        for (QAbstractSeries* series : view->chart()->series())
            if (auto* bars = qobject_cast<QBarSeries*>(series))
                for (QBarSet* set : bars->barSets()) {
                    double sum = 0;
                    for (int i = 0; i < set->count(); ++i) sum += set->at(i);
                    sums.push_back(sum);
                }
        return sums;
    }

    // Takes the frame's own way to the window, so a second call while one is open gives that one.
    // The result is null if none opened, which OPEN_ROLL_LOG checks; a test calling this directly
    // must expect a window.
    CRollLogDlg* Open() {
        m_frame->OnRollLog();
        return m_frame->RollLog();
    }
    // Owns the temporary tree that holds the log; the last thing cleanup() lets go.
    std::unique_ptr<TempTree> m_state;
    std::string m_folder;
    std::unique_ptr<UiServices> m_services;
    // Owned by the fixture though a plain pointer: made in init() and deleted in cleanup(), and
    // with it the windows that are its children.
    CMainFrame* m_frame = nullptr;
};

QTEST_MAIN(RollLogTest)
#include "RollLog_test.moc"
