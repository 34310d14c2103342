// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "app/MainFrame.h"
#include "dice/ui/DamageDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"

// The command line's seeded rolls and criticals against the Dice Roller
// window itself, seeded alike.

class CliWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this before each data row, so each row starts with its own folder, services
    // and window. The sample goes straight into the root of the tree, and the same root is later
    // passed as --data, so window and command line read one copy.
    void init() {
        m_tree = std::make_unique<TempTree>();
        std::filesystem::copy(SourceDir() + "/data/sample", m_tree->root(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(m_tree->root() + "/home");
        m_services = std::make_unique<UiServices>();
        m_services->prompter().AllowAny();  // the DEBUG Info box
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
        m_frame->OnDiceRoller();
        m_dlg = m_frame->DiceRoller();
        QVERIFY(m_dlg);
    }
    // The main window pointer is cleared before the frame is deleted so that it never points to a
    // dead window. The folder goes last, after the objects that may use it.
    void cleanup() {
        SetMainWnd(nullptr);
        delete m_frame;
        UI_TEST_CLEANUP(m_services);
        m_tree.reset();
    }

    // The radio number must stand for the same die as the sides column, because the window is
    // driven by the first and the command line by the second. The last seed is larger than a
    // signed 32-bit integer can hold.
    void rollsAsTheWindow_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("sides");
        QTest::addColumn<int>("count");
        QTest::addColumn<uint>("seed");
        QTest::newRow("30d20") << 1011 << 20 << 30 << 77u;
        QTest::newRow("12d6") << 1015 << 6 << 12 << 123456u;
        QTest::newRow("5d100") << 1009 << 100 << 5 << 4000000000u;
    }
    void rollsAsTheWindow() {
        QFETCH(int, radio);
        QFETCH(int, sides);
        QFETCH(int, count);
        QFETCH(uint, seed);
        m_dlg->findChild<QRadioButton*>(QString::number(radio))->setChecked(true);
        Type(m_dlg, 1024, std::to_string(count).c_str());
        // The seed is set after the controls are filled and just before the click, so the first
        // die is the first draw of the sequence.
        Random().Seed(seed);
        Click(m_dlg, 4);

        // The dice argument is put together from the row, for example 30 and 20 give "30d20".
        const CliRun run = RunCli({"--json", "roll", "--seed", std::to_string(seed),
                                   std::to_string(count) + "d" + std::to_string(sides)},
                                  m_tree->root() + "/home");
        QCOMPARE(run.exitCode, 0);
        const nlohmann::json doc = nlohmann::json::parse(run.out);
        const nlohmann::json& lines = doc["rolls"][0]["lines"];
        // Both lengths are checked before the loop indexes the lists; a failing QCOMPARE leaves
        // the slot at once.
        QCOMPARE(m_dlg->List(1017).GetCount(), count);
        QCOMPARE(static_cast<int>(lines.size()), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(lines[static_cast<std::size_t>(i)]["line"].get<std::string>(),
                     m_dlg->List(1017).GetText(i));
        QCOMPARE(QString::number(doc["total"].get<long long>()),
                 QString::fromStdString(GetWindowText(Ctl(m_dlg, 1053))));
    }

    void criticalAsTheWindow_data() {
        QTest::addColumn<uint>("seed");
        for (uint seed : {1u, 2u, 3u, 5u, 8u, 13u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    // The dialogs are answered from the inside out: a handler is registered before the click that
    // opens its dialog, because that click does not return until the dialog is closed. The chain
    // starts with the click on 1020 below the handlers. The typed values and the command line
    // options must be kept the same.
    void criticalAsTheWindow() {
        QFETCH(uint, seed);
        std::string damage, location, description;
        // No line chosen: the roll is typed in, then the attack described.
        OnNextModal([&](QWidget* externRoll) {
            Type(externRoll, 1045, "20");
            OnNextModal([&](QWidget* input) {
                Type(input, 1026, "15");
                Type(input, 1028, "0");
                Type(input, 1032, "2");
                Type(input, 1034, "20");
                Combo(input, 1041)->setCurrentIndex(4);  // H
                QComboBox* weapons = Combo(input, 1038);
                // findText gives -1 for a name that is not in the list, which would leave no
                // weapon chosen.
                weapons->setCurrentIndex(weapons->findText(QStringLiteral("Long sword")));
                OnNextModal([&](QWidget* result) {
                    // The texts are copied before the click that closes the dialog. If another
                    // dialog appears, the cast gives null, the texts stay empty and the check on
                    // damage fails.
                    auto* dmg = qobject_cast<CDamageDlg*>(result);
                    if (dmg) {
                        damage = dmg->m_strDamage;
                        location = dmg->m_strLocation;
                        description = dmg->m_strDescription;
                    }
                    Click(result, 1);
                });
                // Seeded as the command line seeds, just before the draws.
                Random().Seed(seed);
                Click(input, 1);
            });
            Click(externRoll, 1);
        });
        Click(m_dlg, 1020);
        QVERIFY(!damage.empty());

        // These options repeat what was typed above: roll 20, then 15, 0, 2 and 20, with H as the
        // fifth entry of the size list, at index 4.
        const CliRun run = RunCli({"--data",         m_tree->root(),
                                   "--json",         "crit",
                                   "--seed",         std::to_string(seed),
                                   "--roll",         "20",
                                   "--thac0",        "15",
                                   "--ac",           "0",
                                   "--bonus-damage", "2",
                                   "--save",         "20",
                                   "--target-size",  "H",
                                   "--weapon",       "Long sword"},
                                  m_tree->root() + "/home");
        QCOMPARE(run.exitCode, 0);
        const nlohmann::json doc = nlohmann::json::parse(run.out);
        // The window keeps the damage as text and the document as a number, so the number is
        // turned into text for the comparison.
        QCOMPARE(std::to_string(doc["hitPoints"].get<long long>()), damage);
        QCOMPARE(doc["location"].get<std::string>(), location);
        QCOMPARE(doc["description"].get<std::string>(), description);
    }

  private:
    std::unique_ptr<TempTree> m_tree;
    std::unique_ptr<UiServices> m_services;
    // The frame is owned here and deleted in cleanup. The dialog pointer is borrowed from the
    // frame, so it must not be used or deleted after that.
    CMainFrame* m_frame = nullptr;
    CDiceRollerDlg* m_dlg = nullptr;
};

QTEST_MAIN(CliWindowTest)
#include "CliWindow_test.moc"
