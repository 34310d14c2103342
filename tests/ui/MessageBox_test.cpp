// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include "platform/Services.h"
#include "support/ui/UiTest.h"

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

    // A box without a caption of its own bears the program's name as users
    // know it, whatever the executable is called.
    void noCaptionReadsTheProgramsName() {
        QtPrompter prompter;
        QString title;
        auto seen = OnNextModal([&](QWidget* box) {
            title = box->windowTitle();
            if (auto* mb = qobject_cast<QMessageBox*>(box)) mb->button(QMessageBox::Ok)->click();
        });
        prompter.MessageBoxFor(nullptr, {"Tipo dell'arma non riconosciuto", ""});
        QVERIFY(*seen);
        QCOMPARE(title, QStringLiteral("Arvendo"));
    }

    // How to print: Document, Cards and Cancel shown, each answering its
    // own; Escape (or the close box) answers Cancel too.
    void documentOrCards_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("document") << "document" << IDDOCUMENT;
        QTest::newRow("cards") << "cards" << IDCARDS;
        QTest::newRow("escape") << "" << IDCANCEL;
        QTest::newRow("cancel") << "cancel" << IDCANCEL;
    }
    void documentOrCards() {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QtPrompter prompter;
        QStringList shown;
        auto seen = OnNextModal([&](QWidget* box) {
            for (const QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->isVisible()) shown << b->text();
            if (press.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else if (auto* b = box->findChild<QAbstractButton*>(press))
                b->click();
        });
        Prompt p;
        p.text = "Print the book as a document or as cards?";
        p.buttons = BoxButtons::DocumentCards;
        const int pressed = prompter.MessageBoxFor(nullptr, p);
        QVERIFY(*seen);
        QCOMPARE(shown.mid(0, 2),
                 (QStringList{QStringLiteral("&Document"), QStringLiteral("&Cards")}));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(pressed, answer);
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

    // A box stands in the middle of its owner; one without an owner in the
    // middle of the window that was active when it came, not of the screen;
    // when none is (a box that has just closed took the activation with it),
    // in the middle of the window the user last worked in.
    void centredWhereTheUserLooks_data() {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("noneActive");
        QTest::newRow("owner-less: on the active window") << false << false;
        QTest::newRow("owned: on its owner") << true << false;
        QTest::newRow("owner-less, none active: on the last one") << false << true;
    }
    void centredWhereTheUserLooks() {
        QFETCH(bool, owned);
        QFETCH(bool, noneActive);
        QWidget owner;
        owner.setGeometry(1100, 120, 300, 200);
        QWidget active;
        active.setGeometry(60, 600, 400, 300);
        SetMainWnd(&owner);  // the application's windows are followed from here
        owner.show();
        active.show();
        active.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&active));
        QWidget passing;  // a window that takes the activation and goes
        if (noneActive) {
            passing.setGeometry(700, 300, 200, 100);
            passing.show();
            passing.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&passing));
            passing.hide();
            QTRY_VERIFY(QApplication::activeWindow() != &passing);
            QVERIFY(!QApplication::activeWindow());
        }
        QtPrompter prompter;
        QRect box;
        QWidget* parent = nullptr;
        auto seen = OnNextModal([&](QWidget* shown) {
            box = shown->frameGeometry();
            parent = shown->parentWidget();
            if (auto* mb = qobject_cast<QMessageBox*>(shown)) mb->button(QMessageBox::Ok)->click();
        });
        prompter.MessageBoxFor(owned ? &owner : nullptr,
                               {"File Elandra correttamente salvato!", ""});
        SetMainWnd(nullptr);
        QVERIFY(*seen);
        const QWidget& over = owned ? owner : active;
        QCOMPARE(parent, owned ? &owner : nullptr);
        const QPoint offset = box.center() - over.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2 off").arg(offset.x()).arg(offset.y())));
    }
};

UI_TEST_MAIN_ON_SCREEN(MessageBoxTest, 1600, 1200)
#include "MessageBox_test.moc"
