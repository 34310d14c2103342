// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "books/SpellBook.h"
#include "platform/Services.h"
#include "routing/SpellMessages.h"
#include "search/ui/SpellFinderDlg.h"
#include "search/ui/SpellFinderTemplate.h"
#include "spells/ui/DescriptionDice.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/SpellCatcher.h"
#include "support/ui/UiTest.h"
#include "text/Language.h"

namespace {

// Drives the spell finder dialog from a shown main window, with key presses, combo boxes and check
// boxes, and compares what its result list, status line and detail fields then say. Each test gets
// its own temporary library of four spells: init() builds services, files and main window, and
// cleanup() takes them down in an order that matters. The helpers ahead of the class write spell
// files in the text layout used on disk and read the result list back. A test fetches the dialog
// anew after each opening, since a closed finder is not used again.
std::string Spell(const std::string& title, const std::string& school,
                  const std::string& components, const std::string& description) {
    return title + "\n" + school + "\n\nRange: 10 yards\nComponents: " + components +
           "\nDuration: 1 turn\nCasting Time: 1\nArea of Effect: one creature\nSaving Throw: "
           "None\n\n" +
           description + "\n";
}

// Reads the file in binary, so its line endings arrive unchanged. A file that cannot be opened
// gives an empty string and no error here, because the iterators are at their end from the start.
std::string SampleFile(const std::string& name) {
    std::ifstream in(SourceDir() + "/data/sample/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The four spells are spread so that a filter always has something to drop: level 3 keeps Fireball
// and Hold Person, Evocation keeps Fireball and Magic Missile, Priest keeps Hold Person. Shield
// has "missiles" in its description, for the searches that must or must not reach the text.
TempTree::Files Library() {
    return {
        {"arvendo.cfg",
         "[New Caster]\nWizard\nPriest\n\n[Wizard]\n>Evocation\nAbjuration\n\n"
         "[Priest]\n>Healing\nCharm\n"},
        {"Wizard/1st Level/Magic Missile.txt",
         Spell("Magic Missile", "(Evocation)", "V, S", "Each dart deals 1d4+1 points.")},
        {"Wizard/1st Level/Shield.txt",
         Spell("Shield", "(Abjuration)", "V, S", "A disc of force stops missiles.")},
        {"Wizard/3rd Level/Fireball.txt",
         Spell("Fireball", "(Evocation)", "V, S, M", "A burst of flame for 10d6.")},
        {"Priest/3rd Level/Hold Person.txt",
         Spell("Hold Person", "(Enchantment)(Charm)", "V, S, M", "Holds a person fast.")},
        {"SpellBook/", ""},
        {"Spells.cfg", SampleFile("Spells.cfg")},
    };
}

// Takes the rows in the order shown, so comparing with a list checks the sorting as well as the
// members.
QStringList Names(QTreeWidget* results) {
    QStringList out;
    for (int i = 0; i < results->topLevelItemCount(); ++i)
        out << results->topLevelItem(i)->text(kFinderColName);
    return out;
}

}  // namespace

// QtTest finds the private slots through the meta-object and runs init() and cleanup() around each
// test, so text typed, filters set and books saved in one test do not reach the next.
class SpellFinderTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs once, before the first init(), so the catalogue folder is set before any window is
    // made.
    void initTestCase() { SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR); }
    void init() {
        m_services = std::make_unique<UiServices>();
        m_tree = std::make_unique<TempTree>(Library());
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
        m_frame->show();
        // Later steps check focus and the active window. If the frame does not become active, the
        // check fails here and QtTest does not run the test itself.
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
    }
    // The frame goes first and takes its child dialogs with it, then the services are finished
    // while the library folder still exists. The text they return is checked last: a failing
    // QVERIFY2 leaves the function at once, and the tree must be gone by then.
    void cleanup() {
        delete m_frame;
        const std::string left = FinishUiTest(m_services);
        m_tree.reset();
        QVERIFY2(left.empty(), left.c_str());
    }

    // Works on one finder up to DestroyWindow() and on a second one, opened from the Spell View,
    // after it.
    void findsAsYouTypeAndShowsTheSpellWithItsDice() {
        // Ctrl+F in the main window.
        QTest::keyClick(m_frame, Qt::Key_F, Qt::ControlModifier);
        CSpellFinderDlg* finder = m_frame->SpellFinder();
        QVERIFY(finder);
        QCOMPARE(finder->windowTitle(), QStringLiteral("Spell Finder"));
        auto* query = Ctl<QLineEdit>(finder, IDC_FINDER_QUERY);
        auto* results = Ctl<QTreeWidget>(finder, IDC_FINDER_RESULTS);
        // Focus comes with the window's activation, which needs the event loop, so it is polled
        // and not checked once.
        QTRY_VERIFY(query->hasFocus());
        // Nothing typed: every spell by name.
        QCOMPARE(Names(results),
                 QStringList({"Fireball", "Hold Person", "Magic Missile", "Shield"}));

        // One letter short of "missile". The exact beginning "mis", typed in keyboardFirst(), does
        // find Shield as well, through its description.
        QTest::keyClicks(query, QStringLiteral("misile"));
        // A typo is forgiven in a name, not in the text ("missiles" of Shield).
        QCOMPARE(Names(results), QStringList({"Magic Missile"}));
        // Caster and level are the two folder names of the spell's path, Wizard/1st Level.
        QCOMPARE(results->topLevelItem(0)->text(kFinderColCaster), QStringLiteral("Wizard"));
        QCOMPARE(results->topLevelItem(0)->text(kFinderColLevel), QStringLiteral("1st Level"));
        // The file has "(Evocation)"; the column shows it without the brackets.
        QCOMPARE(results->topLevelItem(0)->text(kFinderColSchool), QStringLiteral("Evocation"));
        QCOMPARE(Text(finder, IDC_FINDER_STATUS), QStringLiteral("1 spell found"));
        // The best is chosen and shown below, with its dice as links.
        QCOMPARE(Text(finder, IDC_FINDER_TITLE), QStringLiteral("1st Level - Magic Missile"));
        QCOMPARE(Text(finder, IDC_FINDER_COMPONENTS), QStringLiteral("Components: V, S"));
        auto* description = Ctl<QPlainTextEdit>(finder, IDC_FINDER_DESCRIPTION);
        QCOMPARE(description->toPlainText(), QStringLiteral("Each dart deals 1d4+1 points."));
        QTextCursor at(description->document());
        // charFormat() describes the character before the cursor. The text "Each dart deals " is
        // 16 characters long, so position 17 stands just after the "1" of "1d4+1", the first
        // character of the link.
        at.setPosition(17);
        QVERIFY(at.charFormat().isAnchor());

        // Neither a letter nor a digit, so there is nothing to search for. Unlike the empty field,
        // which lists every spell, this empties the list and gives a hint; "zzz" below is a real
        // query without a match and gets another text.
        query->setText(QStringLiteral("?!"));
        QCOMPARE(results->topLevelItemCount(), 0);
        QCOMPARE(Text(finder, IDC_FINDER_STATUS),
                 QStringLiteral("Type a letter or a digit to find a spell."));
        QVERIFY(!Enabled(finder, IDC_FINDER_OPEN));
        query->setText(QStringLiteral("zzz"));
        QCOMPARE(Text(finder, IDC_FINDER_STATUS), QStringLiteral("No spell found."));

        // The Spell View's Ctrl+F opens it too, and it stays the one finder.
        finder->DestroyWindow();
        // Lets the events left by the closing run before the frame is asked for its finder.
        Pump();
        QVERIFY(!m_frame->SpellFinder());
        m_frame->OnSpellView();
        CSpellViewDlg* view = m_frame->SpellView();
        QVERIFY(view);
        // The Spell View comes up with its Global View. That one is closed so that the view itself
        // can become active and take the key.
        if (view->GlobalView()) view->GlobalView()->OnCancel();
        Pump();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        finder = m_frame->SpellFinder();
        QVERIFY(finder);
        // The finder belongs to the main window even when the Spell View opened it, so it outlives
        // the view: below, the view is closed first and the finder is still used after it.
        QCOMPARE(finder->parentWidget(), m_frame);
        m_frame->OnSpellFinder();
        QCOMPARE(m_frame->SpellFinder(), finder);
        QCOMPARE(m_frame->findChildren<CSpellFinderDlg*>().size(), qsizetype{1});
        view->OnCancel();
        finder->DestroyWindow();
    }

    // Filters add up: level 3 leaves two spells, and Priest on top of it leaves one. Each is then
    // put back to its first entry before the next is tried, so that the lists after it show the
    // new filter alone.
    void filtersNarrowTheResults() {
        {
            // The book object ends with this block, before the finder opens, so what the finder
            // knows of "Mira" comes from the saved file.
            CSpellBook book(Prompter());
            QVERIFY(book.CreateBookFile("Mira"));
            QCOMPARE(book.LoadBook("Mira"), LoadOutcome::Loaded);
            // Shield is the one spell not added, so the book filter has something to drop.
            book.AddSpell("Wizard", "3rd Level", "Fireball");
            book.AddSpell("Priest", "3rd Level", "Hold Person");
            book.AddSpell("Wizard", "1st Level", "Magic Missile");
            QCOMPARE(book.SaveBook(SaveMode::Unattended), SaveOutcome::Saved);
        }
        m_frame->Action(ID_TOOLS_FINDER)->trigger();
        CSpellFinderDlg* finder = m_frame->SpellFinder();
        QVERIFY(finder);
        auto* results = Ctl<QTreeWidget>(finder, IDC_FINDER_RESULTS);
        QComboBox* caster = Combo(finder, IDC_FINDER_CASTER);
        QComboBox* level = Combo(finder, IDC_FINDER_LEVEL);
        QComboBox* school = Combo(finder, IDC_FINDER_SCHOOL);
        // The folders are called "1st Level" and "3rd Level", the entries just "1" and "3". The
        // two "3rd Level" folders, of Wizard and Priest, share one entry.
        QCOMPARE(Items(finder, IDC_FINDER_LEVEL), QStringList({"All", "1", "3"}));
        // findText() gives -1 for a missing entry, which would clear the choice without failing on
        // this line.
        level->setCurrentIndex(level->findText(QStringLiteral("3")));
        QCOMPARE(Names(results), QStringList({"Fireball", "Hold Person"}));
        caster->setCurrentIndex(caster->findText(QStringLiteral("Priest")));
        QCOMPARE(Names(results), QStringList({"Hold Person"}));
        caster->setCurrentIndex(0);
        level->setCurrentIndex(0);
        school->setCurrentIndex(school->findText(QStringLiteral("Evocation")));
        QCOMPARE(Names(results), QStringList({"Fireball", "Magic Missile"}));
        school->setCurrentIndex(0);
        // Keeps the spells whose components line has an M: "V, S, M" in Fireball and Hold Person,
        // "V, S" in the other two.
        Ctl<QCheckBox>(finder, IDC_FINDER_MATERIAL)->setChecked(true);
        QCOMPARE(Names(results), QStringList({"Fireball", "Hold Person"}));
        Ctl<QCheckBox>(finder, IDC_FINDER_MATERIAL)->setChecked(false);
        QComboBox* book = Combo(finder, IDC_FINDER_BOOK);
        QCOMPARE(Items(finder, IDC_FINDER_BOOK), QStringList({"(every spell)", "Mira"}));
        // Entry 0 stands for no book, so the first book is at 1.
        book->setCurrentIndex(1);
        QCOMPARE(Names(results), QStringList({"Fireball", "Hold Person", "Magic Missile"}));
        Ctl<QLineEdit>(finder, IDC_FINDER_QUERY)->setText(QStringLiteral("hold"));
        QCOMPARE(Names(results), QStringList({"Hold Person"}));

        // Ctrl+M memorizes the chosen spell from that book; the memorized
        // filter then finds it, and only it.
        auto* query = Ctl<QLineEdit>(finder, IDC_FINDER_QUERY);
        query->setText(QStringLiteral("magic"));
        QVERIFY(Enabled(finder, IDC_FINDER_MEMORIZED));
        QVERIFY(Enabled(finder, IDC_FINDER_MEMORIZE));
        finder->activateWindow();
        // Shortcuts in Qt depend on the active window, so the finder must be active before the key
        // is sent.
        QTRY_COMPARE(QApplication::activeWindow(), finder);
        query->setFocus();
        QTest::keyClick(query, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(Text(finder, IDC_FINDER_STATUS),
                 QStringLiteral("Memorized: Wizard / 1st Level / Magic Missile"));
        // The day's file just written is seen by the watcher: the results
        // follow it, and what came of Ctrl+M stays said until the user goes on.
        finder->OnLibraryChanged({{"SpellBook", {"Mira.day"}}});
        QCOMPARE(Text(finder, IDC_FINDER_STATUS),
                 QStringLiteral("Memorized: Wizard / 1st Level / Magic Missile"));
        // The first press took the one slot of level 1, so the second is refused and the status
        // line gives the reason.
        QTest::keyClick(query, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(Text(finder, IDC_FINDER_STATUS),
                 QStringLiteral("all 1 slots of spell level 1 are full"));
        // With "magic" still in the field the list would hold one spell anyway and the filter
        // would prove nothing.
        query->clear();
        Ctl<QCheckBox>(finder, IDC_FINDER_MEMORIZED)->setChecked(true);
        QCOMPARE(Names(results), QStringList({"Magic Missile"}));
        book->setCurrentIndex(0);
        // If the tick stayed, a check box that can no longer be reached would go on narrowing the
        // list; instead all four spells are back.
        QVERIFY(!Ctl<QCheckBox>(finder, IDC_FINDER_MEMORIZED)->isChecked());
        QCOMPARE(results->topLevelItemCount(), 4);
        // The day is a book's: without a book neither its filter nor Ctrl+M.
        QVERIFY(!Enabled(finder, IDC_FINDER_MEMORIZED));
        QVERIFY(!Enabled(finder, IDC_FINDER_MEMORIZE));
        finder->DestroyWindow();
    }

    void keyboardFirst() {
        // The catchers record the messages sent to the main window, so they must be in place
        // before the first key.
        SpellCatcher opened(m_frame, WM_OPEN_SPELL);
        SpellCatcher added(m_frame, WM_ADD_SPELL_TO_BOOK);
        CSpellFinderDlg* finder = CSpellFinderDlg::Open(m_frame);
        QVERIFY(finder && !finder->IsDestroyed());
        finder->activateWindow();
        auto* query = Ctl<QLineEdit>(finder, IDC_FINDER_QUERY);
        auto* results = Ctl<QTreeWidget>(finder, IDC_FINDER_RESULTS);
        QTRY_VERIFY(query->hasFocus());
        QTest::keyClicks(query, QStringLiteral("mis"));
        QCOMPARE(Names(results), QStringList({"Magic Missile", "Shield"}));
        // The first Down only moves the focus into the list, where Magic Missile is already
        // chosen; the second one moves on to Shield.
        QTest::keyClick(query, Qt::Key_Down);
        QVERIFY(results->hasFocus());
        QTest::keyClick(results, Qt::Key_Down);
        QCOMPARE(Text(finder, IDC_FINDER_TITLE), QStringLiteral("1st Level - Shield"));
        QTest::keyClick(results, Qt::Key_Up);
        QCOMPARE(Text(finder, IDC_FINDER_TITLE), QStringLiteral("1st Level - Magic Missile"));
        QTest::keyClick(results, Qt::Key_Return);
        QCOMPARE(opened.refs.size(), std::size_t{1});
        QCOMPARE(opened.refs[0].caster, std::string("Wizard"));
        // The message carries the folder name, not the bare "1" of the level filter.
        QCOMPARE(opened.refs[0].level, std::string("1st Level"));
        QCOMPARE(opened.refs[0].spellName, std::string("Magic Missile"));
        // Enter has left the finder open with the same row chosen, so Ctrl+B sends the same spell.
        QTest::keyClick(results, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(added.refs.size(), std::size_t{1});
        QCOMPARE(added.refs[0].spellName, std::string("Magic Missile"));
        // Up from the first row goes back to the field.
        QTest::keyClick(results, Qt::Key_Up);
        QVERIFY(query->hasFocus());

        // Escape clears the field, then closes.
        QTest::keyClick(query, Qt::Key_Escape);
        QVERIFY(query->text().isEmpty());
        QVERIFY(finder->isVisible());
        QTest::keyClick(query, Qt::Key_Escape);
        // The object can still be asked although its window is gone; Current() no longer gives it
        // out.
        QVERIFY(finder->IsDestroyed());
        QVERIFY(!CSpellFinderDlg::Current());
    }

    // Changes real files under an open finder. The news comes through the event loop, hence the
    // polling checks. The query stays the same all the way, so the list holds just the names with
    // "ward" in them.
    void followsTheLibraryOnDisk() {
        CSpellFinderDlg* finder = CSpellFinderDlg::Open(m_frame);
        QVERIFY(finder);
        auto* query = Ctl<QLineEdit>(finder, IDC_FINDER_QUERY);
        auto* results = Ctl<QTreeWidget>(finder, IDC_FINDER_RESULTS);
        query->setText(QStringLiteral("name:ward"));
        QCOMPARE(results->topLevelItemCount(), 0);

        m_tree->Write("Priest/1st Level/Ward.txt",
                      Spell("Ward", "(Abjuration)(Charm)", "V", "A ward."));
        QTRY_COMPARE(Names(results), QStringList({"Ward"}));
        // The folder appears empty first and gets its file afterwards: a folder made while the
        // finder is open must be followed too.
        m_tree->MakeDir("Priest/5th Level");
        m_tree->Write("Priest/5th Level/Wardstone.txt",
                      Spell("Wardstone", "(Charm)", "V", "A stone."));
        QTRY_COMPARE(Names(results), QStringList({"Ward", "Wardstone"}));
        QTRY_VERIFY(Items(finder, IDC_FINDER_LEVEL).contains(QStringLiteral("5")));
        m_tree->Remove("Priest/1st Level/Ward.txt");
        QTRY_COMPARE(Names(results), QStringList({"Wardstone"}));
        // The four spells of Library() and Wardstone; Ward has come and gone.
        QCOMPARE(finder->Index().Size(), std::size_t{5});

        // A book made beside them comes into the book filter; a caster added
        // to the configuration, with its folder, into the results.
        {
            CSpellBook book(Prompter());
            QVERIFY(book.CreateBookFile("Nuovo"));
        }
        QTRY_COMPARE(Items(finder, IDC_FINDER_BOOK), QStringList({"(every spell)", "Nuovo"}));
        // Written before the configuration, so the spell is already there when Druid is named as a
        // caster.
        m_tree->Write("Druid/1st Level/Wardwood.txt", Spell("Wardwood", "(Plant)", "V", "Bark."));
        m_tree->Write("arvendo.cfg",
                      "[New Caster]\nWizard\nPriest\nDruid\n\n[Wizard]\n>Evocation\n\n"
                      "[Priest]\n>Healing\n\n[Druid]\n>Plant\n");
        QTRY_COMPARE(Names(results), QStringList({"Wardstone", "Wardwood"}));
        QVERIFY(Items(finder, IDC_FINDER_CASTER).contains(QStringLiteral("Druid")));
        finder->DestroyWindow();
    }

    // The same finder pointer is used throughout: the open window changes its texts in place.
    void changesLanguageWhileOpen() {
        m_frame->OnSpellFinder();
        CSpellFinderDlg* finder = m_frame->SpellFinder();
        QVERIFY(finder);
        Ctl<QLineEdit>(finder, IDC_FINDER_QUERY)->setText(QStringLiteral("fireball"));
        m_frame->Action(ID_LANGUAGE_ITALIAN)->trigger();
        QCOMPARE(finder->windowTitle(), QStringLiteral("Trova incantesimo"));
        QCOMPARE(Text(finder, IDC_FINDER_STATUS), QStringLiteral("1 incantesimo trovato"));
        QCOMPARE(Items(finder, IDC_FINDER_CASTER).first(), QStringLiteral("Tutti"));
        QCOMPARE(Ctl<QTreeWidget>(finder, IDC_FINDER_RESULTS)->headerItem()->text(kFinderColLevel),
                 QStringLiteral("Livello"));
        // The query, the results and the spell shown stay as they were.
        QCOMPARE(Text(finder, IDC_FINDER_TITLE), QStringLiteral("3rd Level - Fireball"));
        m_frame->Action(ID_LANGUAGE_ORIGINAL)->trigger();
        QCOMPARE(finder->windowTitle(), QStringLiteral("Spell Finder"));
        finder->DestroyWindow();
    }

  private:
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    // Owned here: init() makes a new one for each test and cleanup() deletes it ahead of the other
    // two members.
    CMainFrame* m_frame = nullptr;
};

UI_TEST_MAIN_ON_SCREEN(SpellFinderTest, 1600, 1200)
#include "SpellFinder_test.moc"
