// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "books/BookArchive.h"
#include "books/BookDay.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "books/ui/SpellsOfDayDlg.h"
#include "books/ui/SpellsOfDayTemplate.h"
#include "dice/RollLog.h"
#include "dice/RollLogEntry.h"
#include "dice/RollLogService.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"

namespace fs = std::filesystem;

namespace {

// Drives the Spells of the Day window through its widgets against a small library written to a
// temporary tree, and compares what the window lists with what SpellBook/Elandra.day holds
// afterwards. Each test gets a fresh tree, main frame and services from init, and cleanup fails it
// if the teardown reports anything. Menus, modal windows and message boxes are answered by
// handlers and expectations that have to be registered before the click or key that brings them
// up. The day files are read by relative path, so the checks depend on the working directory being
// the tree.
std::string Spell(const std::string& title, const std::string& school, const std::string& text) {
    return title + "\n(" + school + ")\n\nRange: 0\nC\nD\nT\nA\nS\n\n" + text + "\n";
}

// Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Elandra's book lists Wizard before Priest, and the tests rely on that order: page 0 and
// casters[0] are the Wizard, page 1 and casters[1] the Priest. Spark names 1d4+1 twice so that the
// roll menu can be checked for offering it only once.
TempTree::Files Library() {
    return {
        {"arvendo.cfg",
         "[New Caster]\nWizard\nPriest\n\n[Wizard]\n>Evocation\n\n[Priest]\n>Healing\n"},
        {"Spells.cfg", ReadAll(SourceDir() + "/data/sample/Spells.cfg")},
        {"Wizard/1st Level/Sleep.txt", Spell("Sleep", "Enchantment/Charm", "They nod off.")},
        {"Wizard/1st Level/Spark.txt",
         Spell("Spark", "Evocation", "A spark deals 1d4+1 points, or 1d4+1 again.")},
        {"Wizard/3rd Level/Bolt.txt", Spell("Bolt", "Evocation", "1d6 per level.")},
        {"Priest/1st Level/Cure.txt", Spell("Cure", "Healing", "Heals 1d8.")},
        {"SpellBook/Elandra.bk", WriteBookArchive({{"Wizard", "1st Level", {"Sleep", "Spark"}},
                                                   {"Wizard", "3rd Level", {"Bolt"}},
                                                   {"Priest", "1st Level", {"Cure"}}})},
        {"SpellBook/Brann.bk", WriteBookArchive({{"Priest", "1st Level", {"Cure"}}})},
    };
}

// A struck-out font marks a cast copy. Adding " ~" to its text lets a single list comparison check
// the order, the names and the cast state together.
QStringList ItemTexts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text() + (list->item(i)->font().strikeOut() ? " ~" : "");
    return out;
}

// The day another program sees.
SpellDayData DayOnDisk() {
    SpellDayData day;
    std::string why;
    // Text that does not parse gives an empty day and the reason is dropped, so it is the caller's
    // check on casters or sets that shows the failure.
    if (!DayFromJson(ReadAll("SpellBook/Elandra.day"), day, why)) return {};
    return day;
}

// Finds an entry by its visible text or by its object name. The tests pass a command id as a
// decimal string for the second case, which keeps them independent of the wording.
void Pick(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text || a->objectName() == text) {
            if (a->menu()) return;
            a->trigger();
            // Triggering an action from code does not close the popup that holds it, so the menu
            // is closed as a separate step.
            menu->close();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no entry %1").arg(text)));
}

}  // namespace

class SpellsOfDayTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // The state folder is set up before the frame exists and dropped only after the frame is
        // gone, so the program has it for its whole run.
        m_state = std::make_unique<TestStateFolder>();
        StartWindowTest(m_services, m_tree, m_frame, Library());
    }
    void cleanup() {
        // The result is kept and checked last, because QVERIFY2 returns from the function when it
        // fails and would skip the reset of the state folder.
        const std::string left = EndWindowTest(m_services, m_tree, m_frame);
        m_state.reset();
        QVERIFY2(left.empty(), left.c_str());
    }

    // Tools > Spells of the Day: a page per caster, the slots of each level.
    void showsAPagePerCasterAndTheSlots() {
        // Menu actions carry their command id in decimal as object name, which is how the entry is
        // found here.
        QAction* entry = m_frame->findChild<QAction*>(QString::number(ID_TOOLS_DAY));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Spells of the Da&y\u2026"));
        entry->trigger();
        CSpellsOfDayDlg* day = Open();
        QCOMPARE(Combo(day, IDC_DAY_BOOK)->currentText(), QStringLiteral("Brann"));
        // The menu entry names no book and the window came up with Brann, so the test switches the
        // same window to Elandra.
        day->ShowBook("Elandra");
        QCOMPARE(day->Pages()->count(), 2);
        QCOMPARE(day->Pages()->tabText(0), QStringLiteral("Wizard"));
        QCOMPARE(day->Pages()->tabText(1), QStringLiteral("Priest"));
        QCOMPARE(Text(day, IDC_DAY_LEVEL), QStringLiteral("1"));
        QCOMPARE(Items(day, IDC_DAY_SLOTS), QStringList{"Level 1: 0 / 1"});
        // The table has the caster: no slots by hand.
        QVERIFY(!Enabled(day, IDC_DAY_HAND_SLOTS));

        // At level 5 the school adds one slot to each level, shown after a plus sign: 4+1, 2+1 and
        // 1+1. Level 2 is listed although the book has no 2nd Level spell, so the rows do not
        // depend on what the book contains.
        Type(day, IDC_DAY_LEVEL, "5");
        Type(day, IDC_DAY_SCHOOL, "Evocation");
        Click(day, IDC_DAY_APPLY);
        QCOMPARE(Items(day, IDC_DAY_SLOTS),
                 (QStringList{"Level 1: 0 / 4+1", "Level 2: 0 / 2+1", "Level 3: 0 / 1+1"}));
        // The level and ability fields belong to the page in front, so the page has to be changed
        // before typing. For the Priest the slots are expected as one sum, 3, without a plus part.
        day->Pages()->setCurrentIndex(1);
        Type(day, IDC_DAY_LEVEL, "1");
        Type(day, IDC_DAY_ABILITY, "14");
        Click(day, IDC_DAY_APPLY);
        QCOMPARE(Items(day, IDC_DAY_SLOTS), QStringList{"Level 1: 0 / 3"});
        QCOMPARE(DayOnDisk().casters.size(), 2u);
        // Applying the Priest's values must leave the Wizard's entry as it was saved before.
        QCOMPARE(DayOnDisk().casters[0].school, std::string("Evocation"));
        // The same window comes to the front again.
        QCOMPARE(CSpellsOfDayDlg::Open(m_frame), day);
        day->OnCancel();
    }

    void memorizeCastForgetAndRestFromTheKeyboard() {
        CSpellsOfDayDlg* day = Open("Elandra");
        Type(day, IDC_DAY_LEVEL, "3");  // 2 1
        Click(day, IDC_DAY_APPLY);
        // Both copies go into 1st Level slots, and each copy becomes a row of its own, so that one
        // can be cast while the other stays ready.
        Memorize(day, "Spark  (1st Level)", "2");
        auto* spells = Ctl<QListWidget>(day, IDC_DAY_SPELLS);
        QCOMPARE(ItemTexts(spells), (QStringList{"Spark  (1st Level)", "Spark  (1st Level)"}));
        // Level 1 is full, and a caster of level 2 has no other slots.
        m_services->prompter().Expect("Every slot of this caster is full.", "Spells of the Day");
        // At level 3 a 2nd Level slot would still be free. Going down to level 2 leaves only the
        // two 1st Level slots, both taken by Spark, so the click on Memorize has to end in the
        // message and not in the selection window.
        Type(day, IDC_DAY_LEVEL, "2");
        Click(day, IDC_DAY_APPLY);
        Click(day, IDC_DAY_MEMORIZE);

        // Enter casts, and offers the description's dice once each.
        m_services->ScriptRandom({2});
        QStringList dice;
        // The handler is registered before the key press that opens the menu. It runs while that
        // key press is handled, so capturing the local list by reference is sound.
        OnNextPopup([&](QMenu* menu) {
            // Separators are recorded as "-" so the comparison also checks where they stand.
            for (QAction* a : menu->actions()) dice << (a->isSeparator() ? "-" : a->text());
            Pick(menu, QStringLiteral("Roll 1d4+1"));
        });
        spells->setFocus();
        spells->setCurrentRow(0);
        QTest::keyClick(spells, Qt::Key_Return);
        QCOMPARE(dice, (QStringList{"Roll 1d4+1", "-", "Do&n't roll"}));
        QCOMPARE(ItemTexts(spells), (QStringList{"Spark  (1st Level) ~", "Spark  (1st Level)"}));
        // The scripted random value 2 counts from zero, so the d4 shows 3, and 3 + 1 gives 4. The
        // logged total below has to be the same 4.
        QCOMPARE(Ctl<QLabel>(day, IDC_DAY_STATUS)->text(), QStringLiteral("1d4+1: [3] + 1 = 4"));
        // Row 0, made current above, now holds a spent copy, so there is nothing to cast.
        QVERIFY(!Enabled(day, IDC_DAY_CAST));
        // The log has to be flushed before its file is read, or the two entries might not be there
        // yet.
        FlushRollLog();
        const std::string log = ReadAll((fs::path(RollLogFolder()) / kRollLogName).string());
        // One cast writes two lines in a fixed order, first the cast itself and then the roll.
        // Each line is cut out and decoded separately, and the optional is checked before it is
        // used.
        const std::optional<RollLogEntry> cast = DecodeRollLogLine(log.substr(0, log.find('\n')));
        QVERIFY(cast);
        QCOMPARE(cast->source, std::string("day"));
        QCOMPARE(cast->text, std::string("cast Spark"));
        const std::string second = log.substr(log.find('\n') + 1);
        const std::optional<RollLogEntry> roll =
            DecodeRollLogLine(second.substr(0, second.find('\n')));
        QVERIFY(roll);
        QCOMPARE(roll->source, std::string("day"));
        QCOMPARE(roll->total, 4LL);
        QVERIFY(DayOnDisk().casters[0].memorized[0].cast);

        // Ctrl+R rests, after asking.
        m_services->prompter().Expect(
            "Rest for the night? Every spell of the day is ready again and every slot back.",
            "Spells of the Day", IDYES);
        // Qt matches a window's shortcuts only while that window is active, and the popup came up
        // in between, so the test waits for the activation before it sends Ctrl+R.
        day->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(day));
        QTest::keyClick(spells, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(ItemTexts(spells), (QStringList{"Spark  (1st Level)", "Spark  (1st Level)"}));
        // Resting clears the cast mark in the file too, while the spell itself stays memorized.
        QVERIFY(!DayOnDisk().casters[0].memorized[0].cast);
        // Delete forgets the copy.
        spells->setCurrentRow(1);
        QTest::keyClick(spells, Qt::Key_Delete);
        QCOMPARE(spells->count(), 1);
        QCOMPARE(DayOnDisk().casters[0].memorized.size(), 1u);
        // Both announced messages, the one about full slots and the question before resting, must
        // have appeared by now.
        VERIFY_BOXES(*m_services);
        day->OnCancel();
    }

    // The command line casts while the window holds the day: both changes
    // are in the file, and in the window.
    void anotherProgramsChangeIsMergedNotLost() {
        CSpellsOfDayDlg* day = Open("Elandra");
        Memorize(day, "Sleep  (1st Level)", "1");
        std::string error;
        // Changes the file directly while the open window still holds Sleep as not yet cast. The
        // window's copy of the day is out of date from here on.
        QVERIFY(ChangeBookDay(
            "Elandra", m_services->prompter(),
            [](CSpellDay& d) { return d.CastSpell("Wizard", "1st Level", "Sleep"); }, error));
        day->Pages()->setCurrentIndex(1);
        // Memorizing Cure makes the window save, and this is the moment at which its older copy
        // could overwrite the cast. The file must then hold the cast of Sleep and the new Cure.
        Memorize(day, "Cure  (1st Level)", "1");
        const SpellDayData disk = DayOnDisk();
        QCOMPARE(disk.casters.size(), 2u);
        QVERIFY(disk.casters[0].memorized[0].cast);
        QCOMPARE(disk.casters[1].memorized.size(), 1u);
        // Going back to the Wizard's page shows whether the window itself took over the change
        // made outside it.
        day->Pages()->setCurrentIndex(0);
        QCOMPARE(ItemTexts(Ctl<QListWidget>(day, IDC_DAY_SPELLS)),
                 QStringList{"Sleep  (1st Level) ~"});
        day->OnCancel();
    }

    void setsAreSavedLoadedAndDeleted() {
        CSpellsOfDayDlg* day = Open("Elandra");
        Memorize(day, "Sleep  (1st Level)", "1");
        // Two handlers are lined up before the one click: the menu entry picked by the first opens
        // the name window that the second fills in.
        OnNextPopup([](QMenu* menu) { Pick(menu, QString::number(ID_DAY_SET_SAVE)); });
        OnNextModal([](QWidget* modal) {
            Type(modal, IDC_SET_NAME, "Dungeon day");
            Click(modal, IDOK);
        });
        Click(day, IDC_DAY_SETS);
        QCOMPARE(DayOnDisk().sets.size(), 1u);
        QCOMPARE(DayOnDisk().sets[0].name, std::string("Dungeon day"));

        Ctl<QListWidget>(day, IDC_DAY_SPELLS)->setCurrentRow(0);
        // The list is emptied first, so that the Sleep found after loading can only have come from
        // the set.
        Click(day, IDC_DAY_FORGET);
        QCOMPARE(Ctl<QListWidget>(day, IDC_DAY_SPELLS)->count(), 0);
        day->LoadSet("Dungeon day");
        QCOMPARE(ItemTexts(Ctl<QListWidget>(day, IDC_DAY_SPELLS)),
                 QStringList{"Sleep  (1st Level)"});
        m_services->prompter().Expect("Delete the set \"Dungeon day\"?", "Spells of the Day",
                                      IDYES);
        day->DeleteSet("Dungeon day");
        QVERIFY(DayOnDisk().sets.empty());
        VERIFY_BOXES(*m_services);
        day->OnCancel();
    }

    void aDamagedDayIsSaidAndKept() {
        // The text is 10 bytes long and stops after the colon, so the parser fails at byte 11, one
        // past the end. The file must be written before the window opens, since opening is what
        // reads it.
        m_tree->Write("SpellBook/Elandra.day", "{\"format\":");
        m_services->prompter().Expect(
            "The day file \"SpellBook/Elandra.day\" cannot be read: not valid JSON (at byte "
            "11).\nThe day starts empty; the file will be kept as "
            "\"SpellBook/Elandra.day.bak\" when the day is saved.",
            "Errore!");
        CSpellsOfDayDlg* day = Open("Elandra");
        VERIFY_BOXES(*m_services);
        // The first save is what moves the damaged file aside, so a change has to be made before
        // the copy can be checked.
        Memorize(day, "Sleep  (1st Level)", "1");
        QCOMPARE(ReadAll("SpellBook/Elandra.day.bak"), std::string("{\"format\":"));
        // Only the Wizard was changed, so only one caster is stored although the book has two.
        QCOMPARE(DayOnDisk().casters.size(), 1u);
        day->OnCancel();
    }

    // The manager's context menu opens the day of its book.
    void theBookManagerOpensTheDayOfItsBook() {
        m_frame->OnBookManager();
        CSpellBookManagerDlg* manager = m_frame->BookManager();
        QComboBox* books = Combo(manager, IDC_BOOK_LIST);
        books->setCurrentIndex(books->findText(QStringLiteral("Elandra")));
        // A combo box sends activated() only when a user chooses an entry, not on setCurrentIndex,
        // so the signal is sent by hand.
        Q_EMIT books->activated(books->currentIndex());
        OnNextPopup([](QMenu* menu) { Pick(menu, QString::number(ID_DAY_OF_BOOK)); });
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(10, 10),
                             manager->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(manager, &ev);
        CSpellsOfDayDlg* day = Open();
        // Without a book the window comes up with Brann, as the first test shows, so Elandra here
        // proves that the manager passed its own book on.
        QCOMPARE(Combo(day, IDC_DAY_BOOK)->currentText(), QStringLiteral("Elandra"));
        day->OnCancel();
        manager->OnCancel();
    }

    // The print question's third answer: the day's spells as cards, or a
    // note when none is memorized.
    void theManagerPrintsTheDaysSpells() {
        m_frame->OnBookManager();
        CSpellBookManagerDlg* manager = m_frame->BookManager();
        QComboBox* books = Combo(manager, IDC_BOOK_LIST);
        books->setCurrentIndex(books->findText(QStringLiteral("Elandra")));
        Q_EMIT books->activated(books->currentIndex());
        const char* question = "Print the book as a document or as cards?";
        // The expectations stand in the order of the boxes: the question, answered with the day's
        // cards, and then the note that nothing is memorized.
        m_services->prompter().Expect(question, "", IDDAYCARDS);
        m_services->prompter().Expect("The day of the spell book Elandra has no memorized spells.",
                                      "");
        Click(manager, IDC_BOOK_PRINT);
        VERIFY_BOXES(*m_services);

        std::string error;
        // Sleep is memorized in the file alone, with no day window open, so the second print has
        // to read the day again.
        QVERIFY(ChangeBookDay(
            "Elandra", m_services->prompter(),
            [](CSpellDay& d) { return d.Memorize("Wizard", "1st Level", "Sleep"); }, error));
        m_services->prompter().Expect(question, "", IDDAYCARDS);
        // The handler shares ownership of the string, so the storage stays valid even if a failed
        // check leaves the test before the handler has run.
        auto seen = std::make_shared<QString>();
        auto closed = OnNextModal([seen](QWidget* dlg) {
            *seen = dlg->windowTitle();
            static_cast<QDialog*>(dlg)->reject();
        });
        Click(manager, IDC_BOOK_PRINT);
        // Checked before the title, so that a window which never opened is told apart from one
        // with a wrong title.
        QVERIFY(*closed);
        QCOMPARE(*seen, QStringLiteral("Print the spell book Elandra as cards"));
        VERIFY_BOXES(*m_services);
        manager->OnCancel();
    }

  private:
    // Without a name this only looks for a window the frame already has, which is how tests check
    // that something else opened it. With a name it opens the window on that book.
    CSpellsOfDayDlg* Open(const std::string& book = {}) {
        CSpellsOfDayDlg* day = book.empty() ? m_frame->findChild<CSpellsOfDayDlg*>()
                                            : CSpellsOfDayDlg::Open(m_frame, book);
        if (!day) QTest::qFail("no Spells of the Day window", __FILE__, __LINE__);
        return day;
    }
    // Memorize... with the spell `row` of the list and `copies`.
    void Memorize(CSpellsOfDayDlg* day, const QString& row, const char* copies) {
        // Capturing by reference works because the click below returns only after the modal window
        // has closed. The row must match exactly, including the two spaces before the level, as in
        // "Spark  (1st Level)".
        OnNextModal([&](QWidget* modal) {
            auto* list = Ctl<QListWidget>(modal, IDC_MEM_SPELLS);
            const QList<QListWidgetItem*> found = list->findItems(row, Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            list->setCurrentItem(found[0]);
            Type(modal, IDC_MEM_COPIES, copies);
            Click(modal, IDOK);
        });
        Click(day, IDC_DAY_MEMORIZE);
    }

    // Declared first and so destroyed last, the same order that cleanup follows.
    std::unique_ptr<TestStateFolder> m_state;
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
};

// Runs the private slots as tests, with init and cleanup around each. The class with Q_OBJECT is
// defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(SpellsOfDayTest)
#include "SpellsOfDay_test.moc"
