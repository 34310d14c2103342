// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "app/AboutDlg.h"
#include "app/AboutTemplate.h"
#include "app/MainFrameMenu.h"
#include "app/ToolsApp.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "routing/SpellMessages.h"
#include "spells/ui/SpellViewDlg.h"
#include "support/TempTree.h"
#include "support/ui/UiTest.h"

// Works the main window through its menu actions, spell messages and tray clicks, and checks which
// windows and message boxes come of it. Expected boxes are announced to the prompter, and modal
// dialogs are given a callback through OnNextModal(), before the step that opens them, because
// that step does not return until they are closed. Tool windows are held in a QPointer, which
// turns null on deletion, so a test can tell a closed window from a deleted one. init() makes a
// new UiServices for each test and row, so the boxes counted are those of the running test.
class MainFrameTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { m_services = std::make_unique<UiServices>(); }
    void cleanup() { UI_TEST_CLEANUP(m_services); }

    void windowTitleSizeAndPicture() {
        CMainFrame frame;
        frame.show();
        QCOMPARE(frame.windowTitle(), QStringLiteral("Arvendo - Tools for Ad&d"));
        QCOMPARE(frame.size(), QSize(510, 361));
        QCOMPARE(frame.pos(), QPoint(50, 50));
        // The menu bar sits inside the picture's size; the client area is smaller.
        QVERIFY(frame.menuBar()->height() > 0);
        // The added 1 turns "less than" into "at most": with a menu bar 22 high the limit is 340,
        // so the client area may be up to 339, which is 361 - 22.
        QVERIFY(frame.centralWidget()->height() < 361 - frame.menuBar()->height() + 1);
        QVERIFY(!(frame.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal limits are what keep the window from being resized.
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        // The background is the picture, drawn from the client area's corner.
        const QImage shot = frame.centralWidget()->grab().toImage();
        const QImage picture = LoadBitmap(110).toImage();
        // A null picture has no pixels, and the comparison below would mean nothing.
        QVERIFY(!picture.isNull());
        const auto* client = qobject_cast<QFrame*>(frame.centralWidget());
        QVERIFY(client);
        // The grab includes the frame's border while the picture starts inside it. With a border
        // of 2, the picture's (0, 0) is found at (2, 2) in the grab.
        const QPoint corner = client->contentsRect().topLeft();
        // The corner, a point well inside and the last column of the client area. A picture that
        // is shifted or scaled would be unlikely to agree at all three.
        for (const QPoint at : {QPoint(0, 0), QPoint(picture.width() / 2, picture.height() / 3),
                                QPoint(client->contentsRect().width() - 1, 60)})
            QCOMPARE(shot.pixelColor(corner + at), picture.pixelColor(at));
    }

    void menuIdsAndTexts_data() {
        // The texts are compared exactly, with the & that marks the shortcut letter. The ellipsis
        // character and three dots count as different: Dice Roller has the dots, Roll Log the
        // single character.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("dice") << ID_TOOLS_DICEROLLER << "&Dice Roller..." << true;
        QTest::newRow("spell") << ID_TOOLS_SPELL << "&Spell..." << true;
        QTest::newRow("book") << ID_TOOLS_BOOK << "&Book" << true;
        // The one row that expects a disabled command; inertToolsDoNothing() triggers it.
        QTest::newRow("set caster") << ID_TOOLS_SETCASTER << "&Set caster" << false;
        QTest::newRow("roll log") << ID_TOOLS_ROLLLOG << "Roll &Log\u2026" << true;
        QTest::newRow("exit") << ID_TOOLS_EXIT << "&Exit" << true;
        QTest::newRow("help finder") << ID_HELP_FINDER << "&Altre info..." << true;
        QTest::newRow("tools help") << ID_OPTIONS_TOOLS << "Tools..." << true;
        QTest::newRow("import") << ID_OPTIONS_IMPORT
                                << QString::fromUtf8("&Import spell list\u2026") << true;
        QTest::newRow("table") << ID_OPTIONS_TABLE << QString::fromUtf8("&Table\u2026") << true;
        QTest::newRow("about") << ID_APP_ABOUT << "A&bout..." << true;
    }
    void menuIdsAndTexts() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        CMainFrame frame;
        QAction* a = frame.Action(id);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        QCOMPARE(a->isEnabled(), enabled);
    }

    void menuStructure() {
        CMainFrame frame;
        const QList<QAction*> top = frame.menuBar()->actions();
        // A failed comparison ends the test, so the fixed positions used further down are reached
        // only when the lists before them are as expected.
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), QStringLiteral("&Tools"));
        QCOMPARE(top[1]->text(), QStringLiteral("&Options"));
        QStringList tools;
        // Separators are written as "-" so that their places are compared along with the texts.
        for (QAction* a : top[0]->menu()->actions())
            tools << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(tools, QStringList({"&Dice Roller...", "&Spell...", "Spell &Finder\u2026",
                                     "Book &Manager", "Spells of the Da&y\u2026", "Roll &Log\u2026",
                                     "E&ncounter\u2026", "-", "&Exit"}));
        QStringList book;
        // Position 3 is "Book &Manager", which the comparison above has just confirmed; it opens a
        // submenu instead of a window.
        for (QAction* a : top[0]->menu()->actions()[3]->menu()->actions()) book << a->text();
        QCOMPARE(book, QStringList({"&Book", "&Set caster"}));
        QStringList options;
        for (QAction* a : top[1]->menu()->actions())
            options << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(options, QStringList({"&Altre info...", "Tools...",
                                       QString::fromUtf8("&Import spell list\u2026"),
                                       QString::fromUtf8("&Table\u2026"), "&Language",
                                       "Show the tables' &working", "-", "A&bout..."}));
        QStringList languages;
        // Position 4 is "&Language". The star marks the checked entry, so the one expected text
        // shows both the order and that no other language is checked.
        for (QAction* a : top[1]->menu()->actions()[4]->menu()->actions())
            languages << a->text() + (a->isChecked() ? "*" : "");
        // The tests run with the original texts.
        QCOMPARE(languages, QStringList({"&System", "&English", "&Italiano", "&Original texts*"}));
    }

    void altTOpensTools() {
        CMainFrame frame;
        frame.show();
        // A menu shortcut reaches only the active window, so the frame has to be on screen and
        // activated before the key is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.activateWindow();
        QTest::keyClick(&frame, Qt::Key_T, Qt::AltModifier);
        QMenu* tools = frame.menuBar()->actions()[0]->menu();
        // Waits, since the menu may open only once events are handled.
        QTRY_VERIFY(tools->isVisible());
        // An open popup would otherwise still be there when the frame is destroyed.
        tools->hide();
    }

    void toolsHelpBox() {
        CMainFrame frame;
        // Announced before the trigger, because the box comes up while the action runs. The
        // adjoining pieces form one text, with a line break and a space after "tools".
        m_services->prompter().Expect(
            "Per impostare le opzioni dei rispettivi tools\n utilizzare il menu di contesto "
            "(tasto destro del mouse), ove presente.",
            "Help on Option");
        frame.Action(ID_OPTIONS_TOOLS)->trigger();
        QCOMPARE(m_services->LastBox().ownerName, std::string("mainframe"));
    }

    void diceRollerOpensOnceAndRestores() {
        CMainFrame frame;
        frame.show();
        frame.Action(ID_TOOLS_DICEROLLER)->trigger();
        QPointer<CDiceRollerDlg> first = frame.DiceRoller();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        first->showMinimized();
        // The command given again for a minimized window must restore that window; the pointer
        // comparison and the count of children both rule out a second one.
        frame.Action(ID_TOOLS_DICEROLLER)->trigger();
        QCOMPARE(frame.DiceRoller(), first.data());
        QVERIFY(!first->isMinimized());
        QCOMPARE(frame.findChildren<CDiceRollerDlg*>().size(), 1);
        // Closing it clears the reference; the next command makes a new one.
        first->OnCancel();
        // The frame drops its reference during OnCancel(), but the dialog itself is deleted only
        // while Pump() handles events. That is why the two are checked on either side of it.
        QVERIFY(!frame.DiceRoller());
        Pump();
        QVERIFY(!first);
        frame.Action(ID_TOOLS_DICEROLLER)->trigger();
        QVERIFY(frame.DiceRoller());
        QCOMPARE(frame.findChildren<CDiceRollerDlg*>().size(), 1);
    }

    void helpFinderOpensTheHelpPages() {
        CMainFrame frame;
        // The frame is not asked for its help window here; the test looks for visible text
        // browsers among the application's top-level windows. A hidden one would not be counted.
        auto helpWindows = [] {
            QList<QTextBrowser*> found;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) found << b;
            return found;
        };
        frame.Action(ID_HELP_FINDER)->trigger();
        QCOMPARE(helpWindows().size(), 1);
        QVERIFY(helpWindows()[0]->toPlainText().contains(QStringLiteral("Dice Roller")));
        // A second request reuses the same window.
        frame.Action(ID_HELP_FINDER)->trigger();
        // Two requests, still one window: a second browser would make this 2.
        QCOMPARE(helpWindows().size(), 1);
        // Its close box ends it.
        QPointer<QTextBrowser> help = helpWindows()[0];
        help->close();
        // Closing has to delete the window, not just hide it, and the deletion happens while
        // events are handled.
        Pump();
        QVERIFY(!help);
    }

    void inertToolsDoNothing() {
        CMainFrame frame;
        // The action is disabled, and Qt ignores trigger() on a disabled action, so no box may
        // appear.
        frame.Action(ID_TOOLS_SETCASTER)->trigger();
        QCOMPARE(m_services->prompter().shown().size(), std::size_t{0});
    }

    void bookManagerOpensOnceAndRestores() {
        // Declared before the frame and so destroyed after it: the data folder is still there
        // while the frame and its manager are taken down.
        TempTree tree;
        CMainFrame frame;
        frame.Action(ID_TOOLS_BOOK)->trigger();
        QPointer<CSpellBookManagerDlg> manager = frame.BookManager();
        QVERIFY(manager && manager->isVisible());
        manager->showMinimized();
        frame.Action(ID_TOOLS_BOOK)->trigger();
        QCOMPARE(frame.BookManager(), manager.data());
        QVERIFY(!manager->isMinimized());
        QCOMPARE(frame.findChildren<CSpellBookManagerDlg*>().size(), 1);
        manager->OnCancel();
        Pump();
        // Checked after Pump(), so this does not say whether the reference is dropped at once, as
        // diceRollerOpensOnceAndRestores() does for the dice roller.
        QVERIFY(!frame.BookManager());
    }

    void spellViewOpensOnceAndRestores() {
        // The smallest library that will do: one caster, one school and one spell. Without
        // arvendo.cfg the Spell View does not open, as routing() shows.
        TempTree tree({{"arvendo.cfg", "[New Caster]\nMago\n\n[Mago]\n>Fuoco\n"},
                       {"Mago/1/Fiamma.txt", "Fiamma\n(Fuoco)\n"}});
        CMainFrame frame;
        frame.Action(ID_TOOLS_SPELL)->trigger();
        QPointer<CSpellViewDlg> view = frame.SpellView();
        QVERIFY(view && view->isVisible());
        view->showMinimized();
        frame.Action(ID_TOOLS_SPELL)->trigger();
        QCOMPARE(frame.SpellView(), view.data());
        QVERIFY(!view->isMinimized());
        QCOMPARE(frame.findChildren<CSpellViewDlg*>().size(), 1);
    }

    void routing() {
        TempTree tree;  // no configuration: the Spell View cannot open
        CMainFrame frame;
        SpellRef ref{"Wizard", 0, "Global", "Sleep"};
        // Adding to a book: the manager opens first, shows the spell and asks
        // for a book; Cancel ends the add.
        m_services->prompter().Expect("Sleep", "Global");
        // Set up before the message is sent, because SendSpellMessage() returns only after the
        // dialog has been closed. The flag it hands back is read afterwards.
        auto cancelled = OnNextModal([](QWidget* dlg) {
            QCOMPARE(dlg->objectName(), QStringLiteral("161"));
            static_cast<QDialog*>(dlg)->reject();
        });
        // True although the add is cancelled: the result says that the message was handled, not
        // that a spell was added.
        QVERIFY(SendSpellMessage(&frame, WM_ADD_SPELL_TO_BOOK, &ref));
        // Proves that the dialog did open; without it a message that asked for nothing would pass
        // as well.
        QVERIFY(*cancelled);
        QVERIFY(frame.BookManager());
        // An empty name shows that Cancel left the manager without a book.
        QVERIFY(frame.BookManager()->Book().m_strBookName.empty());
        m_services->prompter().Expect(
            "Errore Applicazione: file di configurazione non trovato. Impossibile continuare.",
            "ERROR!!");
        // The result is left unchecked here; what counts is the announced box and that no Spell
        // View is left behind.
        SendSpellMessage(&frame, WM_OPEN_SPELL, &ref);
        QVERIFY(!frame.SpellView());
        m_services->prompter().Expect("Questa funzione non e' ancora disponibile.", "Arvendo");
        // This message carries no spell, so a null reference is accepted.
        QVERIFY(SendSpellMessage(&frame, WM_SPELL_ADD_PLACEHOLDER, nullptr));
        QCOMPARE(m_services->LastBox().ownerName, std::string("mainframe"));
    }

    void trayClicks() {
        CMainFrame frame;
        frame.show();
        frame.showMinimized();
        QVERIFY(frame.isMinimized());
        // A single button-down is enough to bring the window back.
        frame.OnTrayNotify(WM_LBUTTONDOWN);
        QVERIFY(!frame.isMinimized());
        QVERIFY(frame.isVisible());
        frame.OnTrayNotify(512);  // a mouse move: ignored
        // Checked before the next box is announced, so it covers the click and the mouse move
        // alone.
        QCOMPARE(m_services->prompter().shown().size(), std::size_t{0});
        frame.showMinimized();
        // A double click begins with a button-down: restored, then the box.
        m_services->prompter().Expect("Not yet ready!!!", "Buona giornata a tutti");
        frame.OnTrayNotify(WM_LBUTTONDOWN);
        frame.OnTrayNotify(WM_LBUTTONDBLCLK);
        // The window restored by the first message must still be restored after the box.
        QVERIFY(!frame.isMinimized());
    }

    void exitClosesToolsAndRemovesIcon() {
        // Goes through the application object and not a bare CMainFrame, because the tray icon and
        // the shutdown belong to it. The frame is the application's own, so the test does not
        // delete it.
        CToolsApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.MainFrame();
        QVERIFY(frame->isVisible());
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Dravik"));
        frame->Action(ID_TOOLS_DICEROLLER)->trigger();
        QPointer<CDiceRollerDlg> dice = frame->DiceRoller();
        QVERIFY(dice && dice->isVisible());
        frame->Action(ID_TOOLS_EXIT)->trigger();
        QVERIFY(!frame->isVisible());
        // Reads through the QPointer, so at this point the dice roller has to be hidden but not
        // yet deleted.
        QVERIFY(!dice->isVisible());
        // Called by hand because the test does not run the application's main loop. The tray icon
        // is checked after it, as this is the step that has to remove it.
        QCOMPARE(app.ExitInstance(), 0);
        QVERIFY(!app.TrayIcon());
    }

    void aboutWithoutVideo() {
        TempTree tree;  // an empty data folder
        CMainFrame frame;
        m_services->prompter().Expect("Cannot play \"./Arvendo.avi\": the file does not exist.",
                                      "Arvendo.avi");
        // Filled in by the callback and checked once trigger() has returned. A failing QVERIFY
        // inside the callback would leave just the callback, with the dialog still open and
        // trigger() still waiting.
        struct {
            bool about = false, label = false, enabledAfterBox = false;
            QString caption;
        } seen;
        OnNextModal([&](QWidget* w) {
            auto* about = qobject_cast<CAboutDlg*>(w);
            seen.about = about;
            seen.caption = w->windowTitle();
            seen.label = w->findChild<QLabel*>();
            if (!about) return;  // left to OnNextModal to end
            // The click raises the box announced above, since the data folder holds no
            // Arvendo.avi.
            about->findChild<QPushButton*>(QString::number(IDC_PLAY_ANIMATION))->click();
            // After the box the About box still takes input.
            seen.enabledAfterBox = about->isEnabled();
            // Ends the modal loop; until then trigger() does not return.
            about->findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        frame.Action(ID_APP_ABOUT)->trigger();
        QVERIFY(seen.about);
        QCOMPARE(seen.caption, QStringLiteral("About... Arvendo!"));
        QVERIFY(seen.label);
        QVERIFY(seen.enabledAfterBox);
    }

    void aboutTexts() {
        CAboutDlg about;
        QStringList texts;
        QString button;
        // The texts are read while the dialog is running, and about.reject() then lets DoModal()
        // return.
        OnNextModal([&](QWidget*) {
            for (QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
            button = about.findChild<QPushButton*>(QString::number(IDC_PLAY_ANIMATION))->text();
            about.reject();
        });
        // 2 is the result that reject() gives, as distinct from closing with OK.
        QCOMPARE(about.DoModal(), 2);
        QVERIFY(texts.contains(QStringLiteral("Arvendo for Windows95")));
        QVERIFY(texts.contains(QStringLiteral("Versione 2.2 a")));
        QCOMPARE(button, QStringLiteral("In Continuo Aggiornamento!"));
    }

    void aboutPlaysVideoTwice() {
        TempTree tree;
        // Written to the working directory, which is the temporary folder, so the About box finds
        // it under the name it looks for.
        QVERIFY(WriteTestVideo(QStringLiteral("Arvendo.avi")));
        CAboutDlg about;
        struct {
            bool enabled1 = false, enabled2 = false, videoGone = false;
            int plays = 0;
        } seen;
        OnNextModal([&](QWidget*) {
            // Enabled is read straight after the call with no events handled in between, so the
            // box must take input again by the time OnPlayAnimation() returns.
            about.OnPlayAnimation();
            seen.enabled1 = about.isEnabled();
            // The second run would show anything the first left behind, such as a box still
            // disabled or an old player.
            about.OnPlayAnimation();
            seen.enabled2 = about.isEnabled();
            seen.plays = about.PlayCount();
            // Each video window closed at its end.
            seen.videoGone = !about.findChild<QWidget*>(QStringLiteral("video")) &&
                             !about.findChild<QObject*>(QStringLiteral("player"));
            about.reject();
        });
        about.DoModal();
        QVERIFY(seen.enabled1 && seen.enabled2);
        // Counts both runs, so a second call that did nothing would be noticed.
        QCOMPARE(seen.plays, 2);
        QVERIFY(seen.videoGone);
    }

    void aboutWithBrokenVideo() {
        // The file exists, so this gets past the missing-file message of aboutWithoutVideo() and
        // fails on the content instead.
        TempTree tree({{"Arvendo.avi", "RIFF this is not a video at all"}});
        CAboutDlg about;
        // The wording of the error is left open; the checks at the end hold just the number of
        // boxes and the caption.
        m_services->prompter().AllowAny();
        bool enabled = false;
        OnNextModal([&](QWidget*) {
            about.OnPlayAnimation();
            // The box must take input again after a failed start too, not just after a video that
            // ran to its end.
            enabled = about.isEnabled();
            about.reject();
        });
        about.DoModal();
        QVERIFY(enabled);
        // Exactly one box: a failure reported twice, or not at all, fails here. The size is
        // checked before the first entry is read.
        QCOMPARE(m_services->prompter().shown().size(), std::size_t{1});
        QCOMPARE(m_services->prompter().shown()[0].prompt.caption, std::string("Arvendo.avi"));
    }

  private:
    std::unique_ptr<UiServices> m_services;
};

QTEST_MAIN(MainFrameTest)
#include "MainFrame_test.moc"
