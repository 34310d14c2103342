// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "app/MainFrame.h"
#include "dice/DiceRoll.h"
#include "dice/RollLog.h"
#include "dice/RollLogService.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"

namespace {

// Controls are found by object name, which is the decimal text of their id. A triggered action
// works like a click on the scroll bar: SliderSingleStepSub is the upper arrow and raises the
// count, SliderSingleStepAdd is the lower one and reduces it.
void Step(CDialog* d, QAbstractSlider::SliderAction action) {
    d->findChild<QScrollBar*>(QString::number(IDC_DICE_SPIN))->triggerAction(action);
}

}  // namespace

// Each test starts with a new main frame whose Dice Roller is already open, and drives it through
// its widgets or by calling its handlers directly. Where results matter, ScriptRandom supplies the
// draws, and a die shows draw % sides + 1. Tests without a script check only what holds for any
// result, such as the number of lines.
class DiceRollerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The services are made before the frame, and cleanup goes the other way round, so they are
    // there for the frame's whole life.
    void init() {
        m_services = std::make_unique<UiServices>();
        m_frame = new CMainFrame();
        m_frame->OnDiceRoller();
        m_dlg = m_frame->DiceRoller();
        QVERIFY(m_dlg);
    }
    void cleanup() {
        delete m_frame;
        UI_TEST_CLEANUP(m_services);
    }

    void opensWithItsStartState() {
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Dice Roller"));
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(Text(m_dlg, IDC_DICE_COUNT), QStringLiteral("1"));
        QCOMPARE(m_dlg->m_nDiceCount, 1);
        QCOMPARE(m_dlg->m_nSides, 20);
        QVERIFY(m_dlg->findChild<QRadioButton*>(QString::number(IDC_RADIO_D20))->isChecked());
        QVERIFY(Enabled(m_dlg, IDC_ROLL));
        QVERIFY(!Enabled(m_dlg, IDC_CLEAR));
        // With no line selected Critical Hit is available; only selecting a line that is not
        // marked turns it off.
        QVERIFY(Enabled(m_dlg, IDC_CRITICAL_HIT));
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetCount(), 0);
        QCOMPARE(Text(m_dlg, IDC_TOTAL), QString());
        QVERIFY(!Enabled(m_dlg, IDC_TOTAL));
        QCOMPARE(Text(m_dlg, IDC_TOTAL_LABEL), QStringLiteral("Totale :"));
        QStringList radios;
        // The loop relies on the radio ids being consecutive, from d100 down to d4; the expected
        // texts follow the same order.
        for (int id = IDC_RADIO_D100; id <= IDC_RADIO_D4; ++id)
            radios << m_dlg->findChild<QRadioButton*>(QString::number(id))->text();
        QCOMPARE(radios, QStringList({" 1d100", " 1d30", " 1d20", " 1d12", " 1d10", " 1d8", " 1d6",
                                      " 1d4"}));
    }

    void seedsEveryTimeItOpens() {
        // The script goes in after init has opened the dialog once, so the count of seeds covers
        // only the reopening below.
        ScriptedRandom& random = m_services->ScriptRandom({});
        m_dlg->OnCancel();
        m_frame->OnDiceRoller();
        QCOMPARE(random.seeds(), 1);
        QVERIFY(random.lastSeed() > 1000000000u);
    }

    // The count is the number at the start of the text, and anything without a usable one reads as
    // 0. Up gives count + 1 and down gives count - 1, but not less than 1.
    void countTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("afterUp");
        QTest::addColumn<QString>("afterDown");
        // From 0 both arrows lead to 1: up by adding, down because 1 is the lowest value it sets.
        QTest::newRow("empty") << "" << 0 << "1"
                               << "1";
        QTest::newRow("zero") << "0" << 0 << "1"
                              << "1";
        QTest::newRow("letters") << "abc" << 0 << "1"
                                 << "1";
        QTest::newRow("negative") << "-3" << 0 << "1"
                                  << "1";
        // The arrows work from the 12 that was read, so the letters disappear with the first step.
        QTest::newRow("digits then letters") << "12abc" << 12 << "13"
                                             << "11";
        // The lower limit: down from 1 stays at 1 and does not reach 0, which would disable Roll.
        QTest::newRow("one") << "1" << 1 << "2"
                             << "1";
    }
    void countTexts() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, afterUp);
        QFETCH(QString, afterDown);
        auto* edit = m_dlg->findChild<QLineEdit*>(QString::number(IDC_DICE_COUNT));
        edit->setText(text);
        // Setting the text is enough to update the count and the Roll button; no roll or loss of
        // focus is needed.
        QCOMPARE(m_dlg->m_nDiceCount, count);
        QCOMPARE(Enabled(m_dlg, IDC_ROLL), count != 0);
        QCOMPARE(edit->text(), text);  // left as typed
        Step(m_dlg, QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(edit->text(), afterUp);
        // The first step has overwritten the text, so it is put back to give the down step the
        // same start.
        edit->setText(text);
        Step(m_dlg, QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(edit->text(), afterDown);
        QVERIFY(Enabled(m_dlg, IDC_ROLL));
        // A page step changes nothing.
        edit->setText(text);
        Step(m_dlg, QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(edit->text(), text);
    }

    void rollFillsLinesAndTotal() {
        // d20: 17, 18, 19, 20 (draw % 20 + 1)
        m_services->ScriptRandom({16, 17, 38, 19});
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "4");
        m_dlg->findChild<QPushButton*>(QString::number(IDC_ROLL))->click();
        CListBox list = m_dlg->List(IDC_RESULTS);
        QCOMPARE(list.GetCount(), 4);
        // The expected strings pin the line layout: number, two tabs, four spaces and the value; a
        // marked line adds a tab, four spaces and C. On a d20 the mark starts at 18, so 17 has
        // none.
        QCOMPARE(list.GetText(0), std::string("1\t\t    17"));
        QCOMPARE(list.GetText(1), std::string("2\t\t    18\t    C"));
        QCOMPARE(list.GetText(2), std::string("3\t\t    19\t    C"));
        QCOMPARE(list.GetText(3), std::string("4\t\t    20\t    C"));
        // Filling the list must not select a line, since a selection would affect the Critical Hit
        // button.
        QCOMPARE(list.GetCurSel(), LB_ERR);
        QCOMPARE(Text(m_dlg, IDC_TOTAL), QStringLiteral("74"));
        QVERIFY(Enabled(m_dlg, IDC_CLEAR));

        // A second roll replaces every line and numbers from 1 again; a d30
        // showing 25 and a d100 showing 99 are never marked.
        m_services->ScriptRandom({24, 98});
        // The two scripted draws serve two rolls of one die each: 24 % 30 + 1 = 25 here, then 98 %
        // 100 + 1 = 99 for the d100.
        m_dlg->findChild<QRadioButton*>(QString::number(IDC_RADIO_D30))->setChecked(true);
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "1");
        m_dlg->OnRoll();
        QCOMPARE(list.GetCount(), 1);
        QCOMPARE(list.GetText(0), std::string("1\t\t    25"));
        QCOMPARE(m_dlg->m_nSides, 30);
        m_dlg->findChild<QRadioButton*>(QString::number(IDC_RADIO_D100))->setChecked(true);
        m_dlg->OnRoll();
        QCOMPARE(list.GetText(0), std::string("1\t\t    99"));
    }

    void everyRollIsLogged() {
        TempTree tree;
        // The empty tree has no state folder, so the log has to create it as well as the file.
        SetRollLogFolder(tree.root() + "/state");
        m_services->ScriptRandom({16, 17, 38, 19});
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "4");
        Click(m_dlg, IDC_ROLL);
        // The entry must be on disk before the file is read back.
        FlushRollLog();
        const RollLogContents log = ReadRollLogFile(tree.root() + "/state/rolls.jsonl");
        // The folder is reset before the checks, because a failing QCOMPARE returns at once and
        // would leave the setting on a temporary tree for later tests.
        SetRollLogFolder({});
        QCOMPARE(log.entries.size(), std::size_t{1});
        const RollLogEntry& e = log.entries[0];
        QCOMPARE(e.source, std::string("dice-roller"));
        QCOMPARE(e.expression, std::string("4d20"));
        // One inner list per group of dice. The values are kept as text, so that the mark can
        // follow the number.
        QCOMPARE(e.dice, (std::vector<std::vector<std::string>>{{"17", "18C", "19C", "20C"}}));
        // QCOMPARE wants the same type on both sides, hence the LL here and the std::size_t above.
        QCOMPARE(e.total, 74LL);
        QCOMPARE(e.text, std::string("4d20: [17, 18C, 19C, 20C] = 74"));
    }

    void aLogThatCannotBeWrittenStopsNoRoll() {
        TempTree tree({{"file", "x"}});
        // "file" is a regular file, so no folder can be created beneath it and opening the log has
        // to fail.
        SetRollLogFolder(tree.root() + "/file/state");
        m_services->ScriptRandom({16, 17});
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "2");
        Click(m_dlg, IDC_ROLL);
        FlushRollLog();
        // Read while the bad folder is still set, but checked only at the end, after the folder
        // has been reset.
        const bool unavailable = RollLogUnavailable();
        SetRollLogFolder({});
        // The roll is whole, and no box interrupted it (the prompter fails
        // on any box not expected).
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetCount(), 2);
        // The draws 16 and 17 give 17 + 18 = 35.
        QCOMPARE(Text(m_dlg, IDC_TOTAL), QStringLiteral("35"));
        QVERIFY(unavailable);
    }

    void twelveAbcRollsTwelve() {
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "12abc");
        m_dlg->OnRoll();
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetCount(), 12);
        QCOMPARE(Text(m_dlg, IDC_DICE_COUNT), QStringLiteral("12abc"));
    }

    void clearKeepsTheTotal() {
        m_services->ScriptRandom({19, 16});  // 20 + 17 = 37
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "2");
        m_dlg->OnRoll();
        QCOMPARE(Text(m_dlg, IDC_TOTAL), QStringLiteral("37"));
        m_dlg->List(IDC_RESULTS).SetCurSel(1);
        // The handler is called by hand after SetCurSel;
        // selectionEnablesCriticalHitOnlyOnMarkedLines goes through the widget's own signal
        // instead. Row 1 holds the unmarked 17.
        m_dlg->OnSelChange();
        QVERIFY(!Enabled(m_dlg, IDC_CRITICAL_HIT));
        m_dlg->findChild<QPushButton*>(QString::number(IDC_CLEAR))->click();
        QCOMPARE(Text(m_dlg, IDC_DICE_COUNT), QString());
        QCOMPARE(m_dlg->m_nDiceCount, 0);
        QVERIFY(!Enabled(m_dlg, IDC_ROLL));
        QVERIFY(!Enabled(m_dlg, IDC_CLEAR));
        // Clearing removes the selected line, so the button returns to its state with nothing
        // selected.
        QVERIFY(Enabled(m_dlg, IDC_CRITICAL_HIT));
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetCount(), 0);
        QCOMPARE(Text(m_dlg, IDC_TOTAL), QStringLiteral("37"));
        // Roll with no count does nothing at all.
        m_dlg->OnRoll();
        QCOMPARE(Text(m_dlg, IDC_TOTAL), QStringLiteral("37"));
        // Clear staying disabled shows that the roll stopped before it touched the list.
        QVERIFY(!Enabled(m_dlg, IDC_CLEAR));
    }

    void selectionEnablesCriticalHitOnlyOnMarkedLines() {
        // The draws give 20 and 1, so row 0 is marked and row 1 is not.
        m_services->ScriptRandom({19, 0});
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "2");
        m_dlg->OnRoll();
        CListBox list = m_dlg->List(IDC_RESULTS);
        QListWidget* w = list.widget();
        w->setCurrentRow(1);
        QCOMPARE(m_dlg->m_nCurSel, 1);
        QVERIFY(!Enabled(m_dlg, IDC_CRITICAL_HIT));
        w->setCurrentRow(0);
        QCOMPARE(m_dlg->m_nCurSel, 0);
        QVERIFY(Enabled(m_dlg, IDC_CRITICAL_HIT));
        // A resolved line (lower-case c) disables it.
        list.DeleteString(0);
        // Same value and layout as the line it replaces, so only the case of the letter can make
        // the difference.
        list.InsertString(0, "1\t\t    20\t    c");
        w->setCurrentRow(0);
        QVERIFY(!Enabled(m_dlg, IDC_CRITICAL_HIT));
    }

    void fullListStopsAtItsCapacity() {
        // Three more than the 32767 lines the list takes, so the roll must stop early and set the
        // count back to what was stored.
        SetWindowText(m_dlg->GetDlgItem(IDC_DICE_COUNT), "32770");
        // Registered before the roll, because the box comes up and is answered inside OnRoll.
        m_services->prompter().Expect(
            "Errore: insufficiente spazio per memorizzare la nuova stringa!", "Errore: CListBox.");
        m_dlg->OnRoll();
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetCount(), kListBoxCapacity);
        QCOMPARE(Text(m_dlg, IDC_DICE_COUNT), QStringLiteral("32767"));
        QCOMPARE(m_dlg->m_nDiceCount, 32767);
        const auto& box = m_services->LastBox();
        QCOMPARE(box.prompt.icon, BoxIcon::Stop);
        QCOMPARE(box.ownerName, std::string("111"));
        QVERIFY(Enabled(m_dlg, IDC_CLEAR));
        // The total counts the die whose line failed too: at least 32768.
        QVERIFY(Text(m_dlg, IDC_TOTAL).toLongLong() >= 32768);
    }

    void escapeAndExitClose() {
        // A QPointer becomes null when its object is deleted, so it can tell whether the dialog is
        // gone, where m_dlg would just dangle.
        QPointer<CDiceRollerDlg> dlg = m_dlg;
        QTest::keyClick(m_dlg, Qt::Key_Escape);
        // The frame must forget the dialog at once, while the object itself has to be gone only
        // after Pump.
        QVERIFY(!m_frame->DiceRoller());
        Pump();
        QVERIFY(!dlg);
        m_frame->OnDiceRoller();
        // Each reopening gives a new dialog, so the pointer is fetched again from the frame; m_dlg
        // still refers to the first one.
        dlg = m_frame->DiceRoller();
        dlg->findChild<QPushButton*>(QString::number(IDC_EXIT))->click();
        QVERIFY(!m_frame->DiceRoller());
        m_frame->OnDiceRoller();
        dlg = m_frame->DiceRoller();
        dlg->close();  // the close box
        QVERIFY(!m_frame->DiceRoller());
    }

    void enterPressesRoll() {
        auto* edit = m_dlg->findChild<QLineEdit*>(QString::number(IDC_DICE_COUNT));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // The dialog opens with a count of 1, so one Return in the field gives one line.
        QCOMPARE(m_dlg->List(IDC_RESULTS).GetCount(), 1);
    }

    // The group boxes' mnemonics move the focus into what they frame.
    void groupBoxMnemonics_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("focused");
        QTest::newRow("&Tipo Dado: the checked die") << int(Qt::Key_T) << IDC_RADIO_D20;
        QTest::newRow("R&isultati: the results") << int(Qt::Key_I) << IDC_RESULTS;
    }
    void groupBoxMnemonics() {
        QFETCH(int, key);
        QFETCH(int, focused);
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
        // Exit lies outside both group boxes, so the focus has to move for either row to pass.
        m_dlg->GetDlgItem(IDC_EXIT)->setFocus();
        QTest::keyClick(m_dlg, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), m_dlg->GetDlgItem(focused));
    }

    // Tab enters the die group at the checked die; the arrows move within
    // it, checking as they go.
    void radioGroupByKeyboard() {
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
        m_dlg->GetDlgItem(IDC_DICE_COUNT)->setFocus();
        // Keys go to whichever widget has the focus, looked up anew each time, because the
        // previous key may have moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_dlg->GetDlgItem(IDC_RADIO_D20));
        // The arrows follow the template order d100, d30, d20, d12, so Down from d20 reaches d12,
        // and two Ups from there reach d30.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        auto* d12 = m_dlg->findChild<QRadioButton*>(QString::number(IDC_RADIO_D12));
        QCOMPARE(QApplication::focusWidget(), d12);
        QVERIFY(d12->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        auto* d30 = m_dlg->findChild<QRadioButton*>(QString::number(IDC_RADIO_D30));
        QCOMPARE(QApplication::focusWidget(), d30);
        QVERIFY(d30->isChecked());
        // Out of the group and back in, at the die now checked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_dlg->GetDlgItem(IDC_RESULTS));
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so that is what the test
        // sends.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), d30);
        QTest::keyClick(m_dlg, Qt::Key_Return);
        // Return presses Roll, and the roll must use the die that the arrows checked.
        QCOMPARE(m_dlg->m_nSides, 30);
    }

    // The count box and the total show their numbers whole.
    void countAndTotalFitTheirBoxes_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("count 32767") << IDC_DICE_COUNT << "32767";
        // The largest total of a full list: 32767 dice showing 100 each make 3276700.
        QTest::newRow("total of 32767 d100") << IDC_TOTAL << "3276700";
    }
    void countAndTotalFitTheirBoxes() {
        QFETCH(int, id);
        QFETCH(QString, text);
        auto* edit = m_dlg->findChild<QLineEdit*>(QString::number(id));
        edit->setText(text);
        // The style gives the frame width of one side, so it is subtracted twice. Of the 6 pixels
        // added to the text, 4 are the margins left and right and 2 are for the cursor.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        // The text, its two-pixel margins and the cursor, inside the frame.
        QVERIFY2(
            QFontMetrics(edit->font()).horizontalAdvance(text) + 6 <= edit->width() - 2 * frame,
            qPrintable(QString::number(edit->font().stretch())));
        edit->setText(QStringLiteral("1"));
        // A long number may narrow the font to fit; a short one afterwards must bring back the
        // normal width.
        QCOMPARE(edit->font().stretch(), 100);
    }

  private:
    std::unique_ptr<UiServices> m_services;
    // Owned by the test: created in init and deleted in cleanup.
    CMainFrame* m_frame = nullptr;
    // Borrowed from the frame and valid only until the dialog closes; a test that closes it has to
    // ask the frame for the new one.
    CDiceRollerDlg* m_dlg = nullptr;
};

QTEST_MAIN(DiceRollerTest)
#include "DiceRoller_test.moc"
