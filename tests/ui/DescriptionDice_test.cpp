// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/ui/DescriptionDice.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "dice/RollLog.h"
#include "dice/RollLogEntry.h"
#include "dice/RollLogService.h"
#include "routing/SpellMessages.h"
#include "routing/SpellRef.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/LocalSeat.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"
#include "table/TableHost.h"
#include "table/ui/KeyStore.h"
#include "table/ui/TableSession.h"

namespace {

namespace fs = std::filesystem;

// Lays out a spell file as title, school in brackets, header lines, a blank line, then the
// description. The header is the same for each spell and holds no dice, so any link a test finds
// comes from the description passed in.
std::string Spell(const std::string& title, const std::string& description) {
    return title +
           "\n(Evocation)\n\nRange: 60 yards\nComponents: V, S\nDuration: Instantaneous\n"
           "Casting Time: 1\nArea of Effect: one creature\nSaving Throw: None\n\n" +
           description;
}

// The folders match the caster "Wizard" and level "1" that Show() asks for, and each file name
// matches its spell's title. A spell added here has to follow the same path pattern to be
// reachable from the tests.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", "[New Caster]\nWizard\n\n[Wizard]\n>Evocation\n>Invocazione\n"},
        {"Wizard/1/Flame Dart.txt",
         Spell("Flame Dart",
               "The dart deals 1d4+1 points of fire damage,\r\nplus 1d6 per level (maximum "
               "10d6) within a 10-foot radius at 1st level.\r\n")},
        {"Wizard/1/Marked.txt",
         Spell("Marked",
               "<b>Deals 2d6 points</b> <a href=\"file:///etc/passwd\">roll 1d4 "
               "now</a> &amp; <img src=\"/dev/zero\">\n")},
        {"Wizard/1/Plain.txt", Spell("Plain", "No dice at all: 10 x 10 feet.\n")},
    };
}

// Reads the bytes unchanged, so two readings of the log can be compared exactly. A file that can't
// be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The texts the description shows as links, in order, read from the
// document's formats.
QStringList AnchorTexts(QPlainTextEdit* edit) {
    QStringList out;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of text with one format, so neighbouring links with different
            // targets come out separately. A link whose target differs from its text is listed as
            // "1d6 -> 10d6", which makes the comparison fail and shows both halves.
            const QTextFragment f = it.fragment();
            // Each link rolls what it shows.
            if (f.charFormat().isAnchor())
                out << (f.charFormat().anchorHref() == f.text()
                            ? f.text()
                            : f.text() + " -> " + f.charFormat().anchorHref());
        }
    }
    return out;
}

// Separators have no text of their own, so they are listed as "-" to keep their place in the
// order. Mnemonic marks stay in, as in "&Copy".
QStringList MenuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no window or
// scripted number carries over. The tests script the random numbers, open a spell through Show(),
// act on the description by mouse or keys, then check the tip or the log. Scripted numbers count
// from zero: 2 is the face 3 on a die.
class DescriptionDiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // The state folder is made before the window starts and is dropped only after the window
        // has ended, so it exists for the window's whole life.
        m_state = std::make_unique<TestStateFolder>();
        StartWindowTest(m_services, m_tree, m_frame, Library());
    }
    void cleanup() {
        const std::string left = EndWindowTest(m_services, m_tree, m_frame);
        // Reset before the check below, because QVERIFY2 returns from the function when it fails
        // and would leave the folder in place for the next test.
        m_state.reset();
        QVERIFY2(left.empty(), left.c_str());
    }

    void diceBecomeLinksAndTheTextStaysAsItIs_data() {
        QTest::addColumn<QString>("spell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        // The file has \r\n where the expected text has \n, so this row also covers line endings.
        // "10-foot" and "1st" contain digits but must not turn into links.
        QTest::newRow("dice in running text")
            << "Flame Dart"
            << "The dart deals 1d4+1 points of fire damage,\nplus 1d6 per level (maximum 10d6) "
               "within a 10-foot radius at 1st level.\n"
            << QStringList{"1d4+1", "1d6", "10d6"};
        // Markup in a spell file is characters; only the dice are links, and
        // the file's own anchor is none.
        QTest::newRow("markup")
            << "Marked"
            << "<b>Deals 2d6 points</b> <a href=\"file:///etc/passwd\">roll 1d4 now</a> &amp; <img "
               "src=\"/dev/zero\">\n"
            << QStringList{"2d6", "1d4"};
        // "10 x 10" has two numbers with a letter between them, yet it is no dice expression, so
        // the list of links is empty.
        QTest::newRow("no dice") << "Plain"
                                 << "No dice at all: 10 x 10 feet.\n"
                                 << QStringList{};
    }
    void diceBecomeLinksAndTheTextStaysAsItIs() {
        QFETCH(QString, spell);
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QPlainTextEdit* edit = Show(spell.toStdString());
        QCOMPARE(edit->toPlainText(), text);
        QCOMPARE(AnchorTexts(edit), links);
        // Each newline starts a block and the trailing one leaves an empty last block: the two
        // newlines of Flame Dart give three blocks. Making links must not split or join lines.
        QCOMPARE(edit->document()->blockCount(), text.count(QLatin1Char('\n')) + 1);
    }

    void aClickRollsTheLinkAndLogsIt() {
        m_services->ScriptRandom({2});
        QPlainTextEdit* edit = Show("Flame Dart");
        const int start = static_cast<int>(edit->toPlainText().indexOf(QStringLiteral("1d4+1")));
        // The expression starts at index 15, so this clicks on its "4", well inside the link and
        // not at its edge.
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, PointInside(edit, start + 2));
        CSpellViewDlg* view = m_frame->SpellView();
        QCOMPARE(view->LastDiceTip(), QStringLiteral("1d4+1: [3] + 1 = 4"));
        // The tip may come up only after the event loop has run, so this polls. LastDiceTip()
        // above is checked at once.
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("1d4+1: [3] + 1 = 4")));

        // Pending entries have to be written out before the file is read, or the log could still
        // lack this roll.
        FlushRollLog();
        const std::string log = ReadFile(fs::path(RollLogFolder()) / kRollLogName);
        const std::optional<RollLogEntry> entry = DecodeRollLogLine(log.substr(0, log.find('\n')));
        QVERIFY(entry);
        QCOMPARE(entry->source, std::string(kSourceSpell));
        QCOMPARE(entry->name, std::string("Flame Dart"));
        QCOMPARE(entry->expression, std::string("1d4+1"));
        // The total includes the modifier: the scripted 2 gives the face 3, and 3 + 1 = 4.
        QCOMPARE(entry->total, 4LL);

        // The next spell shown has its own links only, though the text
        // cursor stood on one of the last.
        QPlainTextEdit* next = Show("Plain");
        QCOMPARE(AnchorTexts(next), QStringList());
        edit = Show("Flame Dart");

        // A click on plain text rolls nothing.
        const int plain = static_cast<int>(edit->toPlainText().indexOf(QStringLiteral("dart")));
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, PointInside(edit, plain + 1));
        FlushRollLog();
        // The whole file is compared with the earlier reading, so even one added line would fail
        // the test.
        QCOMPARE(ReadFile(fs::path(RollLogFolder()) / kRollLogName), log);
    }

    // At a table as a player, a blind roll of a link shows "?" beside it
    // (what a screen reader reads of the tip too); the log keeps the value.
    void aBlindLinkRollIsHiddenFromItsRoller_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("tip");
        // The mode travels as an int because a data column needs a type known to Qt's meta-type
        // system. The test casts it back to RollMode.
        QTest::newRow("public") << static_cast<int>(RollMode::Public) << "1d4+1: [3] + 1 = 4";
        QTest::newRow("blind") << static_cast<int>(RollMode::Blind) << "?";
    }
    void aBlindLinkRollIsHiddenFromItsRoller() {
        if (CTableHost::FindBroker().empty()) QSKIP("mosquitto is not installed");
        QFETCH(int, mode);
        QFETCH(QString, tip);
        SetKeyStore(std::make_unique<CMemoryKeyStore>());
        CTableHost host(m_state->root() + "/host");
        std::string error;
        // The join is tried only if the host started, and both report through the same error
        // string.
        QVERIFY2(StartLocalTable(host, error) && JoinLocalTable(host, "Mira", error),
                 error.c_str());
        QTRY_COMPARE_WITH_TIMEOUT(TableSession().State(), TableState::Connected, 5000);
        // The mode is set only once the session is connected, and before the roll that it is to
        // affect.
        TableSession().SetMode(static_cast<RollMode>(mode));

        m_services->ScriptRandom({2});
        QPlainTextEdit* edit = Show("Flame Dart");
        const int start = static_cast<int>(edit->toPlainText().indexOf(QStringLiteral("1d4+1")));
        edit->setFocus();
        QTextCursor c(edit->document());
        // Index start + 1 is inside "1d4+1", so Enter rolls that link. This covers the keyboard
        // path, where the click test covers the mouse.
        c.setPosition(start + 1);
        edit->setTextCursor(c);
        QTest::keyClick(edit, Qt::Key_Return);
        const QString shown = m_frame->SpellView()->LastDiceTip();
        // The shared session goes back to public mode and leaves the table before the tip is
        // compared. A failed QCOMPARE returns at once and would skip these steps, leaving the
        // table joined for later tests.
        TableSession().SetMode(RollMode::Public);
        TableSession().Leave();
        QCOMPARE(shown, tip);

        FlushRollLog();
        const std::string log = ReadFile(fs::path(RollLogFolder()) / kRollLogName);
        const std::optional<RollLogEntry> entry = DecodeRollLogLine(log.substr(0, log.find('\n')));
        QVERIFY(entry);
        // The same total is expected in both rows: blind mode changes what the roller sees, not
        // what is logged.
        QCOMPARE(entry->total, 4LL);
    }

    void enterRollsTheLinkUnderTheTextCursor() {
        // Only the first number should be used, giving the face 1. The 5 is there so that an
        // unwanted second roll would draw a different number and change the tip.
        m_services->ScriptRandom({0, 5});
        QPlainTextEdit* edit = Show("Flame Dart");
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // The arrows move the text cursor through the read-only text.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Home);
        // The second line begins with "plus ", five characters, so five steps put the cursor right
        // before "1d6". The next check confirms this before Enter is pressed.
        for (int i = 0; i < 5; ++i) QTest::keyClick(edit, Qt::Key_Right);
        QCOMPARE(edit->textCursor().block().text().mid(edit->textCursor().positionInBlock(), 3),
                 QStringLiteral("1d6"));
        QTest::keyClick(edit, Qt::Key_Return);
        CSpellViewDlg* view = m_frame->SpellView();
        QCOMPARE(view->LastDiceTip(), QStringLiteral("1d6: [1] = 1"));
        // Off a link, Enter does what it did.
        QTest::keyClick(edit, Qt::Key_Home);
        // The cursor is now at the start of the first line, on "The", where there is no link. The
        // tip must keep the earlier result.
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(view->LastDiceTip(), QStringLiteral("1d6: [1] = 1"));
    }

    // Tab and Shift+Tab step through the dice of the text, one link
    // selected at a time, and past the last (or the first) leave it; Enter
    // rolls the link selected and goes no further.
    void tabStepsThroughTheLinksThenLeaves() {
        m_services->ScriptRandom({0, 2});
        QPlainTextEdit* edit = Show("Flame Dart");
        CSpellViewDlg* view = m_frame->SpellView();
        auto selected = [edit] { return edit->textCursor().selectedText(); };
        // Focus has to start elsewhere: setFocus() on a widget that already has it sends no focus
        // event, and the Tab reason would never arrive.
        Ctl(view, IDC_CLOSE_VIEW)->setFocus();
        edit->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(selected(), QStringLiteral("1d4+1"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(selected(), QStringLiteral("1d6"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(view->LastDiceTip(), QStringLiteral("1d6: [1] = 1"));
        // Enter must be used up by the link. Passed on, it could act on the window, so the view
        // has to stay open with the focus still in the text.
        QVERIFY(view->isVisible());
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(selected(), QStringLiteral("10d6"));
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(selected(), QStringLiteral("1d6"));
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(selected(), QStringLiteral("1d4+1"));
        // The first link is selected here, so one more step back has nowhere to go in the text and
        // moves the focus out.
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(QApplication::focusWidget() != edit);
        // Coming back with Shift+Tab lands on the last link.
        edit->setFocus(Qt::BacktabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(selected(), QStringLiteral("10d6"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != edit);
        // A text without dice is passed in one step.
        QPlainTextEdit* plain = Show("Plain");
        Ctl(view, IDC_CLOSE_VIEW)->setFocus();
        plain->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), plain);
        QTest::keyClick(plain, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != plain);
    }

    void theContextMenuOffersToRollTheLinkUnderTheCursor() {
        m_services->ScriptRandom({4});
        QPlainTextEdit* edit = Show("Flame Dart");
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTextCursor cursor = edit->textCursor();
        // The cursor stands right before the first character of "10d6", so this also checks that
        // the leading edge counts as being on the link.
        cursor.setPosition(static_cast<int>(edit->toPlainText().indexOf(QStringLiteral("10d6"))));
        edit->setTextCursor(cursor);

        QStringList items;
        // The watcher is set up before the key press that opens the menu, since a menu can run its
        // own event loop and hold up the lines after it. A failed QVERIFY inside returns from the
        // lambda only.
        auto watcher = OnNextPopup([&](QMenu* menu) {
            items = MenuTexts(menu);
            QAction* roll = menu->findChild<QAction*>(QStringLiteral("roll"));
            QVERIFY(roll);
            menu->setActiveAction(roll);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(!items.isEmpty());
        QCOMPARE(items, QStringList({"&Copy", "Select All", "-", "Roll \"10d6\""}));
        // Only the six characters "10d6: " are compared, because the test scripts one number for
        // ten dice and is about which expression was rolled, not its result.
        QTRY_COMPARE(m_frame->SpellView()->LastDiceTip().left(6), QStringLiteral("10d6: "));

        // Away from the dice the menu has no roll.
        cursor.setPosition(0);
        edit->setTextCursor(cursor);
        // Emptied so that the wait below is met by the second menu and not by the entries left
        // from the first.
        items.clear();
        watcher = OnNextPopup([&](QMenu* menu) {
            items = MenuTexts(menu);
            menu->close();
        });
        QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(!items.isEmpty());
        QCOMPARE(items, QStringList({"&Copy", "Select All"}));
        // The callback refers to local variables, so the watcher must not outlive this function.
        // Deleting a null pointer does nothing.
        delete watcher.data();
    }

  private:
    // Opens the spell view, or uses the one already open, shows the named spell of level 1 and
    // returns the description edit with the view active. The name must be one from Library().
    QPlainTextEdit* Show(const std::string& name) {
        // Read before the menu action runs, because the action itself creates the view. It tells
        // the first opening from later calls.
        const bool opening = !m_frame->SpellView();
        m_frame->Action(ID_TOOLS_SPELL)->trigger();
        CSpellViewDlg* view = m_frame->SpellView();
        // The Qt Test macros return without a value, which a function returning a pointer can't
        // do. Wrapped in a lambda, they record a failure and leave only the lambda.
        [&] { QVERIFY(view); }();
        SpellRef ref;
        ref.caster = "Wizard";
        ref.level = "1";
        ref.spellName = name;
        SendSpellMessage(view, WM_SHOW_SPELL, &ref);
        // The Global View comes up beside it and takes the focus; the user
        // then goes back to the view.
        [&] {
            // On the first opening the Global View must have taken the focus before the view is
            // activated, or it would take it away later in the test. The null check covers the
            // time before it exists.
            if (opening) QTRY_VERIFY(view->GlobalView() && view->GlobalView()->isActiveWindow());
            view->activateWindow();
            QTRY_VERIFY(view->isActiveWindow());
        }();
        return Ctl<QPlainTextEdit>(view, IDC_SPELL_DESCRIPTION);
    }
    // A point in the viewport on the character at `position`.
    static QPoint PointInside(QPlainTextEdit* edit, int position) {
        QTextCursor c(edit->document());
        c.setPosition(position);
        // The cursor rectangle is a thin strip at the character's left edge, so two pixels to the
        // right land on the character itself. The point is in viewport coordinates, which is why
        // clicks go to viewport().
        return edit->cursorRect(c).center() + QPoint(2, 0);
    }

    std::unique_ptr<TestStateFolder> m_state;
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    // A plain pointer that this class never deletes. It is handed to StartWindowTest() and
    // EndWindowTest() along with the owning pointers above.
    CMainFrame* m_frame = nullptr;
};

QTEST_MAIN(DescriptionDiceTest)
#include "DescriptionDice_test.moc"
