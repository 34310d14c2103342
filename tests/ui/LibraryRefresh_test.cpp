// SPDX-License-Identifier: GPL-3.0-or-later
// The Spell View and the Global View follow the library and arvendo.cfg on
// disk while they are open, keeping what was chosen when it still exists.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>

#include "app/MainFrame.h"
#include "platform/ChangeWatcher.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/ui/TreeText.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"

namespace {

// Puts one change at a time on disk under the open Spell View or Global View and waits until the
// window's content, written out as one line of text, equals the line a table row expects.
// Changes() holds the changes by name; the _data slots pair a name with an expected line and a
// time limit, and the test slots apply it and compare through ViewState() or TreeState(). init()
// opens the windows anew on the files of Library() for each row, so a row can rely on that
// starting point.
const std::string kConfig =
    "[New Caster]\nWizard\nPriest\n\n"
    "[Wizard]\n>Abjuration\nEvocation\n\n"
    "[Priest]\n>Healing\n";

// Title, school, blank line, six short lines, blank line, description. Spell("Shield",
// "(Abjuration)") thus ends in "Shield text.", the line ViewState() later picks out of the
// description box.
std::string Spell(const std::string& title, const std::string& school) {
    return title + "\n" + school + "\n\nRange: 0\nC\nD\nT\nA\nS\n\n" + title + " text.\n";
}

// Paths read caster/level/spell. Wizard level 1 holds exactly two spells, so taking one away
// leaves a list of one, which the rows with "1 spell found" depend on.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", kConfig},
        {"Wizard/1/Shield.txt", Spell("Shield", "(Abjuration)")},
        {"Wizard/1/Spark.txt", Spell("Spark", "(Evocation)")},
        {"Wizard/2/Blur.txt", Spell("Blur", "(Evocation)")},
        {"Priest/1/Cure.txt", Spell("Cure", "(Necromancy)(Healing)")},
    };
}

// This overload throws when the rename fails, and it replaces an existing target file, which the
// arvendo.cfg case needs.
void Rename(const std::string& from, const std::string& to) { std::filesystem::rename(from, to); }

// What happens on disk in each case; the working directory is the data folder.
const std::map<QString, std::function<void(const TempTree&)>>& Changes() {
    // Built on the first call and shared by the rows, so the entries capture nothing and take the
    // row's own tree as an argument. The keys must equal the "change" column letter for letter,
    // since the tests look them up with at(), which throws on an unknown name.
    static const std::map<QString, std::function<void(const TempTree&)>> changes = {
        {"file added", [](const TempTree& t) { t.Write("Wizard/1/Zap.txt", Spell("Zap", "(E)")); }},
        {"file removed", [](const TempTree& t) { t.Remove("Wizard/1/Spark.txt"); }},
        {"file renamed",
         [](const TempTree&) { Rename("Wizard/1/Spark.txt", "Wizard/1/Flash.txt"); }},
        {"shown file removed", [](const TempTree& t) { t.Remove("Wizard/1/Shield.txt"); }},
        {"level folder added",
         [](const TempTree& t) { t.Write("Wizard/3/Haste.txt", Spell("Haste", "(E)")); }},
        {"folder added below the level",
         [](const TempTree& t) { t.Write("Wizard/1/Rare/Deep.txt", Spell("Deep", "(E)")); }},
        {"shown level folder removed", [](const TempTree& t) { t.Remove("Wizard/1"); }},
        {"level folder renamed", [](const TempTree&) { Rename("Wizard/2", "Wizard/Two"); }},
        {"caster added to arvendo.cfg",
         [](const TempTree& t) {
             // The Druid folder is written first, so it already exists when arvendo.cfg starts to
             // name it.
             t.Write("Druid/1/Thorn.txt", Spell("Thorn", "(E)(Plant)"));
             t.Write("arvendo.cfg",
                     "[New Caster]\nWizard\nPriest\nDruid\n\n"
                     "[Wizard]\n>Abjuration\nEvocation\n\n"
                     "[Priest]\n>Healing\n\n[Druid]\n>Plant\n");
         }},
        {"shown caster removed from arvendo.cfg",
         [](const TempTree& t) {
             // Saved as editors do: a new file renamed over the old one.
             t.Write("arvendo.cfg.new", "[New Caster]\nPriest\n\n[Priest]\n>Healing\n");
             Rename("arvendo.cfg.new", "arvendo.cfg");
         }},
    };
    return changes;
}

// A list as text, the selected entry in brackets.
QString Entries(CDialog* d, int id) {
    // When nothing is chosen no entry gets brackets: "Spark" in an expected row means listed but
    // not selected, "[Spark]" would mean selected. An empty list gives an empty text.
    CComboBox box = d->Combo(id);
    QStringList out;
    for (int i = 0; i < box.GetCount(); ++i) {
        const QString text = QString::fromStdString(box.GetLBText(i));
        out << (i == box.GetCurSel() ? "[" + text + "]" : text);
    }
    return out.join(",");
}

// What the Spell View shows: its four lists, its caption and the first line
// of the description.
QString ViewState(CSpellViewDlg* view) {
    const QString description =
        view->findChild<QPlainTextEdit*>(QString::number(IDC_SPELL_DESCRIPTION))->toPlainText();
    // An empty description still leaves its separator, which is why some expected lines end in " |
    // ".
    return QStringList({Entries(view, IDC_CASTER), Entries(view, IDC_LEVEL),
                        Entries(view, IDC_SCHOOL), Entries(view, IDC_NAME), view->windowTitle(),
                        description.section('\n', 0, 0)})
        .join(" | ");
}

// The tree, one path per node, the selected node in brackets.
QString TreeState(const QTreeWidget* tree) {
    QStringList out;
    // The lambda receives itself as self because it has no name to call itself by, and the written
    // return type is what lets the recursive call compile. A parent comes out before its children,
    // and collapsed folders are walked too.
    auto walk = [&out](auto& self, const QTreeWidgetItem* item, const QString& path) -> void {
        out << (item->isSelected() ? "[" + path + "]" : path);
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i), path + "/" + item->child(i)->text(0));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(walk, tree->topLevelItem(i), tree->topLevelItem(i)->text(0));
    return out.join(" ");
}

void Choose(CDialog* d, int id, const QString& text) {
    QComboBox* box = d->Combo(id).widget();
    // Matches the whole text with its case, so "1" cannot pick an entry that merely contains a 1.
    // A missing entry gives -1, which as an index would clear the choice; the check below stops
    // before that.
    const int i = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

}  // namespace

// How often a polling watcher looks in the rows that force it.
constexpr int kTestPollMs = 50;

// Qt Test runs init() and cleanup() around each data row, and takes the rows of a test from the
// slot of the same name ending in _data.
class LibraryRefreshTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // A row tagged "polled" sees the disk as a watcher on NFS, SMB or
        // FUSE does: by polling (made quick), not by the kernel's notes.
        CChangeWatcher::ForcePolling(
            QByteArray(QTest::currentDataTag()).endsWith("polled") ? kTestPollMs : 0);
        // Comes after the polling choice, so the mode is already in force when the windows open. A
        // test without rows has no data tag; its empty text does not end in "polled" and gives 0.
        StartWindowTest(m_services, m_tree, m_frame, Library());
        m_frame->OnSpellView();
        m_view = m_frame->SpellView();
        QVERIFY(m_view && m_view->GlobalView());
    }
    void cleanup() {
        // Done here so that a polled row that fails does not leave polling on.
        CChangeWatcher::ForcePolling(0);
        END_WINDOW_TEST(m_services, m_tree, m_frame);
    }

    // The Spell View with Wizard, level 1 and Shield chosen, its Global View
    // closed; each change seen by the kernel's notes and by polling.
    void spellViewFollowsTheDisk_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<int>("withinMs");
        // The same in each row built below, because Wizard stays the chosen caster and arvendo.cfg
        // gives its schools.
        const QString schools = "Abjuration,Evocation,[Global]";
        auto row = [&](const char* change, const QString& casters, const QString& levels,
                       const QString& names, const QString& tail, int withinMs = 2000) {
            // Makes two rows from one change, such as "file added" and "file added polled". The
            // suffix goes into the tag alone, where init() looks for it; the change column keeps
            // the plain key for Changes().
            for (const char* how : {"", " polled"})
                QTest::newRow((std::string(change) + how).c_str())
                    << change << QStringList({casters, levels, schools, names, tail}).join(" | ")
                    << withinMs;
        };
        const QString shown = "Spell View - Shield | Shield text.";
        // Held to one second instead of two. For the polled row that is room for twenty looks at
        // 50 ms.
        row("file added", "Priest,[Wizard]", "[1],2,Global", "[Shield],Spark,Zap", shown, 1000);
        row("file removed", "Priest,[Wizard]", "[1],2,Global", "[Shield]", shown);
        // The file's first line still says Spark, yet Flash is expected: the list shows file
        // names, not titles.
        row("file renamed", "Priest,[Wizard]", "[1],2,Global", "Flash,[Shield]", shown);
        // Losing the shown spell selects no neighbour; the caption falls back to the count and the
        // description empties.
        row("shown file removed", "Priest,[Wizard]", "[1],2,Global", "Spark",
            "Spell View - 1 spell found | ");
        row("level folder added", "Priest,[Wizard]", "[1],2,3,Global", "[Shield],Spark", shown);
        // Deep lies in Wizard/1/Rare but is listed with level 1, so the names include those from
        // folders further down.
        row("folder added below the level", "Priest,[Wizard]", "[1],2,Global",
            "Deep,[Shield],Spark", shown);
        // With level 1 gone the choice falls back to Global, which lists the caster's remaining
        // levels: just Blur.
        row("shown level folder removed", "Priest,[Wizard]", "2,[Global]", "Blur",
            "Spell View - 1 spell found | ");
        row("level folder renamed", "Priest,[Wizard]", "[1],Global,Two", "[Shield],Spark", shown);
        // Druid comes first although arvendo.cfg names it last, so this list is sorted.
        row("caster added to arvendo.cfg", "Druid,Priest,[Wizard]", "[1],2,Global",
            "[Shield],Spark", shown);
        // Written out by hand because row() always puts in Wizard's schools. Here no caster is
        // chosen, not even the remaining Priest, so the three lists after it are empty.
        for (const char* how : {"", " polled"})
            QTest::newRow((std::string("shown caster removed from arvendo.cfg") + how).c_str())
                << "shown caster removed from arvendo.cfg"
                << "Priest |  |  |  | Spell View | " << 2000;
    }
    void spellViewFollowsTheDisk() {
        QFETCH(QString, change);
        QFETCH(QString, shows);
        QFETCH(int, withinMs);
        ChooseShield();
        Changes().at(change)(*m_tree);
        QTRY_COMPARE_WITH_TIMEOUT(ViewState(m_view), shows, withinMs);
        VERIFY_BOXES(*m_services);
    }

    // The Global View as the Spell View opens it, Shield selected there.
    void globalViewFollowsTheDisk_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<int>("withinMs");
        // Starts with a space because it is appended to the Wizard part, and TreeState() parts its
        // nodes by single spaces.
        const QString priest = " Priest Priest/1 Priest/1/Cure";
        auto row = [&](const char* change, const QString& wizard, const QString& rest,
                       int withinMs = 2000) {
            QTest::newRow(change) << change << "Wizard " + wizard + priest + rest << withinMs;
        };
        row("file added",
            "Wizard/1 [Wizard/1/Shield] Wizard/1/Spark Wizard/1/Zap Wizard/2 Wizard/2/Blur", "",
            1000);
        row("file removed", "Wizard/1 [Wizard/1/Shield] Wizard/2 Wizard/2/Blur", "");
        row("file renamed", "Wizard/1 Wizard/1/Flash [Wizard/1/Shield] Wizard/2 Wizard/2/Blur", "");
        // No brackets: the selection does not move on to Spark.
        row("shown file removed", "Wizard/1 Wizard/1/Spark Wizard/2 Wizard/2/Blur", "");
        row("level folder added",
            "Wizard/1 [Wizard/1/Shield] Wizard/1/Spark Wizard/2 Wizard/2/Blur Wizard/3 "
            "Wizard/3/Haste",
            "");
        // Unlike the Spell View's list, the tree shows Rare as a folder of its own.
        row("folder added below the level",
            "Wizard/1 Wizard/1/Rare Wizard/1/Rare/Deep [Wizard/1/Shield] Wizard/1/Spark Wizard/2 "
            "Wizard/2/Blur",
            "");
        row("shown level folder removed", "Wizard/2 Wizard/2/Blur", "");
        row("level folder renamed",
            "Wizard/1 [Wizard/1/Shield] Wizard/1/Spark Wizard/Two Wizard/Two/Blur", "");
        // Druid comes after Priest, as in arvendo.cfg, while the Spell View sorts its casters.
        row("caster added to arvendo.cfg",
            "Wizard/1 [Wizard/1/Shield] Wizard/1/Spark Wizard/2 Wizard/2/Blur",
            " Druid Druid/1 Druid/1/Thorn");
        // Not made with row(), which would begin the text with "Wizard ".
        QTest::newRow("shown caster removed from arvendo.cfg")
            << "shown caster removed from arvendo.cfg"
            << "Priest Priest/1 Priest/1/Cure" << 2000;
    }
    void globalViewFollowsTheDisk() {
        QFETCH(QString, change);
        QFETCH(QString, shows);
        QFETCH(int, withinMs);
        QTreeWidget* tree = m_view->GlobalView()->Tree();
        // Expanded before the change, since TreeState() does not record it and the check after the
        // refresh would have nothing to compare with. The tree pointer is also kept across the
        // refresh, so the widget has to be updated in place.
        Node(tree, "Wizard/1")->setExpanded(true);
        tree->setCurrentItem(Node(tree, "Wizard/1/Shield"));
        // A spell picked in the tree has its level in the caption; one picked from the lists, as
        // in ChooseShield(), does not.
        QCOMPARE(m_view->windowTitle(), QStringLiteral("Spell View - 1 - Shield"));
        Changes().at(change)(*m_tree);
        QTRY_COMPARE_WITH_TIMEOUT(TreeState(tree), shows, withinMs);
        // A folder that stays keeps its state.
        if (QTreeWidgetItem* level = Node(tree, "Wizard/1")) QVERIFY(level->isExpanded());
        // The Spell View forgets a spell whose file has gone, and only that.
        const bool gone = !std::filesystem::exists("Wizard/1/Shield.txt") ||
                          change == "shown caster removed from arvendo.cfg";
        // Removing the caster leaves Shield.txt on disk, so the file test alone would miss that
        // case. The caption gets its own wait, as the tree may match first.
        QTRY_COMPARE(m_view->windowTitle(), gone ? QStringLiteral("Spell View")
                                                 : QStringLiteral("Spell View - 1 - Shield"));
        VERIFY_BOXES(*m_services);
    }

    // Shows by counting that a change under Priest does not make the view list Wizard's names
    // again.
    void anotherCastersFolderChangesNothing() {
        ChooseShield();
        QComboBox* names = m_view->Combo(IDC_NAME).widget();
        // Refilling the box removes its old rows, so each new listing leaves a signal here. The
        // spy starts after ChooseShield(), whose own choices refill the box.
        QSignalSpy listed(names->model(), &QAbstractItemModel::rowsRemoved);
        // A watcher of our own sees the change, so the view has had its
        // chance to see it too when this one has.
        bool seen = false;
        CChangeWatcher witness([&seen](const CChangeWatcher::Changes&) { seen = true; });
        witness.Watch({"Priest/1"});
        m_tree->Write("Priest/1/Bless.txt", Spell("Bless", "(E)(Healing)"));
        QTRY_VERIFY_WITH_TIMEOUT(seen, 2000);
        // Then a change of its own: one listing, for that change alone.
        m_tree->Write("Wizard/1/Zap.txt", Spell("Zap", "(E)"));
        QTRY_COMPARE_WITH_TIMEOUT(Entries(m_view, IDC_NAME), QStringLiteral("[Shield],Spark,Zap"),
                                  2000);
        // A listing caused by Bless would make this 2, even though the names shown would be the
        // same.
        QCOMPARE(listed.count(), 1);
        QCOMPARE(m_view->windowTitle(), QStringLiteral("Spell View - Shield"));
    }

  private:
    // Closes the Global View and lets Pump() finish that before choosing. Caster and level come
    // before the name, because they decide which names are listed. The final comparison fixes the
    // state that the expected rows start from.
    void ChooseShield() {
        m_view->GlobalView()->OnCancel();
        Pump();
        Choose(m_view, IDC_CASTER, "Wizard");
        Choose(m_view, IDC_LEVEL, "1");
        Choose(m_view, IDC_NAME, "Shield");
        QCOMPARE(ViewState(m_view),
                 QStringLiteral("Priest,[Wizard] | [1],2,Global | Abjuration,Evocation,[Global] | "
                                "[Shield],Spark | Spell View - Shield | Shield text."));
    }

    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
    CSpellViewDlg* m_view = nullptr;
};

QTEST_MAIN(LibraryRefreshTest)
#include "LibraryRefresh_test.moc"
