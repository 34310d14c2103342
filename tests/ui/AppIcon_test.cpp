// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"

#include <QtTest>

#include "app/MainFrame.h"
#include "support/ui/UiTest.h"

// The main window's icon is the application's own at every size the icon
// theme gets, so the title bar and the task bar never scale a 32-px picture.
class AppIconTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void everySizeIsDrawn() {
        const QList<QSize> sizes = ApplicationIcon().availableSizes();
        for (int px : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(px, px)), qPrintable(QString::number(px)));
    }

    void mainWindowShowsIt() {
        UiServices services;
        CMainFrame frame;
        const QIcon icon = frame.windowIcon();
        QCOMPARE(icon.availableSizes(), ApplicationIcon().availableSizes());
        // The 16-px picture is the one drawn for that size, not a shrunk 32.
        QCOMPARE(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(QStringLiteral(":/pictures/icon113_16.png"))
                     .convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(AppIconTest)
#include "AppIcon_test.moc"
