// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a spell list from the window: the preview of the plan, the
// import beside the window with its progress and Cancel, the summary, and
// the open Spell View and Global View showing what came in.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/MainFrame.h"
#include "library/ui/ImportSpellListDlg.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"

namespace fs = std::filesystem;

namespace {

// Wizard and Druid are the casters the library starts with, so an import that brings Sorcerer
// spells has to add a caster to arvendo.cfg before the views can list it.
const std::string kConfig =
    "[New Caster]\nWizard\nDruid\n\n"
    "[Wizard]\n>Abjuration\nEvocation\n\n"
    "[Druid]\n>Plant\n";

// The question the Cancel test tells the prompter to expect. It is answered there with IDYES in
// one row and IDNO in the other.
const char kTakeBack[] =
    "The import is stopped. Take back what it wrote? The spell files it made are removed, those "
    "it overwrote written back, and arvendo.cfg is as it was.";

// Binary mode keeps line ends as they are on disk, so a comparison before and after an undo is
// byte for byte. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The path starts at SourceDir(), because the bare relative paths in these tests name files of the
// temporary library.
std::string Fixture(const char* name) { return SourceDir() + "/tests/library/lists/" + name; }

// Goes by the accessible name and gives null when no button has it. The null lets a test wait with
// QTRY_VERIFY for a button that appears later, such as Close once the import has ended.
QPushButton* Button(QDialog& d, const QString& accessible) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->accessibleName() == accessible) return b;
    return nullptr;
}

// The same text field shows the plan before the import and the summary after it, so what this
// returns depends on when it is called.
QString Preview(QDialog& d) { return d.findChild<QPlainTextEdit*>()->toPlainText(); }

// Keeps the order of the box, so comparing the result checks the order as well as the names.
QStringList Casters(CSpellViewDlg* view) {
    QComboBox* box = view->Combo(IDC_CASTER).widget();
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Goes down one tree level for each part of the path, comparing the text of column 0. A null item
// stands for the top of the tree. Of siblings with the same text the first is followed, without
// going back to try the next. An empty path is found in any tree.
bool TreeHas(const QTreeWidget* tree, const QStringList& path) {
    const QTreeWidgetItem* item = nullptr;
    for (const QString& part : path) {
        const QTreeWidgetItem* next = nullptr;
        const int n = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            const QTreeWidgetItem* c = item ? item->child(i) : tree->topLevelItem(i);
            if (c->text(0) == part) next = c;
        }
        if (!next) return false;
        item = next;
    }
    return true;
}

}  // namespace

class ImportSpellListTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // The one spell file already there makes the conflict the tests work with. Its text "Old"
        // tells a file left alone, or written back, from an overwritten one.
        StartWindowTest(m_services, m_tree, m_frame,
                        TempTree::Files{{"arvendo.cfg", kConfig},
                                        {"Wizard/1st Level/Lantern of the Moth.txt", "Old\n"}});
    }
    void cleanup() { END_WINDOW_TEST(m_services, m_tree, m_frame); }

    void previewImportAndTheViewsFollow() {
        // Both views are open before the import starts, so the new casters and spells can reach
        // them only by a refresh of windows already on screen.
        m_frame->OnSpellView();
        CSpellViewDlg* view = m_frame->SpellView();
        QVERIFY(view && view->GlobalView());
        CImportSpellListDlg dialog(Fixture("srd.json"), m_frame);
        dialog.show();
        const QString plan = Preview(dialog);
        QVERIFY2(plan.startsWith("Format: 5e SRD list\n"), qPrintable(plan));
        QVERIFY2(plan.contains("Caster to add to arvendo.cfg: Sorcerer"), qPrintable(plan));
        // No conflict choice has been made yet, so this also pins skipping as what the window
        // starts with.
        QVERIFY2(plan.contains(
                     "Conflicts: 1\n  Wizard/1st Level/Lantern of the Moth.txt exists: skipped"),
                 qPrintable(plan));
        // Making the plan writes nothing: the new caster has no folder until the import runs.
        QVERIFY(!fs::exists("Sorcerer"));
        // Every control can be told by a screen reader.
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && w->isVisible())
                QVERIFY2(!w->accessibleName().isEmpty(), w->metaObject()->className());

        // The default button: Return imports.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTRY_VERIFY(Button(dialog, "Close"));
        // 17 written and 1 skipped account for 18 files. The skipped one is the file that init()
        // put there, and the progress bar checked below ends on 17, without it.
        QTRY_COMPARE(Preview(dialog).section('\n', 0, 0),
                     QStringLiteral("17 spell files written, 0 overwritten, 1 skipped."));
        QVERIFY(Preview(dialog).contains("Caster Sorcerer added to arvendo.cfg."));
        QCOMPARE(dialog.findChild<QProgressBar*>()->value(), 17);
        QCOMPARE(Button(dialog, "Import")->isEnabled(), false);
        // 'O' is the first letter of "Old", so the skipped file still has its own text.
        QCOMPARE(std::ifstream("Wizard/1st Level/Lantern of the Moth.txt").get(), 'O');

        // The names are expected in alphabetical order, unlike kConfig, where Wizard stands before
        // Druid. The wait leaves the view time to follow after the summary is up.
        QTRY_COMPARE(Casters(view), QStringList({"Bard", "Cleric", "Druid", "Sorcerer", "Wizard"}));
        QTRY_VERIFY(TreeHas(view->GlobalView()->Tree(), {"Wizard", "Cantrips", "Ember Spark"}));
        QTRY_VERIFY(TreeHas(view->GlobalView()->Tree(), {"Sorcerer", "Level 4", "Tidecaller"}));
        Button(dialog, "Close")->click();
        QVERIFY(!dialog.isVisible());
        VERIFY_BOXES(*m_services);
    }

    void conflictChoiceReplans() {
        CImportSpellListDlg dialog(Fixture("spells.csv"), m_frame);
        dialog.show();
        auto* conflict = dialog.findChild<QComboBox*>();
        // Index 2 writes beside the old file under a new name, index 1 overwrites it. The preview
        // is read straight after each change, so the new plan must be there before
        // setCurrentIndex() returns.
        conflict->setCurrentIndex(2);
        QVERIFY2(Preview(dialog).contains("Lantern of the Moth.txt exists: written as "
                                          "\"Lantern of the Moth (2).txt\""),
                 qPrintable(Preview(dialog)));
        conflict->setCurrentIndex(1);
        QVERIFY(Preview(dialog).contains("Lantern of the Moth.txt exists: overwritten"));
        VERIFY_BOXES(*m_services);
    }

    void aListThatCannotBeReadCannotBeImported() {
        // The stream is a temporary that closes the file at the end of this statement, so the text
        // is on disk when the dialog reads it. It breaks off inside the first object and cannot be
        // parsed.
        std::ofstream("notes.json") << "[{\"name\": ";
        CImportSpellListDlg dialog(fs::absolute("notes.json").string(), m_frame);
        dialog.show();
        QVERIFY2(Preview(dialog).startsWith("not valid JSON"), qPrintable(Preview(dialog)));
        QVERIFY(!Button(dialog, "Import")->isEnabled());
        QVERIFY(!fs::exists("Wizard/Level 1"));
        VERIFY_BOXES(*m_services);
    }

    void cancelStopsBetweenStepsAndKeepsWhatWasWritten() {
        {
            // The inner block closes the stream, and so flushes all 3000 rows, before the dialog
            // opens the file.
            std::ofstream list("many.csv");
            list << "name,casters,level,description\r\n";
            for (int i = 0; i < 3000; ++i)
                list << "Spell " << i << ",Wizard,2,Text " << i << "\r\n";
        }
        CImportSpellListDlg dialog(fs::absolute("many.csv").string(), m_frame);
        dialog.show();
        QFETCH(bool, takeBack);
        // Set before the import starts, because the question comes up while Cancel is being
        // carried out and needs its answer ready.
        m_services->prompter().Expect(kTakeBack, "Import spell list", takeBack ? IDYES : IDNO);
        Button(dialog, "Import")->click();
        // The click on Import returns with the work still going on. Cancel is pressed before the
        // event loop gets another turn from the test, yet some files must have been written by the
        // end.
        QVERIFY(dialog.IsRunning());
        Button(dialog, "Cancel")->click();
        // During an import Cancel stops the work and leaves the window open, so that the summary
        // can be read.
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY(!dialog.IsRunning());
        QVERIFY(dialog.Result().cancelled);
        // Both bounds matter: 0 would leave nothing to keep or undo, and 3000 would mean that
        // Cancel came too late to be tested.
        QVERIFY(dialog.Result().written > 0 && dialog.Result().written < 3000);
        QVERIFY2(
            Preview(dialog).contains("Cancelled: the files written so far stay, each one whole."),
            qPrintable(Preview(dialog)));
        VERIFY_BOXES(*m_services);
        QCOMPARE(dialog.Undone(), takeBack);
        if (takeBack) {
            QVERIFY(!fs::exists("Wizard/Level 2"));
            // The rows are all new spells, so the undo removes as many files as were written and
            // has 0 old ones to write back.
            QVERIFY2(Preview(dialog).contains(QStringLiteral("Undone: %1 spell files removed, 0 "
                                                             "written back as they were.")
                                                  .arg(dialog.Result().written)),
                     qPrintable(Preview(dialog)));
            QVERIFY(!Button(dialog, "Undo this import")->isEnabled());
            return;
        }
        // Counts what is really on disk. A file without the "Spell " prefix, such as a
        // half-written one under another name, fails the test, and the count must agree with the
        // result.
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator("Wizard/Level 2")) {
            ++files;
            const std::string name = e.path().filename().string();
            QVERIFY2(name.rfind("Spell ", 0) == 0, name.c_str());
        }
        QCOMPARE(files, dialog.Result().written);
        // Still to be taken back until the window closes.
        QVERIFY(Button(dialog, "Undo this import")->isVisible());
        Button(dialog, "Undo this import")->click();
        QVERIFY(!fs::exists("Wizard/Level 2"));
    }
    // Qt Test finds this by the _data suffix and runs the test above once for each row, with
    // init() and cleanup() around each run.
    void cancelStopsBetweenStepsAndKeepsWhatWasWritten_data() {
        QTest::addColumn<bool>("takeBack");
        QTest::newRow("taken back at once") << true;
        QTest::newRow("kept, then undone") << false;
    }

    void undoAfterAnImportRestoresTheLibrary() {
        const std::string before = ReadAll("arvendo.cfg");
        CImportSpellListDlg dialog(
            std::vector<std::string>{Fixture("open5e-v2-1.json"), Fixture("open5e-v2-2.json")},
            m_frame);
        dialog.show();
        QVERIFY(!Button(dialog, "Undo this import")->isVisible());
        // Overwriting makes the undo do both its jobs: remove the new files and put the old text
        // of the Lantern file back.
        dialog.findChild<QComboBox*>()->setCurrentIndex(1);
        Button(dialog, "Import")->click();
        QTRY_VERIFY(Button(dialog, "Close"));
        QVERIFY2(Preview(dialog).contains("Format: Open5e list\nCaster Sorcerer added"),
                 qPrintable(Preview(dialog)));
        // Without a change here, finding arvendo.cfg equal to its old text after the undo would
        // prove nothing.
        QVERIFY(ReadAll("arvendo.cfg") != before);
        QVERIFY(Button(dialog, "Undo this import")->isVisible());
        Button(dialog, "Undo this import")->click();
        QCOMPARE(ReadAll("arvendo.cfg"), before);
        QCOMPARE(ReadAll("Wizard/1st Level/Lantern of the Moth.txt"), std::string("Old\n"));
        QVERIFY(!fs::exists("Sorcerer"));
        QVERIFY2(Preview(dialog).contains("arvendo.cfg is as it was."),
                 qPrintable(Preview(dialog)));
        VERIFY_BOXES(*m_services);
    }

  private:
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
};

QTEST_MAIN(ImportSpellListTest)
#include "ImportSpellList_test.moc"
