// SPDX-License-Identifier: GPL-3.0-or-later
// The Encounter window: opened from the menu, rounds rolled and walked from
// the keyboard, hit points by dice, effects that end on their round, a spell
// cast from the library, saving and loading, and the command line's changes
// to the encounter it holds.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "books/BookArchive.h"
#include "books/BookDay.h"
#include "dice/RollLog.h"
#include "dice/RollLogService.h"
#include "encounter/EncounterDay.h"
#include "encounter/EncounterFile.h"
#include "encounter/ui/CastDlg.h"
#include "encounter/ui/EncounterDlg.h"
#include "encounter/ui/EncounterTemplate.h"
#include "platform/Services.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"

namespace {

namespace fs = std::filesystem;

// Builds a library spell text in a fixed line order: title, school, a blank line, then the header
// lines. The duration and casting lines are passed whole, labels included, so a test can supply
// one that cannot be turned into rounds.
std::string Spell(const char* title, const char* duration, const char* casting) {
    return std::string(title) + "\n(Enchantment)\n\nRange: 30 yards\nComponents: V, S\n" +
           duration + "\n" + casting + "\nArea of Effect: one\nSaving Throw: none\n\nText.\n";
}

// Maps paths below the temporary data folder to file contents. Sleep has a duration that grows
// with the caster's level, while Vigil has one that cannot be read and a casting time given in
// rounds, so the two cover both ways through the cast dialog.
TempTree::Files Data() {
    return {
        {"arvendo.cfg", "[New Caster]\nWizard\n\n[Wizard]\n>Enchantment\n"},
        {"Wizard/1/Sleep.txt", Spell("Sleep", "Duration: 1 rd./level", "Casting Time: 3")},
        {"Wizard/1/Vigil.txt", Spell("Vigil", "Duration: until dawn", "Casting Time: 1 round")},
        {"Weapon.cfg", "Long sword\tM\tS\t1d8\t1d12\n"},
    };
}

// Party: Aldo (a long sword, speed 5) and Bria (a spell of 3 segments);
// Goblins: Gob, 10 hit points.
CEncounter Crypt() {
    // Combatants keep the order they are added in until initiative is rolled, so Gob stays the
    // last row in the tests that roll no round.
    CEncounter e;
    e.name = "Crypt";
    // The speed table has to be filled before SyncWeaponSpeeds runs: Aldo is added with a speed of
    // 0 and gets his 5 from here.
    e.weaponSpeeds = {{"Long sword", 5}};
    std::string error;
    e.Add({"Aldo", "Party", 0, 12, 12, "", {ActionKind::Weapon, "Long sword", 0}, std::nullopt},
          error);
    e.Add({"Bria", "Party", 0, 8, 8, "", {ActionKind::Spell, "Sleep", 3}, std::nullopt}, error);
    // Gob has an empty action, which adds nothing to his side's die: a roll of 4 lets him act on
    // 4.
    e.Add({"Gob", "Goblins", 0, 10, 10, "", {}, std::nullopt}, error);
    e.SyncWeaponSpeeds();
    return e;
}

// The combatants as the list shows them: "init name hp", top to bottom,
// the acting ones marked "*".
QStringList Rows(CEncounterDlg* dlg) {
    // Reads what the widget displays rather than the encounter behind it, so the tests check the
    // drawing too. The initiative cell is "-" before a round is rolled, and carries the arrow in
    // its own text for the combatant whose turn it is.
    auto* list = Ctl<QTreeWidget>(dlg, IDC_ENC_LIST);
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Bold type is how the list marks those acting; the star stands for it in the result so
        // that one string comparison covers it.
        const bool acting = item->font(kEncColName).bold();
        rows << item->text(kEncColInitiative) + QLatin1Char(' ') + item->text(kEncColName) +
                    QLatin1Char(' ') + item->text(kEncColHitPoints) +
                    (acting ? QStringLiteral(" *") : QString());
    }
    return rows;
}

// Returns the log from top to bottom. New entries go at the end, which is why tests look at last()
// for the newest one.
QStringList LogLines(CEncounterDlg* dlg) {
    auto* log = Ctl<QListWidget>(dlg, IDC_ENC_LOG);
    QStringList lines;
    for (int i = 0; i < log->count(); ++i) lines << log->item(i)->text();
    return lines;
}

// Makes the named combatant the current row, the one that damage, healing and Cast then work on.
// An unknown name leaves the current row as it was; with duplicate names the last match wins, as
// the loop does not stop.
void Select(CEncounterDlg* dlg, const QString& name) {
    auto* list = Ctl<QTreeWidget>(dlg, IDC_ENC_LIST);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(kEncColName) == name)
            list->setCurrentItem(list->topLevelItem(i));
}

}  // namespace

// Each test runs on its own data folder, services and main frame. Dice come from ScriptRandom and
// message boxes from Expect, both set up before the action that uses them. Modal dialogs are
// driven by a handler given to OnNextModal beforehand, because the call that opens the dialog does
// not return until it closes.
class EncounterTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // The tree comes first because the roll log folder lies below its root.
        m_tree = std::make_unique<TempTree>(Data());
        // Sends the rolls to the temporary folder instead of the user's own state. RunCli points
        // the command line at the same folder.
        SetRollLogFolder(m_tree->root() + "/state");
        m_services = std::make_unique<UiServices>();
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
    }
    void cleanup() {
        // Tears down in reverse order. The main window pointer is cleared before the frame is
        // deleted, so that nothing finds a deleted frame through it.
        SetMainWnd(nullptr);
        delete m_frame;
        UI_TEST_CLEANUP(m_services);
        // Pending rolls must be written while their folder still exists, so this comes before the
        // folder setting is reset and the tree removed.
        FlushRollLog();
        SetRollLogFolder(std::string());
        m_tree.reset();
    }

    // One window from the menu, shown again when asked for again; it opens
    // the encounter it had last.
    void opensFromTheMenuOnceWithTheLastEncounter() {
        std::string error;
        // The file has to exist and be named in the profile before the menu action runs, as that
        // is when the window looks for its last encounter.
        QVERIFY(SaveEncounter(Crypt(), error));
        Profile().WriteProfileString("Encounter", "Last", "Crypt");
        m_frame->Action(ID_TOOLS_ENCOUNTER)->trigger();
        CEncounterDlg* dlg = m_frame->Encounter();
        QVERIFY(dlg);
        m_frame->Action(ID_TOOLS_ENCOUNTER)->trigger();
        // Comparing the pointers shows that the second trigger brought back the same window and
        // did not build another.
        QCOMPARE(m_frame->Encounter(), dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Encounter - Crypt"));
        QCOMPARE(Rows(dlg), QStringList({"- Aldo 12/12", "- Bria 8/8", "- Gob 10/10"}));
        QVERIFY(!Ctl(dlg, IDC_ENC_NEXT)->isEnabled());  // no round yet
        dlg->OnCancel();
        // The frame lets go of the window only once events are processed, so the check retries
        // instead of looking just once. No question is expected, because nothing was changed.
        QTRY_VERIFY(!m_frame->Encounter());
    }

    // Ctrl+N rolls a die a side (Party 2, Goblins 4) and the lowest acts;
    // Space walks on; every roll goes to the log and the roll log.
    void newRoundAndNextFromTheKeyboard() {
        CEncounterDlg* dlg = Open(Crypt());
        // Draws count from zero, so 1 and 3 are a 2 and a 4 on the d10. The sides roll in the
        // order they joined: Party takes the first draw, Goblins the second.
        m_services->ScriptRandom({1, 3});
        dlg->activateWindow();
        // Qt delivers a window's shortcuts only while that window is active, so Ctrl+N would be
        // lost without this wait.
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        Ctl(dlg, IDC_ENC_LIST)->setFocus();
        QTest::keyClick(Ctl(dlg, IDC_ENC_LIST), Qt::Key_N, Qt::ControlModifier);
        // The sums are the side's die plus the action's segments: Gob 4 + 0 = 4, Bria 2 + 3 = 5,
        // Aldo 2 + 5 = 7. The rows are sorted by them, lowest first.
        QCOMPARE(Rows(dlg), QStringList({"\u25B6 4 Gob 10/10 *", "5 Bria 8/8", "7 Aldo 12/12"}));
        QVERIFY(LogLines(dlg).contains("Initiative of Party: 1d10: [2] = 2"));
        QVERIFY(LogLines(dlg).contains("Initiative of Goblins: 1d10: [4] = 4"));
        QTest::keyClick(Ctl(dlg, IDC_ENC_LIST), Qt::Key_Space);
        QCOMPARE(Rows(dlg), QStringList({"4 Gob 10/10", "\u25B6 5 Bria 8/8 *", "7 Aldo 12/12"}));
        // The first of these moves from Bria to Aldo. The second finds nobody after Aldo and ends
        // the round, but does not start another, so the status line below still says round 1.
        QTest::keyClick(Ctl(dlg, IDC_ENC_LIST), Qt::Key_Space);
        QTest::keyClick(Ctl(dlg, IDC_ENC_LIST), Qt::Key_Space);
        QCOMPARE(LogLines(dlg).last(),
                 QStringLiteral("Round 1 is over: New round rolls the next."));
        QCOMPARE(Text(dlg, IDC_ENC_STATUS),
                 QStringLiteral("Round 1 (turn 1, round 1 of the turn)"));
        // The log file may lag behind the rolls; flushing makes it complete before it is read.
        FlushRollLog();
        std::ifstream in(m_tree->root() + "/state/rolls.jsonl");
        int encounter = 0;
        for (std::string line; std::getline(in, line);)
            encounter += line.find("\"source\":\"encounter\"") != std::string::npos;
        // One entry for each side, not for each of the three combatants.
        QCOMPARE(encounter, 2);
        // Rolling a round counts as a change, so closing asks about saving. The answer IDNO drops
        // the change and still lets the window close.
        QVERIFY(dlg->IsModified());
        m_services->prompter().Expect("Save the changes to the encounter \"Crypt\"?", "Encounter",
                                      IDNO);
        dlg->OnCancel();
        VERIFY_BOXES(*m_services);
        QTRY_VERIFY(!m_frame->Encounter());
    }

    // The draws are zero-based, one for each die rolled. An empty error column means that the
    // amount is accepted.
    void damageAndHealing_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("heal");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QString>("hp");
        QTest::addColumn<QString>("error");
        // Draws 2 and 4 are a 3 and a 5, plus 1 makes 9 damage: 10 - 9 = 1.
        QTest::newRow("dice") << "2d6+1" << false << QList<int>{2, 4} << "1/10"
                              << "";
        QTest::newRow("number") << "3" << false << QList<int>{} << "7/10"
                                << "";
        // Four sixes are 24, and 10 - 24 = -14: damage is not stopped at zero.
        QTest::newRow("below zero") << "4d6" << false << QList<int>{5, 5, 5, 5} << "-14/10"
                                    << "";
        // The die shows 8, but Gob already has his maximum of 10. The encounter is still expected
        // to count as modified.
        QTest::newRow("healing stops at the maximum") << "1d8" << true << QList<int>{7} << "10/10"
                                                      << "";
        // The number at the end of the message is the position in the text where reading failed.
        // No die is drawn and the hit points stay as they were.
        QTest::newRow("not dice") << "lots" << false << QList<int>{} << "10/10"
                                  << "lots: a number, a dice term or \"(\" at 1";
    }
    void damageAndHealing() {
        QFETCH(QString, amount);
        QFETCH(bool, heal);
        QFETCH(QList<int>, draws);
        QFETCH(QString, hp);
        QFETCH(QString, error);
        CEncounterDlg* dlg = Open(Crypt());
        m_services->ScriptRandom(std::vector<int>(draws.begin(), draws.end()));
        Select(dlg, QStringLiteral("Gob"));
        Type(dlg, IDC_ENC_AMOUNT, amount.toUtf8().constData());
        Click(dlg, heal ? IDC_ENC_HEAL : IDC_ENC_DAMAGE);
        QCOMPARE(Rows(dlg).last(), QStringLiteral("- Gob ") + hp);
        auto* shown = Ctl<QLabel>(dlg, IDC_ENC_ERROR);
        // isVisibleTo asks whether the label would show within the dialog, whatever the state of
        // the dialog itself on the screen.
        QCOMPARE(shown->isVisibleTo(dlg), !error.isEmpty());
        if (!error.isEmpty()) QCOMPARE(shown->text(), error);
        // A refused amount must leave the encounter unmodified; an accepted one marks it as
        // changed.
        QCOMPARE(dlg->IsModified(), error.isEmpty());
        Close(dlg);
    }

    // An effect of 2 rounds added at round 1 ends as round 3 begins, and
    // the log says so.
    void anEffectEndsOnItsRound() {
        CEncounterDlg* dlg = Open(Crypt());
        // Three rounds for two sides need six draws, and each zero is a 1 on the die. The rolls
        // themselves do not matter here.
        m_services->ScriptRandom(std::vector<int>(6, 0));
        dlg->OnNewRound();
        // The handler must be in place before OnAddEffect opens the dialog. The flag it returns
        // tells afterwards whether a dialog did appear.
        auto done = OnNextModal([](QWidget* w) {
            auto* modal = qobject_cast<CDialog*>(w);
            Type(modal, IDC_EFF_TEXT, "Bless");
            Type(modal, IDC_EFF_ROUNDS, "2");
            Click(modal, IDOK);
        });
        dlg->OnAddEffect();
        QVERIFY(*done);
        auto* effects = Ctl<QTreeWidget>(dlg, IDC_ENC_EFFECTS);
        QCOMPARE(effects->topLevelItemCount(), 1);
        QCOMPARE(effects->topLevelItem(0)->text(kEncColLeft), QStringLiteral("2"));
        // The end is the current round plus the length: 1 + 2 = 3. The rounds left are the end
        // minus the current round, so 2 now and 1 in round 2.
        QCOMPARE(effects->topLevelItem(0)->text(kEncColEnds), QStringLiteral("3"));
        dlg->OnNewRound();
        QCOMPARE(effects->topLevelItem(0)->text(kEncColLeft), QStringLiteral("1"));
        QVERIFY(!LogLines(dlg).contains("Ends now: Bless"));
        // Round 3 leaves 3 - 3 = 0 rounds, so the effect goes from the list as the round begins,
        // not after it.
        dlg->OnNewRound();
        QCOMPARE(effects->topLevelItemCount(), 0);
        QVERIFY(LogLines(dlg).contains("Ends now: Bless"));
        Close(dlg);
    }

    // Cast fills the rounds from the Duration line for the caster's level
    // and the casting time from its line; a line it cannot read waits for
    // the rounds to be typed.
    void castReadsTheSpellsLines() {
        CEncounterDlg* dlg = Open(Crypt());
        Select(dlg, QStringLiteral("Bria"));
        auto done = OnNextModal([](QWidget* w) {
            auto* cast = qobject_cast<CCastDlg*>(w);
            QVERIFY(cast);
            QVERIFY(cast->SelectSpell("Wizard", "1", "Sleep"));
            // The level starts at 1, and "1 rd./level" then gives 1 round. Typing 5 below works
            // the rounds out again without a further click.
            QCOMPARE(Text(cast, IDC_CAST_ROUNDS), QStringLiteral("1"));
            Type(cast, IDC_CAST_LEVEL, "5");
            QCOMPARE(Text(cast, IDC_CAST_ROUNDS), QStringLiteral("5"));
            QCOMPARE(Text(cast, IDC_CAST_SEGMENTS), QStringLiteral("3"));
            Click(cast, IDOK);
        });
        dlg->OnCast();
        QVERIFY(*done);
        // A reference to the encounter the window holds, not a copy: the checks after the second
        // cast see its effect through it.
        const CEncounter& e = dlg->Encounter();
        QCOMPARE(e.effects.size(), std::size_t{1});
        QCOMPARE(e.effects[0].text, std::string("Sleep"));
        QCOMPARE(e.effects[0].length, std::optional<int>(5));
        QCOMPARE(e.Find("Bria")->action, (CombatAction{ActionKind::Spell, "Sleep", 3}));

        // The box belongs to the first OK below, pressed while the rounds are still empty.
        m_services->prompter().Expect(
            "The duration \"Duration: until dawn\" cannot be read: type its length in rounds.",
            "Encounter");
        done = OnNextModal([](QWidget* w) {
            auto* cast = qobject_cast<CCastDlg*>(w);
            QVERIFY(cast && cast->SelectSpell("Wizard", "1", "Vigil"));
            QCOMPARE(Text(cast, IDC_CAST_ROUNDS), QString());
            // One round of casting counts as 10 segments.
            QCOMPARE(Text(cast, IDC_CAST_SEGMENTS), QStringLiteral("10"));
            Click(cast, IDOK);
            // A refused OK leaves the dialog open with its spell chosen, so only the missing
            // rounds need typing before the second OK.
            QVERIFY(cast->isVisible());
            Type(cast, IDC_CAST_ROUNDS, "60");
            Click(cast, IDOK);
        });
        dlg->OnCast();
        QVERIFY(*done);
        VERIFY_BOXES(*m_services);
        QCOMPARE(e.effects.size(), std::size_t{2});
        QCOMPARE(e.effects[1].length, std::optional<int>(60));
        Close(dlg);
    }

    // Bria, named as a book with a day, casts from it: the dialog starts on
    // her day's first ready spell at the day's caster level, and the copy is
    // marked cast in the day. A copy another program cast meanwhile asks
    // first.
    void castFromTheBooksDay() {
        // The book carries the combatant's name, and that match is what makes the dialog offer the
        // day of Bria.
        m_tree->Write("SpellBook/Bria.bk",
                      WriteBookArchive({{"Wizard", "1", CStringArray{"Sleep", "Vigil"}}}));
        std::string error;
        QVERIFY2(ChangeBookDay(
                     "Bria", m_services->prompter(),
                     [](CSpellDay& day) {
                         // The callback reports trouble as text, and an empty string means
                         // success. Memorize runs only if SetCaster had no complaint, so the first
                         // reason is the one returned.
                         std::string why = day.SetCaster("Wizard", 4, 0, "", {3});
                         if (why.empty()) why = day.Memorize("Wizard", "1", "Sleep", 2);
                         return why;
                     },
                     error),
                 error.c_str());
        CEncounterDlg* dlg = Open(Crypt());
        Select(dlg, QStringLiteral("Bria"));
        auto done = OnNextModal([](QWidget* w) {
            auto* tree = Ctl<QTreeWidget>(w, IDC_CAST_TREE);
            QVERIFY(tree->currentItem());
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Sleep (2 copies ready)"));
            // Three steps up from the spell is the day's own top node, which shows that the spell
            // was picked from the day and not from the library.
            QCOMPARE(tree->currentItem()->parent()->parent()->parent()->text(0),
                     QStringLiteral("Spells of the day of Bria"));
            QCOMPARE(Text(w, IDC_CAST_LEVEL), QStringLiteral("4"));
            // The day's caster level of 4 is used at once: 1 round a level makes 4.
            QCOMPARE(Text(w, IDC_CAST_ROUNDS), QStringLiteral("4"));
            Click(w, IDOK);
        });
        dlg->OnCast();
        QVERIFY(*done);
        const CEncounter& e = dlg->Encounter();
        QCOMPARE(e.effects.size(), std::size_t{1});
        QCOMPARE(e.effects[0].length, std::optional<int>(4));
        QCOMPARE(LogLines(dlg).last(), QStringLiteral("Sleep is marked cast in the day of Bria."));
        // Asks for the day again after the cast: of the two copies memorized one is left.
        std::optional<std::vector<ReadyCopy>> ready =
            ReadyCopies("Bria", m_services->prompter(), error);
        QVERIFY(ready && ready->size() == 1);
        QCOMPARE(ready->front().ready, 1);

        // The last copy cast by another program while the dialog is open.
        m_services->prompter().Expect(
            "Sleep could not be marked cast in the day of Bria: no ready copy of \"Sleep\" is "
            "memorized.\nCast it in the encounter all the same?",
            "Encounter", IDNO);
        done = OnNextModal([&](QWidget* w) {
            QCOMPARE(Ctl<QTreeWidget>(w, IDC_CAST_TREE)->currentItem()->text(0),
                     QStringLiteral("Sleep (1 copy ready)"));
            std::string why;
            // Uses up the last copy behind the dialog's back. Its tree still offers one copy, so
            // the loss shows only when OK tries to mark it cast.
            QVERIFY(CastFromDay("Bria", ready->front(), m_services->prompter(), why));
            Click(w, IDOK);
        });
        dlg->OnCast();
        QVERIFY(*done);
        VERIFY_BOXES(*m_services);
        // Still the one effect of the first cast: the declined one added nothing.
        QCOMPARE(e.effects.size(), std::size_t{1});
        Close(dlg);
    }

    // Saved under a new name, the file holds what the window shows; loaded
    // back, it shows it again.
    void savesAndLoads() {
        CEncounterDlg* dlg = Open(Crypt());
        m_services->ScriptRandom({1, 3});
        // Rolls a round so that the file has more to keep than the starting state: the round
        // number, the initiative and the order of the rows.
        dlg->OnNewRound();
        auto done = OnNextModal([](QWidget* w) {
            auto* modal = qobject_cast<CDialog*>(w);
            Type(modal, IDC_FILE_NAME, "Crypt 2");
            Click(modal, IDOK);
        });
        QVERIFY(dlg->OnSave());
        QVERIFY(*done);
        QVERIFY(!dlg->IsModified());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Encounter - Crypt 2"));
        std::string error;
        std::optional<CEncounter> saved = LoadEncounter("Crypt 2", error);
        QVERIFY2(saved, error.c_str());
        QCOMPARE(saved->round, 1);
        // Compares the whole encounter as read from disk with the one in the window, not just its
        // name and round.
        QCOMPARE(*saved, dlg->Encounter());
        const QStringList before = Rows(dlg);

        // A name that is not one file name is refused, and nothing written.
        m_services->prompter().Expect(
            "\"../x\" cannot name an encounter: the name must be one file name, not starting "
            "with a dot.",
            "Encounter");
        done = OnNextModal([](QWidget* w) {
            auto* modal = qobject_cast<CDialog*>(w);
            Type(modal, IDC_FILE_NAME, "../x");
            Click(modal, IDOK);
            QVERIFY(modal->isVisible());
            // The refused name leaves the dialog open, so the handler has to dismiss it; otherwise
            // OnSave would never return.
            modal->reject();
        });
        QVERIFY(!dlg->OnSave());
        QVERIFY(*done);
        VERIFY_BOXES(*m_services);
        QVERIFY(!fs::exists("x.json"));

        // Open stored this file before the round was rolled, and saving as "Crypt 2" left it
        // alone, so Aldo shows "-" again.
        QVERIFY(dlg->LoadNamed("Crypt"));
        QCOMPARE(Rows(dlg).first(), QStringLiteral("- Aldo 12/12"));
        done = OnNextModal([](QWidget* w) {
            auto* list = Ctl<QListWidget>(w, IDC_FILE_LIST);
            // The list holds "Crypt" and "Crypt 2"; row 1 is the second, the one saved with its
            // round.
            QCOMPARE(list->count(), 2);
            list->setCurrentRow(1);
            Click(w, IDOK);
        });
        dlg->OnLoad();
        QVERIFY(*done);
        QCOMPARE(Rows(dlg), before);
        Close(dlg);
    }

    // The command line damages Gob while the window holds Aldo's damage
    // unsaved: the window keeps its change and says the file changed; its
    // save asks, and the merge keeps both.
    void aChangeOfTheCommandLineIsNotLost() {
        CEncounterDlg* dlg = Open(Crypt());
        Select(dlg, QStringLiteral("Aldo"));
        // Aldo goes from 12 to 9 in the window only. The file still has 12 when the command line
        // changes it.
        Type(dlg, IDC_ENC_AMOUNT, "3");
        Click(dlg, IDC_ENC_DAMAGE);
        QVERIFY(dlg->IsModified());
        QVERIFY(RunCli({"encounter", "damage", "Crypt", "Gob", "4"}));
        // The window notices a changed file some time after the write, so the check retries for up
        // to two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            LogLines(dlg).contains(
                "\"Crypt\" was changed by another program: saving offers to merge."),
            2000);
        // Gob stays at 10 although the file now has 6: with unsaved changes the window only
        // reports the other change.
        QCOMPARE(Rows(dlg), QStringList({"- Aldo 9/12", "- Bria 8/8", "- Gob 10/10"}));
        m_services->prompter().Expect(
            "The encounter \"Crypt\" was changed by another program since it was opened.\n"
            "Merge: keep both its changes and yours.\nOverwrite: keep only yours.\n"
            "Cancel: do not save now.",
            "Encounter", IDMERGE);
        // Saving asks for a name first; OK accepts the one already filled in, which leads to the
        // question about merging.
        auto done = OnNextModal([](QWidget* w) { Click(w, IDOK); });
        QVERIFY(dlg->OnSave());
        QVERIFY(*done);
        VERIFY_BOXES(*m_services);
        // The two changes touch different combatants, so both survive: Aldo 12 - 3 = 9 and Gob 10
        // - 4 = 6.
        QCOMPARE(Rows(dlg), QStringList({"- Aldo 9/12", "- Bria 8/8", "- Gob 6/10"}));
        QVERIFY(!dlg->IsModified());
        std::string error;
        const std::optional<CEncounter> file = LoadEncounter("Crypt", error);
        QVERIFY2(file, error.c_str());
        QCOMPARE(*file, dlg->Encounter());
        Close(dlg);
    }

    // Unchanged in the window, the encounter follows its file.
    void anUnchangedEncounterIsReadAgain() {
        CEncounterDlg* dlg = Open(Crypt());
        QVERIFY(RunCli({"encounter", "damage", "Crypt", "Gob", "4"}));
        // With nothing unsaved there is nothing to ask: the window takes the file's 10 - 4 = 6 by
        // itself and stays unmodified.
        QTRY_COMPARE_WITH_TIMEOUT(Rows(dlg).last(), QStringLiteral("- Gob 6/10"), 2000);
        QVERIFY(!dlg->IsModified());
        QCOMPARE(LogLines(dlg).last(),
                 QStringLiteral("Read again: \"Crypt\" was changed by another program."));
        Close(dlg);
    }

  private:
    // Runs the real command line as a separate process on the test's data folder. True means that
    // it ended normally with exit code 0 within ten seconds; its error output goes to the test log
    // if the code is not 0.
    bool RunCli(QStringList args) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Home and state folders lie below the temporary tree, so the process neither reads nor
        // changes those of the user.
        env.insert(QStringLiteral("HOME"), QString::fromStdString(m_tree->root() + "/home"));
        env.insert(QStringLiteral("XDG_STATE_HOME"),
                   QString::fromStdString(m_tree->root() + "/state"));
        cli.setProcessEnvironment(env);
        // The folder is prepended before its option, so the arguments end up as "--data", the
        // folder, and then the command.
        args.prepend(QString::fromStdString(m_tree->root()));
        args.prepend(QStringLiteral("--data"));
        cli.start(QStringLiteral(ARVENDO_CLI), args);
        if (!cli.waitForFinished(10000)) return false;
        if (cli.exitCode() != 0) qWarning() << cli.readAllStandardError();
        return cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }
    // Saves the encounter, shows the window from the frame and loads the encounter by name, so the
    // result does not depend on which one was open last. The window starts unmodified.
    CEncounterDlg* Open(const CEncounter& e) {
        std::string error;
        // QVERIFY returns without a value, which a function returning a pointer cannot do, hence
        // the lambda. A failure is recorded, but Open goes on.
        [&] { QVERIFY(SaveEncounter(e, error)); }();
        m_frame->OnEncounter();
        CEncounterDlg* dlg = m_frame->Encounter();
        [&] { QVERIFY(dlg && dlg->LoadNamed(e.name)); }();
        return dlg;
    }
    // Closes the window and drops its changes. The question is expected only if there is something
    // to save, since an expected box that never comes would be an error too.
    void Close(CEncounterDlg* dlg) {
        if (dlg->IsModified())
            m_services->prompter().Expect(
                "Save the changes to the encounter \"" + dlg->Encounter().name + "\"?", "Encounter",
                IDNO);
        dlg->OnCancel();
        QTRY_VERIFY(!m_frame->Encounter());
    }

    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
};

QTEST_MAIN(EncounterTest)
#include "Encounter_test.moc"
