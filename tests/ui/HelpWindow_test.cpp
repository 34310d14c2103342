// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpWindow.h"

#include <QScreen>
#include <QTextDocument>
#include <QtTest>

#include "platform/Services.h"
#include "support/ui/UiTest.h"

// Checks that the window from WinHelp() is visible, clear of the main window yet inside its
// screen's available area, and destroyed once closed. Each data row places the main window
// elsewhere.
class HelpWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { TimeThisTest(); }
    void cleanup() {
        // The test's main window is a local, already destroyed here, so its registered pointer
        // must be dropped.
        SetMainWnd(nullptr);
        const std::string left = FinishUiTest();
        QVERIFY2(left.empty(), left.c_str());
    }

    // The help window opens beside the main window, and its pages keep a
    // margin and a readable line length.
    void opensBesideTheMainWindow_data() {
        QTest::addColumn<QPoint>("mainAt");
        QTest::newRow("main window top left") << QPoint(50, 50);
        // At x 1000 and 510 wide, about 90 of the screen's 1600 pixels remain to the right; the
        // first row leaves about 1040.
        QTest::newRow("main window right") << QPoint(1000, 300);
    }
    void opensBesideTheMainWindow() {
        QFETCH(QPoint, mainAt);
        QWidget main;
        main.setGeometry(QRect(mainAt, QSize(510, 361)));
        SetMainWnd(&main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // QPointer turns null when the window is destroyed, which the last check relies on.
        QPointer<CHelpWindow> help = WinHelp();
        QVERIFY(help && help->isVisible());
        QVERIFY(!help->frameGeometry().intersects(main.frameGeometry()));
        QVERIFY(main.screen()->availableGeometry().contains(help->frameGeometry()));
        QVERIFY(help->document()->documentMargin() >= 12);
        QCOMPARE(help->lineWrapMode(), QTextEdit::FixedPixelWidth);
        QVERIFY(help->lineWrapColumnOrWidth() <= 700);
        help->close();
        Pump();
        QVERIFY(!help);
    }
};

UI_TEST_MAIN_ON_SCREEN(HelpWindowTest, 1600, 1200)
#include "HelpWindow_test.moc"
