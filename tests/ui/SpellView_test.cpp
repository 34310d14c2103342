// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "platform/Resources.h"
#include "routing/SpellMessages.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/Watchdog.h"
#include "support/ui/Controls.h"
#include "support/ui/SpellCatcher.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"

namespace {

// Drives the Spell View dialog, alone and beside its Global View, over a small library whose
// schools, levels and odd file names serve particular tests. Tests of the lists start with
// OpenView(), which also closes the Global View, as the lists stay disabled while it is open.
// Choose() then sets a list as a user would, the dialog refills what depends on it, and the test
// compares entries, window title and the dialog's members. A message box must be announced to the
// prompter before the step that raises it.
const char* const kConfig =
    "[New Caster]\nWizard\nPriest\nDruid\n\n"
    "[Wizard]\n>Abjuration\nEvocation\nIllusion/Phantasm\n>Abiurazione\nInvocazione\nIllusione\n\n"
    "[Priest]\n>Healing\nSun/Light\nWeather\n>Guarigione\nSole\nClima\n\n"
    "[Druid]\n>Plant\nWeather\n>Vegetale\nClima\n";

// The six detail lines in the order Spell() writes them. Each value is the whole line, label
// included, and a brace list fills them by position.
struct Fields {
    std::string range = "Range: 0";
    std::string components = "Components: V, S";
    std::string duration = "Duration: 1 round";
    std::string castingTime = "Casting Time: 1";
    std::string area = "Area of Effect: the caster";
    std::string save = "Saving Throw: None";
};

// Writes title, school, the word "Reversibile" on a line of its own if asked for, an empty line,
// the six details, another empty line and the description. No line end is added after the
// description, so a caller gives its own.
std::string Spell(const std::string& title, const std::string& school,
                  const std::string& description = "Text.\n", bool reversible = false,
                  const Fields& f = {}) {
    return title + "\n" + school + "\n" + (reversible ? "Reversibile\n" : "") + "\n" + f.range +
           "\n" + f.components + "\n" + f.duration + "\n" + f.castingTime + "\n" + f.area + "\n" +
           f.save + "\n\n" + description;
}

// Wizard has eight files: five in level 1, two in level 2 and notes.txt beside the levels. Among
// them are a name with a dot, two names that differ by a trailing space, and a Shield in both
// levels. In kConfig a caster's second ">" group names the same schools again in the same order,
// so the "(Illusione)" of Blur counts as the third school, Illusion/Phantasm.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", kConfig},
        {"Wizard/1/Shield.txt",
         Spell("Shield", "(Abjuration)", "A disc of force.\r\nIt stops missiles.\n", false,
               {"Range: 0", "Components: V, S", "Duration: 5 rounds/level", "Casting Time: 1",
                "Area of Effect: the caster", "Saving Throw: None"})},
        {"Wizard/1/Spark.txt", Spell("Spark", "(Evocation)")},
        {"Wizard/1/a.b.txt", Spell("A dot B", "(Evocation)")},
        {"Wizard/1/Glow.txt", Spell("Glow", "(Illusion)")},
        {"Wizard/1/Glow .txt", Spell("Glow spaced", "(Illusion)")},
        {"Wizard/2/Shield.txt", Spell("Shield II", "(Abjuration)", "Stronger.\n", true)},
        {"Wizard/2/Blur.txt", Spell("Blur", "(Illusione)")},
        {"Wizard/notes.txt", "just notes\n"},
        {"Priest/1/Cure.txt", Spell("Cure", "(Necromancy)(Healing)")},
        {"Priest/1/Sunbeam.txt", Spell("Sunbeam", "(Evocation)(Sun)")},
        {"Priest/2/Calm.txt", Spell("Calm", "(Alteration)(Weather)")},
        {"Druid/1/Thorn.txt", Spell("Thorn", "(Alteration)(Plant)")},
    };
}

// Keeps the order of the list, so a comparison checks the sorting too.
QStringList Entries(CDialog* d, int id) {
    QStringList out;
    CComboBox box = d->Combo(id);
    for (int i = 0; i < box.GetCount(); ++i) out << QString::fromStdString(box.GetLBText(i));
    return out;
}

// An empty string stands for no choice.
QString Selected(CDialog* d, int id) {
    CComboBox box = d->Combo(id);
    return box.GetCurSel() < 0 ? QString() : QString::fromStdString(box.GetLBText(box.GetCurSel()));
}

// Picks `text` in a list as the user would; `nth` picks a later one of equal entries.
void Choose(CDialog* d, int id, const QString& text, int nth = 0) {
    CComboBox box = d->Combo(id);
    for (int i = 0; i < box.GetCount(); ++i) {
        // The counter goes down only when the text matches, as && stops before it otherwise. So it
        // counts equal entries and not rows: with nth = 1 the first "Shield" is passed over and
        // the second is taken.
        if (QString::fromStdString(box.GetLBText(i)) == text && nth-- == 0) {
            // Set on the Qt widget, so that its change signal reaches the dialog. Choosing the
            // entry that is already current changes nothing and emits no such signal.
            box.widget()->setCurrentIndex(i);
            return;
        }
    }
    // Returns from this helper only; the calling test is marked as failed but runs on.
    QFAIL(qPrintable("no entry " + text));
}

void Pick(QMenu* menu, int id) {
    // The actions carry their command number as object name. Return then triggers the active
    // action, which is why it is set first.
    QAction* a = menu->findChild<QAction*>(QString::number(id));
    QVERIFY(a);
    menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
}

}  // namespace

// A test with a _data() partner runs once for each row, with init() and cleanup() around every
// run, so rows share no files, profile entries or windows.
class SpellViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { StartWindowTest(m_services, m_tree, m_frame, Library()); }
    void cleanup() { END_WINDOW_TEST(m_services, m_tree, m_frame); }

    // Follows one view through its life: first opening, Global View closed, view minimized and
    // restored, Global View opened again, both closed.
    void opensWithItsListsAndTheGlobalViewBeside() {
        m_frame->Action(ID_TOOLS_SPELL)->trigger();
        CSpellViewDlg* view = m_frame->SpellView();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View"));
        // The icon is compared only where resource 145 can be loaded.
        if (!LoadIcon(145).isNull())
            QCOMPARE(view->windowIcon().pixmap(32).toImage(), LoadIcon(145).pixmap(32).toImage());
        QCOMPARE(Entries(view, IDC_CASTER), QStringList({"Druid", "Priest", "Wizard"}));
        // "NIENTE" and -1 mean that nothing has been chosen yet. The choice "Global" is a
        // different state, with 999 as school number.
        QCOMPARE(view->m_strCaster, std::string("NIENTE"));
        QCOMPARE(view->m_nSchool, -1);
        for (int id :
             {IDC_CASTER_LABEL, IDC_LEVEL_LABEL, IDC_SCHOOL_LABEL, IDC_NAME_LABEL, IDC_CLOSE_VIEW,
              IDC_SEARCH, IDC_GLOBAL_VIEW, IDC_SPELL_DESCRIPTION, IDC_SPELL_REVERSIBLE})
            QVERIFY2(view->GetDlgItem(id), qPrintable(QString::number(id)));
        QCOMPARE(Text(view, IDC_SEARCH), QStringLiteral("S&earch"));
        QVERIFY(!Enabled(view, IDC_SPELL_REVERSIBLE));

        CGlobalViewDlg* global = view->GlobalView();
        QVERIFY(global);
        // The Global View is shown and activated through the event loop, so both are polled.
        QTRY_VERIFY(global->isVisible());
        QCOMPARE(global->parentWidget(), view);
        QTRY_COMPARE(QApplication::activeWindow(), global);
        // One branch for each of the three casters.
        QCOMPARE(global->Tree()->topLevelItemCount(), 3);
        // The lists wait for the Global View to close; then the caster list is back.
        for (int id : {IDC_CASTER, IDC_LEVEL, IDC_SCHOOL, IDC_NAME}) QVERIFY(!Enabled(view, id));
        QCOMPARE(Selected(view, IDC_CASTER), QString());
        global->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
        QVERIFY(!view->GlobalView());
        QVERIFY(Enabled(view, IDC_CASTER));
        // These three depend on a caster and stay disabled until one is chosen.
        for (int id : {IDC_LEVEL, IDC_SCHOOL, IDC_NAME}) QVERIFY(!Enabled(view, id));

        // "&Spell..." again restores the same view.
        view->showMinimized();
        m_frame->Action(ID_TOOLS_SPELL)->trigger();
        // A second command must find the existing view and bring it back, not make another.
        QCOMPARE(m_frame->SpellView(), view);
        QVERIFY(!view->isMinimized());
        QCOMPARE(m_frame->findChildren<CSpellViewDlg*>().size(), 1);

        // The Global View button opens a new one and takes the lists again.
        view->findChild<QPushButton*>(QString::number(IDC_GLOBAL_VIEW))->click();
        QVERIFY(view->GlobalView());
        QVERIFY(!Enabled(view, IDC_CASTER));
        // A QPointer turns null when its object is deleted, so the checks below can tell a window
        // that is merely hidden from one that is gone. Right after the click either will do; after
        // Pump() it must be gone.
        QPointer<CGlobalViewDlg> second = view->GlobalView();
        // Closing the view closes its Global View first; the main window forgets it.
        view->findChild<QPushButton*>(QString::number(IDC_CLOSE_VIEW))->click();
        QVERIFY(!m_frame->SpellView());
        QVERIFY(!second || !second->isVisible());
        Pump();
        QVERIFY(!second);
    }

    // Each row breaks one thing: the file itself, the [New Caster] section, its entries, the ">"
    // that opens a group of schools, or the section of a listed caster.
    void configFailures_data() {
        QTest::addColumn<QString>("config");  // "-": no file
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no file") << "-"
                                 << "Errore Applicazione: file di configurazione non trovato. "
                                    "Impossibile continuare."
                                 << "ERROR!!";
        QTest::newRow("no [New Caster]") << "[Wizard]\n>Abjuration\n"
                                         << "Caratteristiche non trovate!!"
                                         << "INIZIALIZZATION ERROR!";
        QTest::newRow("no casters") << "[New Caster]\n\n[Wizard]\n>Abjuration\n"
                                    << "Non sono stati rilevati identificativi di caster"
                                    << "ERROR Found - Arvendo.cfg";
        QTest::newRow("no school group")
            << "[New Caster]\nWizard\n\n[Wizard]\nAbjuration\n"
            << "Errore nel file di configurazione 'Arvendo.cfg': Non posso identificare i "
               "nominativi delle scuole"
            << "ERROR Found";
        // Bard is listed but has no [Bard] section, which gives the same box as a missing [New
        // Caster].
        QTest::newRow("a caster without its section")
            << "[New Caster]\nWizard\nBard\n\n[Wizard]\n>Abjuration\n"
            << "Caratteristiche non trovate!!"
            << "INIZIALIZZATION ERROR!";
    }
    // A view that cannot load its configuration must not stay behind, neither as the frame's
    // current view nor as a hidden child. The second half shows that the failure is not
    // remembered.
    void configFailures() {
        QFETCH(QString, config);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        // The row needs a mark of its own for a missing file, since an empty string would stand
        // for an empty file.
        if (config == "-")
            m_tree->Remove("arvendo.cfg");
        else
            m_tree->Write("arvendo.cfg", config.toStdString());
        m_services->prompter().Expect(text.toStdString(), caption.toStdString());
        m_frame->Action(ID_TOOLS_SPELL)->trigger();
        QVERIFY(!m_frame->SpellView());
        QCOMPARE(m_services->LastBox().owner, BoxOwner::None);
        // Lets a deferred deletion happen before the frame's children are searched.
        Pump();
        QVERIFY(m_frame->findChildren<CSpellViewDlg*>().isEmpty());
        QVERIFY(m_frame->findChildren<CGlobalViewDlg*>().isEmpty());
        // The next command loads again.
        m_tree->Write("arvendo.cfg", kConfig);
        m_frame->Action(ID_TOOLS_SPELL)->trigger();
        QVERIFY(m_frame->SpellView());
    }

    void casterFillsLevelsAndSchools() {
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Wizard");
        QCOMPARE(view->m_strCaster, std::string("Wizard"));
        // The two folders, the added "Global", and "notes": a file lying directly in the caster's
        // folder is listed here too, without its extension.
        QCOMPARE(Entries(view, IDC_LEVEL), QStringList({"1", "2", "Global", "notes"}));
        QCOMPARE(Selected(view, IDC_LEVEL), QStringLiteral("Global"));
        QCOMPARE(view->m_strLevel, std::string("Global"));
        // The names come from the first ">" group of [Wizard], with "Global" sorted in among them.
        QCOMPARE(Entries(view, IDC_SCHOOL),
                 QStringList({"Abjuration", "Evocation", "Global", "Illusion/Phantasm"}));
        QCOMPARE(Selected(view, IDC_SCHOOL), QStringLiteral("Global"));
        QCOMPARE(view->m_nSchool, 999);
        for (int id : {IDC_LEVEL, IDC_SCHOOL, IDC_NAME, IDC_GLOBAL_VIEW})
            QVERIFY(Enabled(view, id));
        // Five files in level 1, two in level 2, and notes.txt.
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - 8 spell found"));
        QCOMPARE(Selected(view, IDC_NAME), QString());
    }

    void listings_data() {
        QTest::addColumn<QString>("caster");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("school");
        QTest::addColumn<QStringList>("names");
        // Over all schools a name is cut at its first dot, so a.b.txt is listed as "a". The order
        // ignores case: "notes" stands between "Glow " and "Shield".
        QTest::newRow("all levels, all schools")
            << "Wizard"
            << "Global"
            << "Global"
            << QStringList({"a", "Blur", "Glow", "Glow ", "notes", "Shield", "Shield", "Spark"});
        QTest::newRow("one level")
            << "Wizard"
            << "1"
            << "Global" << QStringList({"a", "Glow", "Glow ", "Shield", "Spark"});
        // With a school chosen only the extension is dropped and "a.b" stays whole. dottedNames()
        // shows what follows from the two spellings.
        QTest::newRow("a school: a.b.txt is a.b") << "Wizard"
                                                  << "Global"
                                                  << "Evocation" << QStringList({"a.b", "Spark"});
        // "(Illusion)" in both Glow files is one half of the slashed name; "(Illusione)" in Blur
        // is its counterpart in the second group.
        QTest::newRow("a school by its second naming")
            << "Wizard"
            << "Global"
            << "Illusion/Phantasm" << QStringList({"Blur", "Glow", "Glow "});
        // Level 2 holds Shield, an Abjuration, and Blur, an illusion, so the list is empty and the
        // title counts 0.
        QTest::newRow("no match") << "Wizard"
                                  << "2"
                                  << "Evocation" << QStringList();
        // Cure has "(Necromancy)(Healing)". For a priest the second bracket counts.
        QTest::newRow("a sphere") << "Priest"
                                  << "Global"
                                  << "Healing" << QStringList({"Cure"});
        QTest::newRow("a sphere with a slash") << "Priest"
                                               << "Global"
                                               << "Sun/Light" << QStringList({"Sunbeam"});
    }
    void listings() {
        QFETCH(QString, caster);
        QFETCH(QString, level);
        QFETCH(QString, school);
        QFETCH(QStringList, names);
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, caster);
        // After a caster is chosen level and school already stand on "Global", so only another
        // value has to be picked.
        if (level != "Global") Choose(view, IDC_LEVEL, level);
        if (school != "Global") Choose(view, IDC_SCHOOL, school);
        QCOMPARE(Entries(view, IDC_NAME), names);
        QCOMPARE(view->windowTitle(),
                 QStringLiteral("Spell View - %1 spell found").arg(names.size()));
    }

    // The list shows file names, while the window title takes the first line of the file. The two
    // Shield files show the difference: the second is titled "Shield II".
    void showsTheChosenSpell() {
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Wizard");
        Choose(view, IDC_LEVEL, "1");
        Choose(view, IDC_NAME, "Shield");
        QCOMPARE(view->m_strSpell, std::string("Shield"));
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - Shield"));
        QCOMPARE(Text(view, IDC_SPELL_SCHOOL), QStringLiteral("School :   Abjuration"));
        const QStringList fields = {
            "Range: 0",        "Components: V, S",           "Duration: 5 rounds/level",
            "Casting Time: 1", "Area of Effect: the caster", "Saving Throw: None"};
        // Counts on the six label ids being consecutive and in the order of the lines in the file.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(Text(view, IDC_SPELL_RANGE + i), fields[i]);
            // Text from a spell file must be shown as it is; a label left to guess could take it
            // for markup.
            QVERIFY(view->findChild<QLabel*>(QString::number(IDC_SPELL_RANGE + i))->textFormat() ==
                    Qt::PlainText);
        }
        QVERIFY(!Enabled(view, IDC_SPELL_REVERSIBLE));
        auto* edit = view->findChild<QPlainTextEdit*>(QString::number(IDC_SPELL_DESCRIPTION));
        QVERIFY(edit->isReadOnly());
        // Two lines and the empty block after the last line end. The "\r\n" in the file counts as
        // one break, not two.
        QCOMPARE(edit->document()->blockCount(), 3);
        QCOMPARE(edit->toPlainText(), QStringLiteral("A disc of force.\nIt stops missiles.\n"));

        // A reversible spell lights "Reversible".
        Choose(view, IDC_LEVEL, "2");
        Choose(view, IDC_NAME, "Shield");
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - Shield II"));
        QVERIFY(Enabled(view, IDC_SPELL_REVERSIBLE));
        QCOMPARE(edit->toPlainText(), QStringLiteral("Stronger.\n"));

        // Trailing white space is not part of the name.
        Choose(view, IDC_LEVEL, "1");
        // The space is cut before the file is looked up, so this entry shows Glow.txt, with the
        // title "Glow", and not the file titled "Glow spaced".
        Choose(view, IDC_NAME, "Glow ");
        QCOMPARE(view->m_strSpell, std::string("Glow"));
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - Glow"));
    }

    void schoolShownForEachCaster() {
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Priest");
        Choose(view, IDC_NAME, "Cure");
        QCOMPARE(Text(view, IDC_SPELL_SCHOOL), QStringLiteral("School :   Healing"));
        // Classified by the wizard schools, a priest's spell shows its wizard school.
        view->OnSysCommand(21);
        Choose(view, IDC_NAME, "Cure");
        QCOMPARE(Text(view, IDC_SPELL_SCHOOL), QStringLiteral("School :   Necromancy"));
    }

    // Picks the second "Shield", yet gets the one of level 1. Under "Global" the list holds bare
    // names, and the lookup stops at the first level that has the file. The title then names that
    // level, and m_strFoundLevel keeps it for adding the spell to a book.
    void globalLevelFindsTheFirstOfEqualNames() {
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Wizard");
        QCOMPARE(Entries(view, IDC_NAME).count("Shield"), 2);
        Choose(view, IDC_NAME, "Shield", 1);
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - 1 - Shield"));
        QCOMPARE(view->m_strFoundLevel, std::string("1"));
    }

    void dottedNames() {
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Wizard");
        // Listed as "a" over all schools: with level Global no file is found.
        Choose(view, IDC_NAME, "a");
        QCOMPARE(view->m_strSpell, std::string("NIENTE"));
        QCOMPARE(view->Combo(IDC_NAME).GetCount(), 0);
        // With a level, the path is built and does not exist.
        Choose(view, IDC_LEVEL, "1");
        // The path is put together from caster, level and list entry: "a" gives a.txt, while the
        // file on disk is a.b.txt.
        m_services->prompter().Expect("Unable to open the file:\nWizard/1/a.txt", "");
        Choose(view, IDC_NAME, "a");
        // Listed as "a.b" for a school, it is found and shown.
        Choose(view, IDC_SCHOOL, "Evocation");
        Choose(view, IDC_NAME, "a.b");
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - A dot B"));
    }

    void unopenableFileStopsTheListing() {
        namespace fs = std::filesystem;
        // A link to nothing: the folder lists it, but it cannot be opened. The relative path works
        // because the test runs inside the temporary tree.
        fs::create_symlink("nowhere.txt", "Wizard/1/Ghost.txt");
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Wizard");
        const QString before = view->windowTitle();
        // The eight files and the link, which is counted like any other name since no file is
        // opened for this list.
        QCOMPARE(before, QStringLiteral("Spell View - 9 spell found"));
        m_services->prompter().Expect("Unable to open the file:\nWizard/1/Ghost.txt", "");
        // To sort out a school the files must be read. The listing gets as far as Ghost and stops
        // there, so Spark, which is an Evocation too, is not reached.
        Choose(view, IDC_SCHOOL, "Evocation");
        QCOMPARE(m_services->prompter().shown().size(), std::size_t{1});
        // Only what came before it; the title is left as it was.
        QCOMPARE(Entries(view, IDC_NAME), QStringList({"a.b"}));
        QCOMPARE(view->windowTitle(), before);
        // The early stop must not leave a wait cursor on the application.
        QVERIFY(!QApplication::overrideCursor());
    }

    void casterChoiceFillsTheListOnce() {
        // Choosing a caster lists every school, which opens no file: a file of
        // the new caster that cannot be opened shows no box, even when a
        // school of the previous caster was chosen.
        std::filesystem::create_symlink("nowhere.txt", "Priest/1/Ghost.txt");
        CSpellViewDlg* view = OpenView();
        // The lists are given by number here: 1055 holds the casters, 1060 the schools and 1061
        // the names.
        Choose(view, 1055, "Wizard");
        Choose(view, 1060, "Evocation");
        QCOMPARE(Entries(view, 1061), QStringList({"a.b", "Spark"}));
        Choose(view, 1055, "Priest");
        // Had "Evocation" still applied while Priest was being set, the files would have been read
        // and the link would have raised a box.
        QCOMPARE(m_services->prompter().shown().size(), std::size_t{0});
        // Three spells and the link, taken from the folders without opening them.
        QCOMPARE(Entries(view, 1061), QStringList({"Calm", "Cure", "Ghost", "Sunbeam"}));
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - 4 spell found"));
        QCOMPARE(Selected(view, 1060), QStringLiteral("Global"));
    }

    void schoolNotInTheCastersRow() {
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Priest");
        // The switch changes behind the list's back: "Healing" is no wizard school.
        m_services->profile().WriteProfileInt("Options", "Priest", 1);
        m_services->prompter().Expect("ERRORE: assegnamento non in relazione con il Data Base.",
                                      "MESSAGGIO DI ERRORE");
        Choose(view, IDC_SCHOOL, "Healing");
        // The box belongs to the Spell View, whose window is named after its template, 102.
        QCOMPARE(m_services->LastBox().ownerName, std::string("102"));
        // An unknown school falls back to "Global", so all three priest spells are listed.
        QCOMPARE(view->m_nSchool, 999);
        QCOMPARE(Entries(view, IDC_NAME), QStringList({"Calm", "Cure", "Sunbeam"}));
    }

    void togglesWriteTheProfileAndRefillSchools() {
        CSpellViewDlg* view = OpenView();
        MemoryProfile& profile = m_services->profile();
        // No caster chosen: only the entry is written.
        view->OnSysCommand(21);
        QCOMPARE(profile.GetProfileInt("Options", "Priest", 0), 1);
        QCOMPARE(view->Combo(IDC_SCHOOL).GetCount(), 0);
        view->OnSysCommand(21);
        QCOMPARE(profile.GetProfileInt("Options", "Priest", 0), 0);

        Choose(view, IDC_CASTER, "Priest");
        Choose(view, IDC_SCHOOL, "Healing");
        // The number is the place in the configuration, counted from 0. In the list itself Healing
        // stands second, after "Global".
        QCOMPARE(view->m_nSchool, 0);
        // The numbers mean other schools once the row changes, so the choice goes back to "Global"
        // along with the new list.
        view->OnSysCommand(21);
        QCOMPARE(profile.GetProfileInt("Options", "Priest", 0), 1);
        QCOMPARE(Entries(view, IDC_SCHOOL),
                 QStringList({"Abjuration", "Evocation", "Global", "Illusion/Phantasm"}));
        QCOMPARE(Selected(view, IDC_SCHOOL), QStringLiteral("Global"));
        QCOMPARE(view->m_nSchool, 999);
        Choose(view, IDC_SCHOOL, "Evocation");
        // Sunbeam is "(Evocation)(Sun)", found by its first bracket now that wizard schools apply.
        QCOMPARE(Entries(view, IDC_NAME), QStringList({"Sunbeam"}));
        view->OnSysCommand(21);
        QCOMPARE(Entries(view, IDC_SCHOOL),
                 QStringList({"Global", "Healing", "Sun/Light", "Weather"}));

        // Another caster's toggle still refills the chosen caster's list.
        Choose(view, IDC_SCHOOL, "Weather");
        // This is Druid's switch, while Priest is the chosen caster. The list is refilled all the
        // same and the choice of "Weather" is lost.
        view->OnSysCommand(22);
        QCOMPARE(profile.GetProfileInt("Options", "Druid", 0), 1);
        QCOMPARE(Selected(view, IDC_SCHOOL), QStringLiteral("Global"));
        QCOMPARE(view->m_nSchool, 999);

        // Wizard keeps its own schools.
        m_services->prompter().Expect("Wizard don't appair in this selections!", "SYSTEM ERROR");
        view->OnSysCommand(20);
        QCOMPARE(profile.GetProfileInt("Options", "Wizard", 0), 0);
    }

    void contextMenuItems() {
        // Set before the view opens, so Druid's item comes up checked.
        m_services->profile().WriteProfileInt("Options", "Druid", 1);
        CSpellViewDlg* view = OpenView();
        QStringList items;
        // The menu runs inside the OnContextMenu() call, so its handler must be arranged
        // beforehand. It has to close the menu, or the call would not return.
        OnNextPopup([&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) {
                    items << "-";
                    continue;
                }
                // One line for each item: command number, text, then marks for checked and
                // disabled.
                items << QStringLiteral("%1 %2%3%4")
                             .arg(a->objectName(), a->text(), a->isChecked() ? " [x]" : "",
                                  a->isEnabled() ? "" : " (grey)");
            }
            menu->close();
        });
        QVERIFY(view->OnContextMenu(view, view->mapToGlobal(QPoint(20, 20))));
        // Wizard, first in [New Caster], has no item. "Add this to current book" is enabled
        // although no spell is chosen; addToBook() shows that the command then sends nothing.
        QCOMPARE(items,
                 QStringList({"21 Priest school as Wizard school",
                              "22 Druid school as Wizard school [x]", "-", "1064 Search Spell...",
                              "1065 View all spell...", "3 Add this to current book",
                              "2 Make a spellbook... (grey)", "1 Edit a spell... (grey)"}));

        // The chosen command is carried out; the view's own event opens it too.
        OnNextPopup([](QMenu* menu) { Pick(menu, 21); });
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(30, 30),
                             view->mapToGlobal(QPoint(30, 30)));
        QApplication::sendEvent(view, &ev);
        QVERIFY(ev.isAccepted());
        QCOMPARE(m_services->profile().GetProfileInt("Options", "Priest", 0), 1);

        // The item shares its number with the Global View button, so one command serves both.
        OnNextPopup([](QMenu* menu) { Pick(menu, IDC_GLOBAL_VIEW); });
        view->OnContextMenu(view, view->mapToGlobal(QPoint(20, 20)));
        QVERIFY(view->GlobalView());
    }

    void contextMenuOnlyInsideTheClientArea() {
        CSpellViewDlg* view = OpenView();
        bool popped = false;
        // No menu is expected, so the watcher would stay and catch a later one. It is kept in a
        // QPointer in order to be deleted at the end, and may have gone by itself before that.
        QPointer<QTimer> watcher = OnNextPopup([&](QMenu* menu) {
            popped = true;
            menu->close();
        });
        // One point lies above and left of the window, the next just past its right edge.
        QVERIFY(!view->OnContextMenu(view, view->mapToGlobal(QPoint(-5, -5))));
        QVERIFY(!view->OnContextMenu(view, view->mapToGlobal(QPoint(view->width() + 2, 10))));
        // The menu runs inside the call: had one opened, the watcher would
        // have seen it before the call returned.
        QVERIFY(!popped);
        delete watcher.data();
    }

    // Item numbers follow the order in [New Caster], so with Priest first they are Priest 20 and
    // Wizard 21. Wizard is left out of the menu only when it stands first; here it gets an item,
    // and choosing it is refused.
    void casterListWithoutWizardFirst() {
        m_tree->Write(
            "arvendo.cfg",
            "[New Caster]\nPriest\nWizard\n\n[Priest]\n>Healing\n\n[Wizard]\n>Abjuration\n");
        // The view reads the configuration when it opens, so the file had to be replaced before
        // this.
        CSpellViewDlg* view = OpenView();
        QStringList ids;
        OnNextPopup([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (a->isCheckable()) ids << a->objectName() + " " + a->text();
            Pick(menu, 21);
        });
        m_services->prompter().Expect("Wizard don't appair in this selections!", "SYSTEM ERROR");
        view->OnContextMenu(view, view->mapToGlobal(QPoint(20, 20)));
        QCOMPARE(ids, QStringList({"20 Priest school as Wizard school",
                                   "21 Wizard school as Wizard school"}));
    }

    // The request names a caster, a level and a spell. The caster need not be known: a folder of
    // that name is enough to show the spell, with the caster list left without a choice.
    void showSpellRequest_data() {
        QTest::addColumn<QString>("caster");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("selectedCaster");
        QTest::addColumn<QString>("title");
        QTest::newRow("known caster") << "Wizard"
                                      << "Global"
                                      << "Blur"
                                      << "Wizard"
                                      << "Spell View - 2 - Blur";
        QTest::newRow("caster matched ignoring case") << "priest"
                                                      << "2"
                                                      << "Calm"
                                                      << "Priest"
                                                      << "Spell View - Calm";
        QTest::newRow("caster not in the list") << "Mage"
                                                << "Global"
                                                << "Zap"
                                                << ""
                                                << "Spell View - 1 - Zap";
        // Loose.txt lies beside the levels, so the level found is empty and the title keeps two
        // spaces between its dashes.
        QTest::newRow("a spell right in the caster folder") << "Mage"
                                                            << "Global"
                                                            << "Loose"
                                                            << ""
                                                            << "Spell View -  - Loose";
    }
    void showSpellRequest() {
        QFETCH(QString, caster);
        QFETCH(QString, level);
        QFETCH(QString, name);
        QFETCH(QString, selectedCaster);
        QFETCH(QString, title);
        // Mage is not in the configuration; only its folder exists.
        m_tree->Write("Mage/1/Zap.txt", Spell("Zap", "(Evocation)"));
        m_tree->Write("Mage/Loose.txt", Spell("Loose", "(Evocation)"));
        CSpellViewDlg* view = OpenView();
        // Gives the level list some content, which the request must leave alone.
        Choose(view, IDC_CASTER, "Druid");
        const QStringList levels = Entries(view, IDC_LEVEL);
        SpellRef ref{caster.toStdString(), 0, level.toStdString(), name.toStdString()};
        // The reference is a local object passed by address, and the results are compared right
        // after: the message is handled within the call.
        QVERIFY(SendSpellMessage(view, WM_SHOW_SPELL, &ref));
        QCOMPARE(Selected(view, IDC_CASTER), selectedCaster);
        // The request does not list a whole level, it puts just the one spell into the list.
        QCOMPARE(Entries(view, IDC_NAME), QStringList({name}));
        QCOMPARE(Selected(view, IDC_NAME), name);
        QCOMPARE(view->windowTitle(), title);
        QCOMPARE(view->m_nSchool, 0);
        QCOMPARE(view->m_strLevel, level.toStdString());
        // The level and school lists stay as they were.
        QCOMPARE(Entries(view, IDC_LEVEL), levels);
    }

    // The main window opens the view itself and hands the spell on. The Global View stays open
    // here, and the spell is shown in spite of it.
    void openSpellThroughTheMainWindow() {
        SpellRef ref{"Wizard", 0, "Global", "Spark"};
        QVERIFY(SendSpellMessage(m_frame, WM_OPEN_SPELL, &ref));
        CSpellViewDlg* view = m_frame->SpellView();
        QVERIFY(view);
        QVERIFY(view->GlobalView());
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - 1 - Spark"));
    }

    void addToBook_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sentLevel");
        QTest::newRow("a level") << "2"
                                 << "Shield"
                                 << "2";
        // The level sent is the one the lookup stopped at, 1, and not the word "Global". Compare
        // globalLevelFindsTheFirstOfEqualNames().
        QTest::newRow("Global: where it was found") << "Global"
                                                    << "Shield"
                                                    << "1";
        // The file lies directly in the caster's folder, so there is no level to send.
        QTest::newRow("Global, found in no level") << "Global"
                                                   << "Loose"
                                                   << "";
    }
    void addToBook() {
        QFETCH(QString, level);
        QFETCH(QString, name);
        QFETCH(QString, sentLevel);
        m_tree->Write("Wizard/Loose.txt", Spell("Loose", "(Evocation)"));
        CSpellViewDlg* view = OpenView();
        // Stands at the main window, where the view sends its message, and must be there before
        // the first command.
        SpellCatcher catcher(m_frame, WM_ADD_SPELL_TO_BOOK);
        // Nothing chosen yet: nothing is sent.
        view->OnSysCommand(3);
        Choose(view, IDC_CASTER, "Wizard");
        // A caster alone is not enough; a spell must be chosen too.
        view->OnSysCommand(3);
        QVERIFY(catcher.refs.empty());
        if (level != "Global") Choose(view, IDC_LEVEL, level);
        Choose(view, IDC_NAME, name);
        view->OnSysCommand(3);
        QCOMPARE(catcher.refs.size(), std::size_t{1});
        QCOMPARE(catcher.refs[0].caster, std::string("Wizard"));
        QCOMPARE(catcher.refs[0].level, sentLevel.toStdString());
        QCOMPARE(catcher.refs[0].spellName, name.toStdString());
    }

    void searchButtonAndMenuItemOpenTheSearch() {
        CSpellViewDlg* view = OpenView();
        auto* search = view->findChild<QPushButton*>(QString::number(IDC_SEARCH));
        QVERIFY(search->isVisible() && search->isEnabled());
        // Goes through the button first and the menu command second. The caption is new in each
        // round, so the first round's text cannot satisfy the second.
        for (int way = 0; way < 2; ++way) {
            QString caption;
            // The search is modal: click() and OnSysCommand() return only after it closes. So the
            // handler is set up first and ends the dialog with Escape.
            auto done = OnNextModal([&caption](QWidget* w) {
                caption = w->windowTitle();
                QTest::keyClick(w, Qt::Key_Escape);
            });
            if (way == 0)
                search->click();
            else
                view->OnSysCommand(IDC_SEARCH);
            QVERIFY(*done);
            QCOMPARE(caption, QStringLiteral("Spell search"));
        }
        QVERIFY(view->isVisible());
    }

    // Four shapes of 5 MB: many short lines, one endless line, bytes without any structure, and a
    // title that never ends.
    void hugeAndBinaryFilesStayUsable_data() {
        QTest::addColumn<QByteArray>("content");
        QByteArray text = Spell("Huge", "(Evocation)").c_str();
        const QByteArray line(79, 'x');
        while (text.size() < 5 * 1024 * 1024) text += line + "\r\n";
        QTest::newRow("5 MB of lines") << text;
        // The empty lines take the place of the six detail lines, so the long line falls into the
        // description.
        QByteArray oneLine = "Long\n(Evocation)\n\n" + QByteArray(10, '\n');
        oneLine += QByteArray(5 * 1024 * 1024, 'y');
        QTest::newRow("one line of 5 MB") << oneLine;
        QByteArray binary(5 * 1024 * 1024, '\0');
        // A fixed start value gives the same bytes on every run, so a failure can be repeated.
        // Bits 16 to 23 are taken, as the lowest bits of such a generator repeat after a few
        // steps.
        quint32 x = 12345;
        for (char& c : binary) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>((x >> 16) & 0xff);
        }
        QTest::newRow("5 MB of random bytes") << binary;
        QTest::newRow("5 MB title") << QByteArray(5 * 1024 * 1024, 'T');
    }
    void hugeAndBinaryFilesStayUsable() {
        QFETCH(QByteArray, content);
        // toStdString() goes by the length and not by a closing zero, so the zero bytes in the
        // random row reach the file.
        m_tree->Write("Wizard/1/Huge.txt", content.toStdString());
        CSpellViewDlg* view = OpenView();
        Choose(view, IDC_CASTER, "Wizard");
        Choose(view, IDC_LEVEL, "1");
        // Shown, painted and scrolled to its end in well under a second; a
        // paragraph of megabytes wrapped as a whole takes minutes.
        const Watchdog watchdog("showing a spell file of 5 MB", std::chrono::seconds(10));
        Choose(view, IDC_NAME, "Huge");
        QCoreApplication::processEvents();
        // Forces a full paint; without it the text might be laid out but never drawn.
        view->grab();
        // The title line can be megabytes long, so what goes into the window title and the labels
        // must be cut.
        QVERIFY(view->windowTitle().size() < 600);
        for (int id = IDC_SPELL_SCHOOL; id <= IDC_SPELL_SAVING_THROW; ++id)
            QVERIFY(Text(view, id).size() <= 600);
        auto* edit = view->findChild<QPlainTextEdit*>(QString::number(IDC_SPELL_DESCRIPTION));
        edit->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
    }

    // The same class with another template: made with 1 it has no lists, search, Global View or
    // context menu, and waits for a spell to be sent to it.
    void singleSpellLayout() {
        // The frame is its parent, so the pointer needs no owner here; OnCancel() closes it at the
        // end.
        auto* view = new CSpellViewDlg(1, m_frame);
        QVERIFY(!view->IsDestroyed());
        QCOMPARE(view->objectName(), QStringLiteral("162"));
        QVERIFY(!view->GetDlgItem(IDC_CASTER));
        QVERIFY(!view->GetDlgItem(IDC_SEARCH));
        QVERIFY(view->GetDlgItem(IDC_CLOSE_VIEW));
        QVERIFY(!view->GlobalView());
        QVERIFY(!view->OnContextMenu(view, view->mapToGlobal(QPoint(20, 20))));
        SpellRef ref{"Wizard", 0, "2", "Blur"};
        SendSpellMessage(view, WM_SHOW_SPELL, &ref);
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - Blur"));
        view->OnCancel();
    }

    void closingTheMainWindowClosesBoth() {
        m_frame->Action(ID_TOOLS_SPELL)->trigger();
        // Both are watched through QPointers, which must turn null: hiding the windows would not
        // do.
        QPointer<CSpellViewDlg> view = m_frame->SpellView();
        QPointer<CGlobalViewDlg> global = view->GlobalView();
        m_frame->close();
        Pump();
        QVERIFY(!view);
        QVERIFY(!global);
    }

    // The Global View comes up active and beside the Spell View, wherever
    // the main window stands (the test screen is 1600 x 1200).
    void globalViewComesUpBesideAndActive_data() {
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<QString>("side");
        // The second row puts the main window 40 pixels from the right and lower edges, so there
        // is no room on the right and the Global View must go left.
        QTest::newRow("main window top left") << QPoint(50, 50) << "right";
        QTest::newRow("main window bottom right") << QPoint(1560, 1160) << "left";
    }
    void globalViewComesUpBesideAndActive() {
        QFETCH(QPoint, mainAt);
        QFETCH(QString, side);
        m_frame->move(mainAt);
        m_frame->Action(ID_TOOLS_SPELL)->trigger();
        CSpellViewDlg* view = m_frame->SpellView();
        QVERIFY(view);
        QPointer<CGlobalViewDlg> global = view->GlobalView();
        QVERIFY(global);
        QTRY_COMPARE(QApplication::activeWindow(), global.data());
        const QRect me = view->frameGeometry();
        const QRect it = global->frameGeometry();
        // The message gives both rectangles, as position and size, so a failure can be understood
        // from the log.
        QVERIFY2(!it.intersects(me), qPrintable(QStringLiteral("%1,%2 %3x%4 over %5,%6 %7x%8")
                                                    .arg(it.x())
                                                    .arg(it.y())
                                                    .arg(it.width())
                                                    .arg(it.height())
                                                    .arg(me.x())
                                                    .arg(me.y())
                                                    .arg(me.width())
                                                    .arg(me.height())));
        QVERIFY(view->screen()->availableGeometry().contains(it));
        if (side == QLatin1String("right"))
            QCOMPARE(it.left(), me.right() + 1);
        else
            QCOMPARE(it.right(), me.left() - 1);

        // Lowered under the Spell View, the button and the context menu's
        // "View all spell..." both bring it back on top.
        for (const bool byMenu : {false, true}) {
            view->raise();
            view->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), view);
            if (!byMenu) {
                // click() does nothing on a disabled button, so it is enabled first to get to the
                // command behind it.
                EnableWindow(view->GetDlgItem(IDC_GLOBAL_VIEW), true);
                view->findChild<QPushButton*>(QString::number(IDC_GLOBAL_VIEW))->click();
            } else {
                view->OnSysCommand(IDC_GLOBAL_VIEW);
            }
            QTRY_COMPARE(QApplication::activeWindow(), global.data());
            // The same window comes back at the same place; no second one is made.
            QCOMPARE(view->GlobalView(), global.data());
            QCOMPARE(global->frameGeometry(), it);
        }
    }

    void placesBesideWhereThereIsRoom_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        const QSize size(300, 400);
        Q_UNUSED(size);
        // The screen is 0,0 1000x800, the window placed 300x400.
        QTest::newRow("right") << QRect(100, 100, 400, 500) << QPoint(500, 100);
        // At the anchor's top, 500, the window would end at 900, so it moves up to 800 - 400 =
        // 400.
        QTest::newRow("right, slid up") << QRect(100, 500, 400, 200) << QPoint(500, 400);
        // The right side would end at 900 + 300 = 1200, past the 1000 of the screen; on the left
        // 500 - 300 = 200 fits.
        QTest::newRow("left") << QRect(500, 100, 400, 500) << QPoint(200, 100);
        // 900 + 300 is too wide on the right and 100 - 300 is negative on the left. Below, 300 +
        // 400 = 700 fits into 800.
        QTest::newRow("below") << QRect(100, 0, 800, 300) << QPoint(100, 300);
        // The anchor reaches the lower edge at 450 + 350 = 800, so the window goes above it, at
        // 450 - 400 = 50.
        QTest::newRow("above") << QRect(100, 450, 800, 350) << QPoint(100, 50);
        // No side is free, so it covers the anchor in the upper right corner: 1000 - 300 = 700.
        QTest::newRow("no room: on top") << QRect(0, 0, 1000, 800) << QPoint(700, 0);
    }
    // Tests the calculation alone, with a made-up screen, so the results do not depend on the real
    // one.
    void placesBesideWhereThereIsRoom() {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(PlaceBeside(anchor, QSize(300, 400), QRect(0, 0, 1000, 800)), expected);
    }

    // Template 102 has no default button: Enter in a list or in the
    // description presses nothing, and a button is the default only while
    // it has the focus.
    void enterPressesNoButtonWithoutAFocusedOne() {
        CSpellViewDlg* view = OpenView();
        // focusWidget() is compared below, and that needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(view));
        const int buttons[] = {IDC_CLOSE_VIEW, IDC_SEARCH, IDC_GLOBAL_VIEW};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int id : buttons) {
            auto* b = view->findChild<QPushButton*>(QString::number(id));
            QVERIFY(!b->isDefault());
            // The spies count the clicks from here on and must exist before the first key.
            spies.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
        }
        Choose(view, IDC_CASTER, "Wizard");
        Choose(view, IDC_NAME, "Shield");
        for (int id : {IDC_CASTER, IDC_LEVEL, IDC_SCHOOL, IDC_NAME, IDC_SPELL_DESCRIPTION}) {
            view->GetDlgItem(id)->setFocus();
            QCOMPARE(QApplication::focusWidget(), view->GetDlgItem(id));
            // Return and the keypad's Enter are two different keys in Qt, and both must be without
            // effect.
            QTest::keyClick(view->GetDlgItem(id), Qt::Key_Return);
            QTest::keyClick(view->GetDlgItem(id), Qt::Key_Enter);
        }
        for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
        QVERIFY(view->isVisible());
        QVERIFY(!view->GlobalView());

        auto* global = view->findChild<QPushButton*>(QString::number(IDC_GLOBAL_VIEW));
        global->setFocus();
        QVERIFY(global->isDefault());
        view->GetDlgItem(IDC_NAME)->setFocus();
        QVERIFY(!global->isDefault());
    }

    void descriptionMnemonicFocusesTheDescription() {
        CSpellViewDlg* view = OpenView();
        QVERIFY(QTest::qWaitForWindowActive(view));
        // Puts the focus elsewhere first, so the check shows that Alt+D has moved it.
        view->findChild<QPushButton*>(QString::number(IDC_CLOSE_VIEW))->setFocus();
        QTest::keyClick(view, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), view->GetDlgItem(IDC_SPELL_DESCRIPTION));
    }

    void descriptionReadsInAPlainSerif() {
        CSpellViewDlg* view = OpenView();
        const QFont description = view->GetDlgItem(IDC_SPELL_DESCRIPTION)->font();
        const QFont label = view->GetDlgItem(IDC_CASTER_LABEL)->font();
        QCOMPARE(description.pointSize(), label.pointSize());
        // QFontInfo tells which font is really used after matching, while QFont would only repeat
        // what was asked for.
        QVERIFY(QFontInfo(description).family() != QFontInfo(label).family());
        QCOMPARE(description.styleHint(), QFont::Serif);
    }

  private:
    // Opens the view and closes the Global View that comes with it, so the caster list can be
    // used. Pump() then lets the closed window go. Gives null if the view did not open; the
    // callers count on a configuration that loads.
    CSpellViewDlg* OpenView() {
        m_frame->OnSpellView();
        CSpellViewDlg* view = m_frame->SpellView();
        if (view && view->GlobalView()) view->GlobalView()->OnCancel();
        Pump();
        return view;
    }

    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    // Set by StartWindowTest() and given up in END_WINDOW_TEST, so it is valid only within one
    // test.
    CMainFrame* m_frame = nullptr;
};

// The size is part of the tests: globalViewComesUpBesideAndActive() places the main window by it.
UI_TEST_MAIN_ON_SCREEN(SpellViewTest, 1600, 1200)
#include "SpellView_test.moc"
