#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include "platform/Services.h"
#include "ui/UiTest.h"

// The message boxes on screen, as the application shows them.
class MessageBoxTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { TimeThisTest(); }
    void cleanup() {
        const std::string left = FinishUiTest();
        QVERIFY2(left.empty(), left.c_str());
    }

    // A box is at least as wide as its caption, however short its text.
    void wideEnoughForItsCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("tray notice") << "Buona giornata a tutti";
        QTest::newRow("long") << "A caption much longer than the short text of the box below it";
    }
    void wideEnoughForItsCaption() {
        QFETCH(QString, caption);
        QtPrompter prompter;
        int width = 0;
        int needed = 0;
        auto seen = OnNextModal([&](QWidget* box) {
            needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                         .horizontalAdvance(box->windowTitle());
            width = box->width();
            if (auto* mb = qobject_cast<QMessageBox*>(box)) mb->button(QMessageBox::Ok)->click();
        });
        const int pressed =
            prompter.MessageBoxFor(nullptr, {"Not yet ready!!!", caption.toStdString()});
        QVERIFY(*seen);
        QCOMPARE(pressed, IDOK);
        QVERIFY2(width >= needed + 96,
                 qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // A NUL in a name from a file would end the text there; it shows as "\0"
    // and the rest of the text follows.
    void aNulIsShownNotCutAt() {
        QtPrompter prompter;
        QString text, title;
        auto seen = OnNextModal([&](QWidget* box) {
            title = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                text = label->text();
            if (auto* mb = qobject_cast<QMessageBox*>(box)) mb->button(QMessageBox::Ok)->click();
        });
        prompter.MessageBoxFor(nullptr,
                               {std::string("Impossibile leggere l'incantesimoGone\0 Web", 42),
                                std::string("cap\0tion", 8)});
        QVERIFY(*seen);
        QCOMPARE(text, QStringLiteral("Impossibile leggere l'incantesimoGone\\0 Web"));
        QCOMPARE(title, QStringLiteral("cap\\0tion"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBox_test.moc"
