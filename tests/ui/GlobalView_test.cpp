// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "app/MainFrame.h"
#include "platform/Resources.h"
#include "routing/SpellMessages.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/GlobalViewTemplate.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/Watchdog.h"
#include "support/ui/SpellCatcher.h"
#include "support/ui/TreeText.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"

namespace {

// The three casters become the top nodes of the tree, in this order. Bard is listed here without
// having a folder, so it gets a node with no children.
const char* const kConfig =
    "[New Caster]\nWizard\nPriest\nBard\n\n"
    "[Wizard]\n>Abjuration\nEvocation\n\n"
    "[Priest]\n>Healing\n\n"
    "[Bard]\n>Song\n";

// A spell text with filler header lines: these tests are about names and places in the tree, so
// only title and school vary.
std::string Spell(const std::string& title, const std::string& school) {
    return title + "\n" + school + "\n\nRange: 0\nC\nD\nT\nA\nS\n\nText.\n";
}

// Each entry stands for one case of the tree: a name with two dots, a folder below a level,
// another extension, a file right in the caster's folder, and an empty folder, written as a path
// that ends in a slash.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", kConfig},
        {"Wizard/1/Shield.txt", Spell("Shield", "(Abjuration)")},
        {"Wizard/1/a.b.txt", Spell("A dot B", "(Evocation)")},
        {"Wizard/1/sub/Deep.txt", Spell("Deep", "(Evocation)")},
        {"Wizard/2/Blur.txt", Spell("Blur", "(Illusion)")},
        {"Wizard/2/notes.doc", "not a spell"},
        {"Wizard/Loose.txt", Spell("Loose", "(Evocation)")},
        {"Wizard/empty/", ""},
        {"Priest/1/Cure.txt", Spell("Cure", "(Necromancy)(Healing)")},
        // Bard has no folder.
    };
}

// Decodes as UTF-8, so it suits plain names only. Names in other encodings are compared as
// std::string, byte for byte.
QString Str(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The tests select nodes in the Global View and watch two messages: WM_SHOW_SPELL goes to the
// Spell View when a leaf is selected, WM_ADD_SPELL_TO_BOOK goes to the main frame when Add is
// pressed. A SpellCatcher on the receiving window records the references sent.
class GlobalViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        StartWindowTest(m_services, m_tree, m_frame, Library());
        // Opening the Spell View also opens its Global View, which is why the latter can be
        // fetched right away.
        m_frame->OnSpellView();
        m_view = m_frame->SpellView();
        QVERIFY(m_view);
        m_global = m_view->GlobalView();
        QVERIFY(m_global);
    }
    void cleanup() { END_WINDOW_TEST(m_services, m_tree, m_frame); }

    void windowAndTree() {
        QCOMPARE(m_global->windowTitle(), QStringLiteral("Global View"));
        const Qt::WindowFlags flags = m_global->windowFlags();
        QVERIFY(flags & Qt::WindowTitleHint);
        // The window has a title bar but neither a close box nor a system menu, which leaves the
        // Close button and Esc as the ways out.
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        // Controls are found by their object name, which is the control's number written as text.
        QCOMPARE(m_global->findChild<QPushButton*>(QString::number(IDC_ADD_SPELL))->text(),
                 QStringLiteral("&Add"));
        QVERIFY(m_global->findChild<QPushButton*>(QString::number(IDC_ADD_SPELL))->isDefault());
        QCOMPARE(m_global->findChild<QPushButton*>(QString::number(IDCANCEL))->text(),
                 QStringLiteral("&Close"));
        // Folders in listing order, files of any extension named before their first dot.
        QCOMPARE(Dump(m_global->Tree()),
                 QStringList({"Wizard", "  1", "    a", "    Shield", "    sub", "      Deep",
                              "  2", "    Blur", "    notes", "  empty", "  Loose", "Priest", "  1",
                              "    Cure", "Bard"}));
    }

    void iconsForEachKind() {
        // Without the pictures LoadIcon gives a null icon and there is nothing to compare.
        if (LoadIcon(153).isNull()) QSKIP("the tree pictures are not built in");
        QTreeWidget* tree = m_global->Tree();
        const QIcon caster = Node(tree, "Wizard")->icon(0);
        const QIcon folder = Node(tree, "Wizard/1")->icon(0);
        const QIcon file = Node(tree, "Wizard/1/Shield")->icon(0);
        // Icons cannot be compared directly, so both sides are drawn at 16 by 16 and compared as
        // images.
        auto image = [](const QIcon& icon, QIcon::Mode mode) {
            return icon.pixmap(16, 16, mode).toImage();
        };
        QCOMPARE(image(caster, QIcon::Normal), LoadIcon(153).pixmap(16, 16).toImage());
        QCOMPARE(image(caster, QIcon::Selected), LoadIcon(156).pixmap(16, 16).toImage());
        QCOMPARE(image(folder, QIcon::Normal), LoadIcon(154).pixmap(16, 16).toImage());
        QCOMPARE(image(folder, QIcon::Selected), LoadIcon(157).pixmap(16, 16).toImage());
        QCOMPARE(image(file, QIcon::Normal), LoadIcon(155).pixmap(16, 16).toImage());
        QCOMPARE(image(file, QIcon::Selected), LoadIcon(158).pixmap(16, 16).toImage());
        // An empty folder is a leaf like a file, yet it must have the folder's picture. The equal
        // cache key shows that both nodes share one icon.
        QCOMPARE(Node(tree, "Wizard/empty")->icon(0).cacheKey(), folder.cacheKey());
    }

    // The expected values are the last three parts of the node's path: name, parent and the node
    // above that. "Wizard/1/sub/Deep" therefore gives "1" as its caster, and a node too near the
    // top has empty strings for the parts it lacks.
    void leavesAndTheirReferences_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("caster");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::newRow("three levels") << "Wizard/1/Shield"
                                      << "Wizard"
                                      << "1"
                                      << "Shield";
        QTest::newRow("a.b.txt") << "Wizard/1/a"
                                 << "Wizard"
                                 << "1"
                                 << "a";
        QTest::newRow("another extension") << "Wizard/2/notes"
                                           << "Wizard"
                                           << "2"
                                           << "notes";
        QTest::newRow("right in the caster folder") << "Wizard/Loose"
                                                    << ""
                                                    << "Wizard"
                                                    << "Loose";
        QTest::newRow("an empty folder") << "Wizard/empty"
                                         << ""
                                         << "Wizard"
                                         << "empty";
        QTest::newRow("two folders below the level") << "Wizard/1/sub/Deep"
                                                     << "1"
                                                     << "sub"
                                                     << "Deep";
        QTest::newRow("a caster without a folder") << "Bard"
                                                   << ""
                                                   << ""
                                                   << "Bard";
    }
    void leavesAndTheirReferences() {
        QFETCH(QString, node);
        QFETCH(QString, caster);
        QFETCH(QString, parent);
        QFETCH(QString, name);
        // The catchers must exist before the selection, because selecting a leaf sends the first
        // message at once.
        SpellCatcher shown(m_view, WM_SHOW_SPELL);
        SpellCatcher added(m_frame, WM_ADD_SPELL_TO_BOOK);
        QTreeWidgetItem* item = Node(m_global->Tree(), node);
        QVERIFY(item);
        m_global->Tree()->setCurrentItem(item);
        QCOMPARE(shown.refs.size(), std::size_t{1});
        QCOMPARE(Str(shown.refs[0].caster), caster);
        QCOMPARE(shown.refs[0].schoolIndex, 0);
        // Showing sends the fixed word "Global" as the level, while Add below sends the name of
        // the parent folder. The other fields are the same in both messages.
        QCOMPARE(Str(shown.refs[0].level), QStringLiteral("Global"));
        QCOMPARE(Str(shown.refs[0].spellName), name);

        m_global->findChild<QPushButton*>(QString::number(IDC_ADD_SPELL))->click();
        QCOMPARE(added.refs.size(), std::size_t{1});
        QCOMPARE(Str(added.refs[0].caster), caster);
        QCOMPARE(added.refs[0].schoolIndex, 0);
        QCOMPARE(Str(added.refs[0].level), parent);
        QCOMPARE(Str(added.refs[0].spellName), name);
    }

    void namesKeepTheirBytes() {
        // A name in the old single-byte code page: shown decoded, sent as it is.
        m_tree->Write(
            "Wizard/1/Fl\xe8"
            "che.txt",
            Spell("Fl\xe8"
                  "che",
                  "(Evocation)"));
        // The tree is filled when the window is created, so it has to be closed and opened again
        // to list the new file.
        m_global->OnCancel();
        m_view->ShowGlobalView();
        // The node is looked up by its decoded text, where the byte E8 has become the letter
        // U+00E8.
        QTreeWidgetItem* item = Node(m_view->GlobalView()->Tree(), "Wizard/1/Fl\u00e8che");
        QVERIFY(item);
        SpellCatcher added(m_frame, WM_ADD_SPELL_TO_BOOK);
        m_view->GlobalView()->Tree()->setCurrentItem(item);
        // The stored name keeps the single byte E8, not its two-byte UTF-8 form, so it still
        // matches the file on disk. The literal is split because the "c" after it would be read as
        // another hex digit.
        QCOMPARE(m_view->m_strSpell, std::string("Fl\xe8"
                                                 "che"));
        QCOMPARE(m_view->windowTitle(), QString::fromUtf8("Spell View - 1 - Fl\u00e8che"));
        m_view->GlobalView()->OnAdd();
        QCOMPARE(added.refs.size(), std::size_t{1});
        QCOMPARE(added.refs[0].spellName, std::string("Fl\xe8"
                                                      "che"));
    }

    void filesPlacedByTheirTextsAmongSiblings() {
        // Listed by file name, "a b" and "a-c" come before "a.b.txt"; its
        // text "a" sorts before them, and the folder keeps its place.
        for (const char* name :
             {"Priest/x/a b.txt", "Priest/x/a-c.txt", "Priest/x/a.b.txt", "Priest/x/a0/Deep.txt",
              "Priest/x/\xc3\x89"
              "clair.txt"})
            m_tree->Write(name, Spell("Any", "(Plant)"));
        // Reopened so that the files just written are listed.
        m_global->OnCancel();
        m_view->ShowGlobalView();
        QStringList tree = Dump(m_view->GlobalView()->Tree());
        // Finds folder "x" by its indented line; the six lines after it are its whole content,
        // with "Deep" one level further in.
        const qsizetype at = tree.indexOf(QStringLiteral("  x"));
        QVERIFY(at > 0);
        QCOMPARE(tree.mid(at + 1, 6),
                 QStringList({"    a", "    a b", "    a-c", "    a0", "      Deep",
                              QString::fromUtf8("    \u00c9clair")}));
        // A UTF-8 name is sent with its exact bytes.
        QTreeWidgetItem* item =
            Node(m_view->GlobalView()->Tree(), QString::fromUtf8("Priest/x/\u00c9clair"));
        QVERIFY(item);
        m_view->GlobalView()->Tree()->setCurrentItem(item);
        // The letter is two bytes in UTF-8, C3 89, and both must arrive unchanged.
        QCOMPARE(m_view->m_strSpell, std::string("\xc3\x89"
                                                 "clair"));
    }

    void nodesWithChildrenAndNoSelectionSendNothing() {
        SpellCatcher shown(m_view, WM_SHOW_SPELL);
        SpellCatcher added(m_frame, WM_ADD_SPELL_TO_BOOK);
        // The first call comes before anything is selected; the loop then tries nodes that have
        // children. Neither may send a message.
        m_global->OnAdd();
        for (const char* node : {"Wizard", "Wizard/1", "Wizard/1/sub"}) {
            m_global->Tree()->setCurrentItem(Node(m_global->Tree(), node));
            m_global->OnAdd();
        }
        QVERIFY(shown.refs.empty());
        QVERIFY(added.refs.empty());
    }

    void selectingALeafShowsTheSpell() {
        m_global->Tree()->setCurrentItem(Node(m_global->Tree(), "Wizard/2/Blur"));
        // The title names the folder "2" that holds the spell, although the level stored below is
        // "Global".
        QCOMPARE(m_view->windowTitle(), QStringLiteral("Spell View - 2 - Blur"));
        QCOMPARE(m_view->m_strCaster, std::string("Wizard"));
        QCOMPARE(m_view->m_strLevel, std::string("Global"));
        QCOMPARE(m_view->Combo(IDC_CASTER).GetLBText(m_view->Combo(IDC_CASTER).GetCurSel()),
                 std::string("Wizard"));
        // An empty folder is sent as a spell; it is not found, so nothing is shown.
        m_global->Tree()->setCurrentItem(Node(m_global->Tree(), "Wizard/empty"));
        // The name of the failed search is replaced by "NIENTE", while the title keeps the spell
        // that was last shown.
        QCOMPARE(m_view->m_strSpell, std::string("NIENTE"));
        QCOMPARE(m_view->windowTitle(), QStringLiteral("Spell View - 2 - Blur"));
    }

    void closingGivesTheCasterListBack_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Esc") << true;
    }
    void closingGivesTheCasterListBack() {
        QFETCH(bool, escape);
        // A guarded pointer of its own: it turns null when the dialog is deleted, even after the
        // view has dropped its pointer.
        QPointer<CGlobalViewDlg> global = m_global;
        // The caster list is locked while the Global View is open. Closing must unlock it, but not
        // the level list.
        QVERIFY(!m_view->GetDlgItem(IDC_CASTER)->isEnabled());
        if (escape)
            QTest::keyClick(m_global->Tree(), Qt::Key_Escape);
        else
            m_global->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
        QVERIFY(!m_view->GlobalView());
        QVERIFY(m_view->GetDlgItem(IDC_CASTER)->isEnabled());
        QVERIFY(!m_view->GetDlgItem(IDC_LEVEL)->isEnabled());
        QVERIFY(m_view->isVisible());
        // Closing clears the view's pointer at once, but the dialog itself is deleted only when
        // events are processed.
        Pump();
        QVERIFY(!global);
    }

    void showingAgainKeepsTheTree() {
        // Remembers the node's address: a tree filled anew would have new items, so the same
        // address afterwards means that the old one was kept.
        QTreeWidgetItem* first = m_global->Tree()->topLevelItem(0);
        // Hidden, not closed with OnCancel, so the dialog lives on and ShowGlobalView only has to
        // show it.
        m_global->hide();
        m_view->ShowGlobalView();
        QCOMPARE(m_view->GlobalView(), m_global.data());
        QVERIFY(m_global->isVisible());
        QCOMPARE(m_global->Tree()->topLevelItem(0), first);
    }

    void largeLibraryFillsQuickly() {
        m_global->OnCancel();
        for (int level = 0; level < 20; ++level)
            for (int n = 0; n < 1000; ++n)
                m_tree->Write("Big/L" + std::to_string(level) + "/S" + std::to_string(n) + ".txt",
                              "");
        // Built directly and filled with "Big" alone, so the folder needs no entry in the
        // configuration. Writing the files stays outside the block that is timed.
        auto* global = new CGlobalViewDlg(0, m_view);
        {
            // Filled in well under a second; a fill that grows with the
            // square of the spells takes far longer for these 20 000.
            const Watchdog watchdog("filling the tree with 20 000 spells",
                                    std::chrono::seconds(10));
            global->FillLibraryTree({"Big"});
        }
        // 20 folders of 1000 files each: the fill must be complete as well as quick.
        QCOMPARE(global->Tree()->topLevelItem(0)->childCount(), 20);
        QCOMPARE(global->Tree()->topLevelItem(0)->child(0)->childCount(), 1000);
        global->OnCancel();
    }

  private:
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
    // Guarded pointers, because these windows can be deleted during a test, and the pointers then
    // become null by themselves.
    QPointer<CSpellViewDlg> m_view;
    QPointer<CGlobalViewDlg> m_global;
};

QTEST_MAIN(GlobalViewTest)
#include "GlobalView_test.moc"
