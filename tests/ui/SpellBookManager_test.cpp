// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/MainFrame.h"
#include "books/BookArchive.h"
#include "books/ui/SelectCasterTemplate.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "platform/SimpleCombo.h"
#include "routing/SpellMessages.h"
#include "routing/SpellRef.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/GlobalViewTemplate.h"
#include "spells/ui/SpellViewDlg.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/SpellCatcher.h"
#include "support/ui/TreeText.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"

namespace fs = std::filesystem;

namespace {

// The casters named here, Wizard and Priest, are also the top folders of Library(), so the
// caster/level/spell paths used by the tests fit both the configuration and the files on disk.
const char* const kConfig =
    "[New Caster]\nWizard\nPriest\n\n"
    "[Wizard]\n>Abjuration\nEvocation\n\n"
    "[Priest]\n>Healing\n";

// Lays out a spell file as its title line, a school line, the fixed field lines and then the text.
// Only title and text vary, and the print tests search the printed output for both.
std::string Spell(const std::string& title, const std::string& text) {
    return title + "\n(Abjuration)\n\nRange: 0\nC\nD\nT\nA\nS\n\n" + text + "\n";
}

// Sleep stands in the spell folders but in neither book, so a test can add it without meeting the
// duplicate warning. Web is only in Elandra and Brann holds nothing but Cure, which makes an added
// Sleep or Web easy to tell from what was there before.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", kConfig},
        {"Wizard/1/Shield.txt", Spell("Shield", "A wall of force.")},
        {"Wizard/1/Sleep.txt", Spell("Sleep", "They nod off.")},
        {"Wizard/2/Web.txt", Spell("Web", "Sticky strands.")},
        {"Priest/1/Cure.txt", Spell("Cure", "Wounds close.")},
        {"SpellBook/Elandra.bk",
         WriteBookArchive(
             {{"Wizard", "1", {"Shield"}}, {"Wizard", "2", {"Web"}}, {"Priest", "1", {"Cure"}}})},
        {"SpellBook/Brann.bk", WriteBookArchive({{"Priest", "1", {"Cure"}}})},
    };
}

// Reads in binary mode so that the bytes can be compared directly with what WriteBookArchive
// returns, NUL bytes included. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Answers the runs of Select Caster in turn: a name typed and confirmed with
// OK, or nothing for Cancel. Returns how many runs were answered.
std::shared_ptr<int> AnswerSelectCaster(std::vector<std::optional<QString>> answers) {
    // Both counters are on the heap because the timer's lambda goes on using them after this
    // function has returned. The caller holds the other reference to the run count.
    auto runs = std::make_shared<int>(0);
    auto elapsed = std::make_shared<int>(0);
    auto* timer = new QTimer(qApp);
    // The dialog is modal and blocks the call that opened it, so a test cannot answer it in its
    // own flow. The timer keeps firing inside the dialog's event loop and answers from there. The
    // lambda holds copies, the list of answers among them.
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        *elapsed += 10;
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Other modal windows may be open when the timer fires, so the dialog is recognised by its
        // object name. With no modal window, or one that is not a dialog, the cast gives null and
        // this tick does nothing.
        if (modal && modal->isVisible() && modal->objectName() == QStringLiteral("161")) {
            const std::optional<QString> answer = answers[static_cast<std::size_t>(*runs)];
            // Counted before the click, because the click may run a good deal of the program
            // before it returns, and the count must already point to the next answer by then.
            ++*runs;
            // An empty QString is still an answer: the field is left empty and OK is pressed. Only
            // std::nullopt presses Cancel.
            if (answer) {
                auto* combo = modal->findChild<QComboBox*>(QString::number(IDC_BOOK_NAME));
                // Sets the text of the field without choosing a row of the list, so a name that no
                // book has yet can be given as well as an existing one.
                combo->setEditText(*answer);
                modal->findChild<QPushButton*>(QString::number(IDOK))->click();
            } else {
                modal->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
            }
        }
        // Ends after the last answer, or when the count of 10 per tick passes 10000, which is 1001
        // ticks. A dialog that never appears thus leaves the run count short for the caller to
        // notice, and the timer does not go on ticking through later tests.
        if (*runs == static_cast<int>(answers.size()) || *elapsed > 10000) {
            timer->stop();
            // The timer is still emitting its signal here, so it must not be deleted until control
            // is back in the event loop.
            timer->deleteLater();
        }
    });
    timer->start(10);
    // Still zero at this point. The caller reads the value after the blocking call that shows the
    // dialog has returned.
    return runs;
}

// Fills in only caster, level and name. The other fields of SpellRef keep their defaults.
SpellRef Ref(std::string caster, std::string level, std::string name) {
    SpellRef r;
    r.caster = std::move(caster);
    r.level = std::move(level);
    r.spellName = std::move(name);
    return r;
}

// The question of a save whose book file changed on disk since it was read.
std::string ChangedBox(const std::string& book) {
    // The tests answer this question with IDMERGE, IDOVERWRITE or IDCANCEL, one for each of the
    // three choices the text explains.
    return "The spell book \"" + book +
           "\" was changed by another program since it was opened.\n"
           "Merge: keep both its changes and yours.\n"
           "Overwrite: keep only yours.\n"
           "Cancel: do not save now.";
}

}  // namespace

// Drives the book window through the real main frame, a temporary data folder and a scripted
// prompter. A test queues the boxes it expects before the action that raises them, because the
// action returns only once they are answered. It then compares three things that have to agree:
// the tree, the Modified indicator and the book file. Closing goes through OnCancel(), which saves
// a modified book first, and Pump() then lets pending events run before the test looks at whether
// the window is gone.
class SpellBookManagerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function and each data row, so a test
    // may delete or rewrite library files without any effect on the next one.
    void init() { StartWindowTest(m_services, m_tree, m_frame, Library()); }
    void cleanup() { END_WINDOW_TEST(m_services, m_tree, m_frame); }

    // The state before any book is picked: of the buttons in the table only the indicator, the
    // book Add and Close are enabled, since the others need a book or a spell to work on.
    void windowAndControls() {
        CSpellBookManagerDlg* m = Open();
        QCOMPARE(m->windowTitle(), QStringLiteral("Spell Book Manager"));
        QVERIFY(m->isVisible());
        const struct {
            int id;
            const char* text;
            bool enabled;
        } controls[] = {
            {IDC_MODIFIED, "", true},
            {IDC_SPELL_ADD, "&Add", false},
            {IDC_SPELL_DELETE, "&Delete", false},
            {IDC_SPELL_VIEW, "&View", false},
            {IDC_BOOK_ADD, "Add", true},
            {IDC_BOOK_DELETE, "Delete", false},
            {IDC_BOOK_PRINT, "&Print", false},
            {IDC_TO_RTF, "to &rtf", false},
            {IDC_TO_HTML, "to &html", false},
            {2, "&Close", true},
        };
        for (const auto& c : controls) {
            QCOMPARE(Text(m, c.id), QString::fromUtf8(c.text));
            QCOMPARE(Enabled(m, c.id), c.enabled);
        }
        QCOMPARE(m->findChild<QCheckBox*>(QString::number(IDC_AUTOVIEW))->text(),
                 QStringLiteral("&autoview"));
        auto* autoview = m->findChild<QCheckBox*>(QString::number(IDC_AUTOVIEW));
        QVERIFY(!autoview->isChecked());
        // Its whole text, the underline within, set narrower where the face
        // is too wide for it to stay clear of the Book frame beside it.
        QVERIFY(autoview->width() >= autoview->sizeHint().width());
        QVERIFY(autoview->height() >= autoview->sizeHint().height());
        // In QFont a stretch of 0 means that none was set, and other values are percentages of the
        // normal width. The label may therefore be narrowed to 70 percent at most.
        QVERIFY(autoview->font().stretch() == 0 || autoview->font().stretch() >= 70);
        // QRect::right() is the last column inside the rectangle. With the Delete button starting
        // at 100, the checkbox may end at 96 at the latest, which leaves columns 97 to 99 free
        // between them.
        QVERIFY(autoview->geometry().right() < Ctl(m, IDC_BOOK_DELETE)->geometry().left() - 3);
        auto* books = m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST));
        QCOMPARE(books->count(), 2);
        // Brann comes first although Library() names Elandra first, so the list follows the names
        // and not the order in which the files were made.
        QCOMPARE(books->itemText(0), QStringLiteral("Brann"));
        // A QComboBox selects its first row by itself when an empty one is filled. The window has
        // to undo that, or a book would look open when none is.
        QCOMPARE(books->currentIndex(), -1);
        QCOMPARE(m->Tree()->topLevelItemCount(), 0);
    }

    // Covers both uses of the list: opening a book, and picking the open one again, which reads it
    // back from its file.
    void pickingABookShowsItAndEnablesTheButtons() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        // Dump() gives one string per node, indented by two spaces for each level: caster, level,
        // spell. The order is that of the groups in the archive, so Wizard comes before Priest.
        QCOMPARE(Dump(m->Tree()), QStringList({"Wizard", "  1", "    Shield", "  2", "    Web",
                                               "Priest", "  1", "    Cure"}));
        // View is not among these, because it depends on a selected spell and not on an open book.
        for (int id : {IDC_SPELL_ADD, IDC_SPELL_DELETE, IDC_TO_RTF, IDC_TO_HTML, IDC_BOOK_DELETE,
                       IDC_BOOK_PRINT})
            QVERIFY(Enabled(m, id));
        QCOMPARE(Text(m, IDC_MODIFIED), QString());

        // Picking the open book again while it is modified saves it first.
        m_services->prompter().Expect("Sleep", "1");
        m->AddSpell(Ref("Wizard", "1", "Sleep"));
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));
        m_services->prompter().Expect("File Elandra correttamente salvato!", "");
        // The index does not change here, so only the activated signal that Pick() sends by hand
        // makes the window act.
        Pick(m, "Elandra");
        QCOMPARE(Text(m, IDC_MODIFIED), QString());
        // Sleep is still there after the book was picked again, which shows that the save came
        // before the reload and the addition was not lost.
        QVERIFY(Node(m->Tree(), "Wizard/1/Sleep"));
    }

    // With no book open, AddSpell() has to get a name from Select Caster before it can store
    // anything. The dialog comes back until the name is usable, and the spell then goes into a new
    // book.
    void addWithoutABookAsksForOne() {
        CSpellBookManagerDlg* m = Open();
        m_services->prompter().Expect("Sleep", "1");
        m_services->prompter().Expect(
            "\"..\" cannot be the name of a spell book: a name may not contain \"/\" or a NUL "
            "character, nor be \".\" or \"..\".",
            "Select Caster");
        m_services->prompter().Expect(
            "\"a/b\" cannot be the name of a spell book: a name may not contain \"/\" or a NUL "
            "character, nor be \".\" or \"..\".",
            "Select Caster");
        // An empty name asks again without a word.
        auto runs = AnswerSelectCaster(
            {QString(), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("Corwin")});
        m->AddSpell(Ref("Wizard", "1", "Sleep"));
        // Four runs: the empty name, the two refused ones and Corwin. Only the refused ones raise
        // a box, so just two are queued for them.
        QCOMPARE(*runs, 4);
        QCOMPARE(m->Book().m_strBookName, std::string("Corwin"));
        auto* books = m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST));
        QCOMPARE(books->currentText(), QStringLiteral("Corwin"));
        // The new book joins Brann and Elandra in the list before its file has been written.
        QCOMPARE(books->count(), 3);
        QCOMPARE(Dump(m->Tree()), QStringList({"Wizard", "  1", "    Sleep"}));
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));
        // This road enables none of the book's spell buttons.
        for (int id : {IDC_SPELL_ADD, IDC_SPELL_DELETE, IDC_TO_RTF, IDC_TO_HTML})
            QVERIFY(!Enabled(m, id));

        // Closing writes the book.
        m_services->prompter().Expect("File Corwin correttamente salvato!", "");
        m->OnCancel();
        Pump();
        QVERIFY(!m_frame->BookManager());
        // Compares whole files, so the new book must hold this one group and not a byte more.
        QCOMPARE(ReadAll("SpellBook/Corwin.bk"), WriteBookArchive({{"Wizard", "1", {"Sleep"}}}));
        // The refused names made nothing anywhere.
        QStringList entries;
        for (const auto& e : fs::directory_iterator("SpellBook"))
            entries << QString::fromStdString(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before the comparison.
        // The dot sorts before the letters, which puts .locks first.
        entries.sort();
        QCOMPARE(entries, QStringList({".locks", "Brann.bk", "Corwin.bk", "Elandra.bk"}));
    }

    // Select Caster's simple combo: the books stand in a list under the
    // field from the start, inside the frame, clear of its title; a name
    // typed and confirmed with Enter is the one taken.
    void selectCasterShowsTheBooksAtOnce() {
        CSpellBookManagerDlg* m = Open();
        m_services->prompter().Expect("Sleep", "1");
        // The handler only collects what it sees, and the test judges it after the dialog has
        // closed. A QVERIFY inside the lambda returns from the lambda alone and would not end the
        // test.
        QStringList shown;
        QString problems;
        // Captures by reference, which works because AddSpell() below blocks until the dialog has
        // closed, while these locals are still alive.
        auto done = OnNextModal([&](QWidget* modal) {
            auto* combo = modal->findChild<CSimpleCombo*>(QString::number(IDC_BOOK_NAME));
            QVERIFY(combo);
            QListView* list = combo->List();
            QVERIFY(list->isVisible());
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                // A row counts as shown only if it lies wholly within the viewport, so a name that
                // is cut off or needs scrolling is missing from the result.
                if (list->viewport()->rect().contains(list->visualRect(index)))
                    shown << index.data().toString();
            }
            auto* frame = modal->findChild<QGroupBox*>();
            QVERIFY(frame);
            QStyleOptionGroupBox opt;
            opt.initFrom(frame);
            opt.text = frame->title();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            // The height of the title depends on the style and the font, so the style is asked for
            // it. The rectangle it returns is relative to the frame.
            const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                               QStyle::SC_GroupBoxLabel, frame);
            // The edit field and the list are placed relative to the combo. Moving them by the
            // combo's position puts them in the same coordinates as the frame's geometry, so that
            // they can be compared.
            const QRect edit = combo->EditFrameRect().translated(combo->pos());
            const QRect listAt = list->geometry().translated(combo->pos());
            const QRect inside = frame->geometry();
            // The label's bottom is relative to the frame, hence the added frame->y(). With a
            // label ending at 15 in a frame at 40, the field has to start at 56 or lower down.
            if (edit.top() <= label.bottom() + frame->y())
                problems += QStringLiteral("edit at %1 over the title down to %2; ")
                                .arg(edit.top())
                                .arg(label.bottom() + frame->y());
            // The list may share the last line of the field's border but go no higher. For a field
            // from 60 to 79 a list starting at 79 passes and one at 78 does not.
            if (listAt.top() <= edit.bottom() - 1) problems += "list over the edit; ";
            // Room for three rows is required although there are only two books, so the list has
            // to look like a list even when it is nearly empty.
            if (listAt.height() < 3 * list->sizeHintForRow(0)) problems += "list too low; ";
            if (!inside.contains(edit) || !inside.contains(listAt)) problems += "out of frame; ";
            QTest::keyClicks(combo, "Nyx");
            // Return has to confirm the dialog. Without that AddSpell() would not come back.
            QTest::keyClick(combo, Qt::Key_Return);
        });
        m->AddSpell(Ref("Wizard", "1", "Sleep"));
        // Shows that the handler ran at all. Without it, an empty problem list could also mean
        // that no dialog appeared.
        QVERIFY(*done);
        m_services->prompter().Expect("File Nyx correttamente salvato!", "");
        m->OnCancel();
        QCOMPARE(shown, QStringList({"Brann", "Elandra"}));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QVERIFY(fs::exists("SpellBook/Nyx.bk"));
        Pump();
    }

    // Cancel has to leave no trace: no name, no group and no modified flag. If one stayed behind,
    // closing the window would try to save a book that nobody named.
    void cancelInSelectCasterEndsTheAdd() {
        CSpellBookManagerDlg* m = Open();
        m_services->prompter().Expect("Sleep", "1");
        auto runs = AnswerSelectCaster({std::nullopt});
        m->AddSpell(Ref("Wizard", "1", "Sleep"));
        QCOMPARE(*runs, 1);
        QVERIFY(m->Book().m_strBookName.empty());
        QVERIFY(m->Book().m_aGroups.empty());
        QVERIFY(!m->Book().m_bModified);
        QCOMPARE(Text(m, IDC_MODIFIED), QString());
        m->OnCancel();  // nothing to save: no box
        Pump();
        QVERIFY(!m_frame->BookManager());
    }

    void aDuplicateLeavesTheIndicatorWithTheFlag() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        m_services->prompter().Expect("Shield", "1");
        // The add box comes first and the duplicate warning second, so the check for a duplicate
        // does not spare the user the first box.
        m_services->prompter().Expect("Incantesimo giá presente", "AVVISO");
        m->AddSpell(Ref("Wizard", "1", "Shield"));
        // The indicator and the flag are separate things and are checked separately. A refused add
        // must change neither, or closing would write the file for nothing.
        QCOMPARE(Text(m, IDC_MODIFIED), QString());
        QVERIFY(!m->Book().m_bModified);
        m->OnCancel();  // unchanged: nothing written, no box
        Pump();
    }

    // A book that cannot be saved must not be lost in silence. The test goes through closing the
    // window and closing the application, answers No each time, and then clears the obstacle and
    // lets the save succeed.
    void aSaveThatFailsAsksBeforeClosing() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Brann");
        m_services->prompter().Expect("Sleep", "1");
        m->AddSpell(Ref("Wizard", "1", "Sleep"));
        // A pipe where the book file should be: never replaced.
        fs::remove("SpellBook/Brann.bk");
        QCOMPARE(mkfifo("SpellBook/Brann.bk", 0644), 0);
        const std::string failed =
            "The spell book \"Brann\" could not be saved to \"SpellBook/Brann.bk\": it is a "
            "named pipe, not a regular file.\nIts changes are kept until it is saved.";
        const std::string question =
            "The spell book \"Brann\" has changes that could not be saved.\nClose it without "
            "saving?";
        // Something else stands where the book was: the user keeps this book.
        m_services->prompter().Expect(ChangedBox("Brann"), "", IDOVERWRITE);
        m_services->prompter().Expect(failed, "Errore!");
        m_services->prompter().Expect(question, "", IDNO);
        m->OnCancel();
        Pump();
        QVERIFY(m_frame->BookManager());
        QVERIFY(m->isVisible());
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));

        // Leaving the application asks the same; No keeps it open.
        m_services->prompter().Expect(failed, "Errore!");
        m_services->prompter().Expect(question, "", IDNO);
        QVERIFY(!m_frame->close());
        QVERIFY(m_frame->isVisible());
        QVERIFY(m_frame->BookManager());

        // Asks only for the type of the file. Opening a pipe to read it would block until somebody
        // opened it for writing.
        QCOMPARE(fs::status("SpellBook/Brann.bk").type(), fs::file_type::fifo);
        // Once the pipe is gone the save works on the way out; there is no
        // book left to merge with.
        fs::remove("SpellBook/Brann.bk");
        // The path has changed once more, from a pipe to nothing, so the conflict question
        // returns. Merge with no file on disk gives just the book in the window.
        m_services->prompter().Expect(ChangedBox("Brann"), "", IDMERGE);
        m_services->prompter().Expect("File Brann correttamente salvato!", "");
        QVERIFY(m_frame->close());
        Pump();
        QVERIFY(!m_frame->BookManager());
        // The Wizard group comes after the Priest group that was already there: an addition for a
        // new caster goes to the end of the book.
        QCOMPARE(ReadAll("SpellBook/Brann.bk"),
                 WriteBookArchive({{"Priest", "1", {"Cure"}}, {"Wizard", "1", {"Sleep"}}}));
    }

    // Another program (the command line) adds a spell to the book open here.
    // A modified book keeps its indicator; its save asks, and each answer
    // does what it says.
    void aChangeOnDiskIsMergedOverwrittenOrKept_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("onDisk");
        // The names are in file order: Cure from the book itself, Sleep from the window, Web from
        // the command line. After Cancel the file stays as the command line left it, with Web and
        // without Sleep.
        QTest::newRow("merge") << IDMERGE << QStringList{"Cure", "Sleep", "Web"};
        QTest::newRow("overwrite") << IDOVERWRITE << QStringList{"Cure", "Sleep"};
        QTest::newRow("cancel") << IDCANCEL << QStringList{"Cure", "Web"};
    }
    void aChangeOnDiskIsMergedOverwrittenOrKept() {
        QFETCH(int, answer);
        QFETCH(QStringList, onDisk);
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Brann");
        m_services->prompter().Expect("Sleep", "1");
        m->AddSpell(Ref("Wizard", "1", "Sleep"));
        AddByCommandLine("Brann", "Wizard", "2", "Web");
        // The window has seen the change and kept its own.
        QTest::qWait(300);
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));
        QVERIFY(!Node(m->Tree(), "Wizard/2/Web"));

        m_services->prompter().Expect(ChangedBox("Brann"), "", answer);
        // Cancel writes nothing, so no message about a saved file may be queued for it.
        if (answer != IDCANCEL)
            m_services->prompter().Expect("File Brann correttamente salvato!", "");
        m->OnCancel();
        Pump();
        QCOMPARE(SpellsOf("SpellBook/Brann.bk"), onDisk);
        // For the other two answers the window has closed and m must not be used any more. Only
        // the Cancel row goes on.
        if (answer != IDCANCEL) {
            QVERIFY(!m_frame->BookManager());
            return;
        }
        // Cancel keeps the window and the book as they were; the next save
        // asks again.
        QVERIFY(m_frame->BookManager());
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));
        m_services->prompter().Expect(ChangedBox("Brann"), "", IDMERGE);
        m_services->prompter().Expect("File Brann correttamente salvato!", "");
        m->OnCancel();
        Pump();
        // The cancelled attempt lost neither side: the later Merge still finds Web on disk and
        // Sleep in the window.
        QCOMPARE(SpellsOf("SpellBook/Brann.bk"), QStringList({"Cure", "Sleep", "Web"}));
    }

    // With no changes of its own the window can take over the new contents without asking. The
    // book must not count as modified afterwards, since it now equals its file.
    void anUnmodifiedBookFollowsItsFile() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Brann");
        AddByCommandLine("Brann", "Wizard", "2", "Web");
        // The file change is noticed at some later moment, so the check is repeated while events
        // are processed, until it holds or times out.
        QTRY_VERIFY(Node(m->Tree(), "Wizard/2/Web"));
        QCOMPARE(Text(m, IDC_MODIFIED), QString());
        QVERIFY(!m->Book().m_bModified);
        m->OnCancel();  // nothing to save: no box
        Pump();
    }

    // Books made and deleted by other programs (the command line, a file
    // manager) come and go in the list, in its order; the selection and the
    // open book's unsaved changes stay, even when its own file goes, and its
    // save writes the file again.
    void theListFollowsTheBookFolder() {
        CSpellBookManagerDlg* m = Open();
        auto* books = m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST));
        Pick(m, "Elandra");
        m_services->prompter().Expect("Sleep", "1");
        m->AddSpell(Ref("Wizard", "1", "Sleep"));

        AddByCommandLine("Cassia", "Wizard", "1", "Shield");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the test starts to wait for it.
        std::ofstream("SpellBook/aldric.bk", std::ios::binary) << WriteBookArchive({});
        // The lower-case aldric comes first, so the order ignores case. A plain comparison of
        // character codes would put it after Elandra.
        QTRY_COMPARE(Items(m, IDC_BOOK_LIST),
                     QStringList({"aldric", "Brann", "Cassia", "Elandra"}));
        QCOMPARE(books->currentText(), QStringLiteral("Elandra"));

        fs::remove("SpellBook/Brann.bk");
        fs::remove("SpellBook/Elandra.bk");
        // Both files are gone, but only Brann leaves the list. Elandra is open with unsaved
        // changes, and dropping it would leave them without a book to belong to.
        QTRY_COMPARE(Items(m, IDC_BOOK_LIST), QStringList({"aldric", "Cassia", "Elandra"}));
        QCOMPARE(books->currentText(), QStringLiteral("Elandra"));
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));
        QVERIFY(Node(m->Tree(), "Wizard/1/Sleep"));
        QVERIFY(Node(m->Tree(), "Priest/1/Cure"));

        // A missing file counts as changed by another program, just as one with new contents does,
        // so the save has to ask first.
        m_services->prompter().Expect(ChangedBox("Elandra"), "", IDMERGE);
        m_services->prompter().Expect("File Elandra correttamente salvato!", "");
        m->OnCancel();
        Pump();
        QVERIFY(!m_frame->BookManager());
        // The whole book is written again and not only the added spell. Sleep stands right after
        // Shield because both are in the group Wizard 1.
        QCOMPARE(SpellsOf("SpellBook/Elandra.bk"), QStringList({"Shield", "Sleep", "Web", "Cure"}));
    }

    // With no book open, a removed book leaves the list and nothing is
    // selected; a book folder made after the window opened is watched too.
    void theListFollowsAFolderMadeLater() {
        // Has to happen before Open(), so that the window starts without a folder to watch.
        fs::remove_all("SpellBook");
        CSpellBookManagerDlg* m = Open();
        auto* books = m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST));
        QCOMPARE(books->count(), 0);
        AddByCommandLine("Brann", "Priest", "1", "Cure");
        QTRY_COMPARE(Items(m, IDC_BOOK_LIST), QStringList({"Brann"}));
        // A second book shows that the folder itself is being watched by now, and that its
        // creation was not the only thing noticed.
        AddByCommandLine("Elandra", "Priest", "1", "Cure");
        QTRY_COMPARE(Items(m, IDC_BOOK_LIST), QStringList({"Brann", "Elandra"}));
        // The list was empty before, the case in which a QComboBox picks its first row by itself,
        // so a missing reset would show up here.
        QCOMPARE(books->currentIndex(), -1);
        fs::remove("SpellBook/Brann.bk");
        QTRY_COMPARE(Items(m, IDC_BOOK_LIST), QStringList({"Elandra"}));
        QCOMPARE(books->currentIndex(), -1);
        QVERIFY(!Enabled(m, IDC_BOOK_DELETE));
        m->OnCancel();
        Pump();
    }

    void viewAndAutoview() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        // Collects in opened.refs the spells that the window asks the frame to open, so the test
        // can count and inspect the requests.
        SpellCatcher opened(m_frame, WM_OPEN_SPELL);
        m->Tree()->setCurrentItem(Node(m->Tree(), "Wizard/2"));
        QVERIFY(!Enabled(m, IDC_SPELL_VIEW));
        // click() on a disabled button does nothing in Qt, so this also holds while the function
        // behind the button is tested separately below.
        Ctl<QPushButton>(m, IDC_SPELL_VIEW)->click();  // disabled: nothing
        // Asked directly, it does nothing on a folder.
        m->ViewSelectedSpell();
        QVERIFY(opened.refs.empty());
        m->Tree()->setCurrentItem(Node(m->Tree(), "Wizard/2/Web"));
        QVERIFY(Enabled(m, IDC_SPELL_VIEW));
        Click(m, IDC_SPELL_VIEW);
        QCOMPARE(opened.refs.size(), std::size_t{1});
        QCOMPARE(opened.refs[0].caster, std::string("Wizard"));
        // The request carries Global as its level, although the spell stands under 2 in the book.
        QCOMPARE(opened.refs[0].level, std::string("Global"));
        QCOMPARE(opened.refs[0].spellName, std::string("Web"));
        QCOMPARE(opened.refs[0].schoolIndex, 0);

        // Autoview: a spell opens as soon as it is selected; View is off.
        m->findChild<QCheckBox*>(QString::number(IDC_AUTOVIEW))->click();
        QVERIFY(!Enabled(m, IDC_SPELL_VIEW));
        m->Tree()->setCurrentItem(Node(m->Tree(), "Priest"));
        // Still one request: with autoview on, selecting a caster opens nothing, only a spell
        // does.
        QCOMPARE(opened.refs.size(), std::size_t{1});
        m->Tree()->setCurrentItem(Node(m->Tree(), "Priest/1/Cure"));
        QCOMPARE(opened.refs.size(), std::size_t{2});
        QCOMPARE(opened.refs[1].caster, std::string("Priest"));
        m->findChild<QCheckBox*>(QString::number(IDC_AUTOVIEW))->click();
        // Cure is still selected when autoview is switched off, so View has to be enabled again at
        // once, without a new selection.
        QVERIFY(Enabled(m, IDC_SPELL_VIEW));
        m->OnCancel();
        Pump();
    }

    // View needs a spell: after a Delete, or on another book, none is
    // selected any more.
    void viewIsOffWithNoSpellSelected_data() {
        QTest::addColumn<int>("action");
        // The control IDs serve only as tags here, to tell the three ways of losing the selection
        // apart in the test.
        QTest::newRow("the spell deleted") << IDC_SPELL_DELETE;
        QTest::newRow("another book picked") << IDC_BOOK_LIST;
        QTest::newRow("autoview ticked and unticked") << IDC_AUTOVIEW;
    }
    void viewIsOffWithNoSpellSelected() {
        QFETCH(int, action);
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        m->Tree()->setCurrentItem(Node(m->Tree(), "Wizard/2/Web"));
        QVERIFY(Enabled(m, IDC_SPELL_VIEW));
        if (action == IDC_SPELL_DELETE) {
            Click(m, IDC_SPELL_DELETE);
            QVERIFY(!Node(m->Tree(), "Wizard/2/Web"));
            // The deletion has modified the book, so closing it at the end of the test brings the
            // save message. The other two rows change nothing and expect no box.
            m_services->prompter().Expect("File Elandra correttamente salvato!", "");
        } else if (action == IDC_BOOK_LIST) {
            Pick(m, "Brann");
        } else {
            // clearSelection() removes the selection, but Qt keeps the current item. The window
            // therefore has to go by the selected items, or it would still find a spell to view.
            m->Tree()->clearSelection();
            auto* autoview = m->findChild<QCheckBox*>(QString::number(IDC_AUTOVIEW));
            // Two clicks leave autoview off again. Switching it off must not enable View by itself
            // when no spell is selected.
            autoview->click();
            autoview->click();
        }
        QVERIFY(m->Tree()->selectedItems().isEmpty());
        QVERIFY(!Enabled(m, IDC_SPELL_VIEW));
        m->OnCancel();
        Pump();
    }

    // Here no catcher is in use, so the request reaches the main frame and has to end in an open
    // Spell View.
    void viewOpensTheSpellView() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        m->Tree()->setCurrentItem(Node(m->Tree(), "Wizard/2/Web"));
        Click(m, IDC_SPELL_VIEW);
        QVERIFY(m_frame->SpellView());
        // The title names level 2, although the request says Global, so the spell's own level is
        // found again on the way.
        QCOMPARE(m_frame->SpellView()->windowTitle(), QStringLiteral("Spell View - 2 - Web"));
        m->OnCancel();
        m_frame->SpellView()->OnCancel();
        Pump();
    }

    // The names in a book file are joined into paths when a spell is opened. A caster of ".." or a
    // spell with "../" in it would lead out of the spell folders, so no request may be sent for
    // either.
    void namesThatLeadOutsideAreNotOpened() {
        // Written before the window opens, so that Odd is in the list when Pick() looks for it.
        m_tree->Write("SpellBook/Odd.bk",
                      WriteBookArchive({{"..", "1", {"x"}}, {"Wizard", "1", {"../../etc"}}}));
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Odd");
        SpellCatcher opened(m_frame, WM_OPEN_SPELL);
        m->Tree()->setCurrentItem(Node(m->Tree(), "../1/x"));
        Ctl<QPushButton>(m, IDC_SPELL_VIEW)->click();
        m->Tree()->setCurrentItem(Node(m->Tree(), "Wizard/1/../../etc"));
        Ctl<QPushButton>(m, IDC_SPELL_VIEW)->click();
        // It does not matter to the test whether the button was disabled or the click was refused.
        // What counts is that no request went out.
        QVERIFY(opened.refs.empty());
        m->OnCancel();
        Pump();
    }

    // The Modified indicator is also a button, and clicking it offers to drop the changes. No has
    // to keep the added spell and Yes has to bring back the book as it was opened.
    void revertAsksFirst() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Brann");
        m_services->prompter().Expect("Sleep", "1");
        m->AddSpell(Ref("Wizard", "1", "Sleep"));
        const std::string question =
            "Si desidera ripristinare il libro con le informazioni iniziali ?";
        m_services->prompter().Expect(question, "", IDNO);
        Click(m, IDC_MODIFIED);
        QVERIFY(Node(m->Tree(), "Wizard/1/Sleep"));
        m_services->prompter().Expect(question, "", IDYES);
        Click(m, IDC_MODIFIED);
        // The Wizard and level nodes that came with Sleep are gone too, so the whole tree is
        // rebuilt and not just the one spell removed.
        QCOMPARE(Dump(m->Tree()), QStringList({"Priest", "  1", "    Cure"}));
        QCOMPARE(Text(m, IDC_MODIFIED), QString());
        // The flag was cleared together with the indicator, so closing has nothing to save and
        // raises no box.
        m->OnCancel();
        Pump();
    }

    void spellDeleteBookAddAndBookDelete() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        m->Tree()->setCurrentItem(Node(m->Tree(), "Wizard/2"));
        Click(m, IDC_SPELL_DELETE);  // a folder: nothing
        QVERIFY(!m->Book().m_bModified);
        m->Tree()->setCurrentItem(Node(m->Tree(), "Wizard/2/Web"));
        Click(m, IDC_SPELL_DELETE);
        // Web was the only spell of level 2, and the level node goes with it, so no empty folder
        // stays behind in the tree.
        QCOMPARE(Dump(m->Tree()),
                 QStringList({"Wizard", "  1", "    Shield", "Priest", "  1", "    Cure"}));
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));

        // Book Add: an existing name is refused; the new book is written at
        // once and opened, the old one saved first.
        m_services->prompter().Expect(
            "The spell book \"Brann\" exists already (\"SpellBook/Brann.bk\").", "Select Caster");
        m_services->prompter().Expect("File Elandra correttamente salvato!", "");
        // Brann is refused and brings the dialog up again, and Nyx answers the second run. Elandra
        // is saved only after a usable name has been given.
        auto runs = AnswerSelectCaster({QStringLiteral("Brann"), QStringLiteral("Nyx")});
        Click(m, IDC_BOOK_ADD);
        QCOMPARE(*runs, 2);
        // An archive without groups is two NUL bytes. The count constructor is needed because a
        // string literal passed as a C string would end at the first NUL.
        QCOMPARE(ReadAll("SpellBook/Nyx.bk"), std::string(2, '\0'));
        QCOMPARE(ReadAll("SpellBook/Elandra.bk"),
                 WriteBookArchive({{"Wizard", "1", {"Shield"}}, {"Priest", "1", {"Cure"}}}));
        QCOMPARE(m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST))->currentText(),
                 QStringLiteral("Nyx"));
        QCOMPARE(m->Tree()->topLevelItemCount(), 0);
        QVERIFY(Enabled(m, IDC_BOOK_DELETE));

        // Book Delete: No keeps it, Yes deletes the file and leaves no book.
        const std::string question =
            "Delete the spell book \"Nyx\" and its file \"SpellBook/Nyx.bk\"?";
        m_services->prompter().Expect(question, "", IDNO);
        Click(m, IDC_BOOK_DELETE);
        QVERIFY(fs::exists("SpellBook/Nyx.bk"));
        m_services->prompter().Expect(question, "", IDYES);
        Click(m, IDC_BOOK_DELETE);
        QVERIFY(!fs::exists("SpellBook/Nyx.bk"));
        // The two that are left are Brann and Elandra. Neither is selected in place of the deleted
        // book, so no book is open by accident.
        QCOMPARE(m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST))->count(), 2);
        QCOMPARE(m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST))->currentIndex(), -1);
        QVERIFY(m->Book().m_strBookName.empty());
        for (int id : {IDC_SPELL_ADD, IDC_SPELL_DELETE, IDC_TO_RTF, IDC_TO_HTML, IDC_BOOK_DELETE,
                       IDC_BOOK_PRINT})
            QVERIFY(!Enabled(m, id));
        // The window must have let go of the deleted book completely. If its name or its modified
        // flag were kept, closing would write the file again.
        m->OnCancel();  // no book: nothing written
        Pump();
        QVERIFY(!fs::exists("SpellBook/Nyx.bk"));
    }

    // Each export writes one file per caster that the book holds. Two casters and two formats make
    // the four files checked below.
    void exportButtons() {
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        m_services->prompter().Expect("Creazione book effettuata con successo !!", "Book");
        Click(m, IDC_TO_RTF);
        m_services->prompter().Expect("Creazione book effettuata con successo !!", "Book");
        Click(m, IDC_TO_HTML);
        for (const char* file :
             {"Elandra's WizardSpellbook.rtf", "Elandra's PriestSpellbook.rtf",
              "Elandra's WizardSpellbook.html", "Elandra's PriestSpellbook.html"})
            QVERIFY2(fs::exists(std::string("SpellBook/") + file), file);
        // The spell Add button: the main window's placeholder.
        m_services->prompter().Expect("Questa funzione non e' ancora disponibile.", "Arvendo");
        Click(m, IDC_SPELL_ADD);
        m->OnCancel();
        Pump();
    }

    void printsTheBook() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The printed text can only be read back with an outside program, so without it the test
        // is skipped and does not fail.
        if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed (scripts/install-deps)");
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        const QString pdf = QString::fromStdString(m_tree->root()) + "/book.pdf";
        QPrinter printer(QPrinter::HighResolution);
        // Printing to a PDF file needs no printer on the machine and gives the test something it
        // can read.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        m->PrintBook(printer);
        QProcess text;
        // The dash sends the text to standard output, where the test collects it without a second
        // file.
        text.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected :
             {"Elandra's WizardSpellbook", "Shield", "A wall of force.", "Web", "Sticky strands.",
              "Elandra's PriestSpellbook", "Cure", "Wounds close."})
            QVERIFY2(out.contains(QString::fromUtf8(expected)), qPrintable(out));

        m->OnCancel();
        Pump();
    }

    // The button first asks how: closing the question prints nothing; either
    // answer opens the preview, the cards reporting the unreadable spells
    // once it closes.
    void printAsksDocumentOrCards_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title");
        QTest::newRow("document") << IDDOCUMENT << QStringLiteral("Print the spell book Elandra");
        QTest::newRow("cards") << IDCARDS
                               << QStringLiteral("Print the spell book Elandra as cards");
    }
    void printAsksDocumentOrCards() {
        QFETCH(int, answer);
        QFETCH(QString, title);
        // Removed before the book is opened. Elandra still lists Web, so the cards meet a spell
        // whose file is gone.
        std::filesystem::remove("Wizard/2/Web.txt");
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        const char* question = "Print the book as a document or as cards?";
        m_services->prompter().Expect(question, "", IDCANCEL);
        Click(m, IDC_BOOK_PRINT);
        QCOMPARE(m_services->LastBox().prompt.buttons, BoxButtons::DocumentCardsDay);
        // Settles the cancelled question before the next boxes are queued, so a failure here is
        // not mixed up with the second print.
        VERIFY_BOXES(*m_services);

        m_services->prompter().Expect(question, "", answer);
        if (answer == IDCARDS)
            m_services->prompter().Expect(
                "Spell files that could not be read: 1.\nTheir cards say \"(could not be read)\".",
                "");
        // Shared with the handler, which fills it in while the click below is still blocked by the
        // preview.
        auto seen = std::make_shared<QString>();
        auto closed = OnNextModal([seen](QWidget* dlg) {
            // The title is taken only from a print preview. Any other dialog leaves the string
            // empty, and the comparison below fails, but it is still closed so that the click can
            // return.
            if (qobject_cast<QPrintPreviewDialog*>(dlg)) *seen = dlg->windowTitle();
            static_cast<QDialog*>(dlg)->reject();
        });
        Click(m, IDC_BOOK_PRINT);
        QVERIFY(*closed);
        QCOMPARE(*seen, title);
        VERIFY_BOXES(*m_services);
        m->OnCancel();
        Pump();
    }

    // The cards of the window: the book's spells, one that cannot be read
    // counted.
    void printsTheCards() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed (scripts/install-deps)");
        std::filesystem::remove("Wizard/2/Web.txt");
        CSpellBookManagerDlg* m = Open();
        Pick(m, "Elandra");
        const QString pdf = QString::fromStdString(m_tree->root()) + "/cards.pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The result is the number of spells that could not be read, here the deleted Web. Its
        // card is printed all the same.
        QCOMPARE(m->PrintCards(printer), 1);
        QProcess text;
        // With -raw the text comes in the order in which it was drawn. Cards stand side by side,
        // and reading by position could mix the lines of neighbours.
        text.start(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // Web still appears because its name comes from the book. Only the text of the card is
        // replaced by the note.
        for (const char* expected : {"Shield", "A wall of force.", "Web", "(could not be read)",
                                     "Cure", "Wounds close.", "Priest \u00b7 1"})
            QVERIFY2(out.contains(QString::fromUtf8(expected)), qPrintable(out));
        m->OnCancel();
        Pump();
    }

    // Both roads into a book through the main window: the Spell View's
    // context menu and the Global View's Add.
    void spellsComeInFromTheSpellViewAndTheGlobalView() {
        m_frame->OnSpellView();
        CSpellViewDlg* view = m_frame->SpellView();
        QVERIFY(view);
        SpellRef shown = Ref("Wizard", "Global", "Sleep");
        SendSpellMessage(view, WM_SHOW_SPELL, &shown);
        m_services->prompter().Expect("Sleep", "1");
        // Typing the name of an existing book opens that book and adds to it. Shield, found next
        // to Sleep below, shows that no empty book was started in its place.
        auto runs = AnswerSelectCaster({QStringLiteral("Elandra")});
        view->OnSysCommand(3);
        QCOMPARE(*runs, 1);
        CSpellBookManagerDlg* m = m_frame->BookManager();
        QVERIFY(m);
        QVERIFY(Node(m->Tree(), "Wizard/1/Sleep"));
        QVERIFY(Node(m->Tree(), "Wizard/1/Shield"));

        CGlobalViewDlg* global = view->GlobalView();
        QVERIFY(global);
        global->Tree()->setCurrentItem(Node(global->Tree(), "Priest/1/Cure"));
        m_services->prompter().Expect("Cure", "1");
        // Cure and Web are both in Elandra already, so the two adds from the Global View end in
        // the warning and leave the book as it was.
        m_services->prompter().Expect("Incantesimo giá presente", "AVVISO");
        global->findChild<QPushButton*>(QString::number(IDC_ADD_SPELL))->click();
        global->Tree()->setCurrentItem(Node(global->Tree(), "Wizard/2/Web"));
        m_services->prompter().Expect("Web", "2");
        m_services->prompter().Expect("Incantesimo giá presente", "AVVISO");
        global->findChild<QPushButton*>(QString::number(IDC_ADD_SPELL))->click();
        // The indicator still comes from Sleep. The refused duplicates must not clear it.
        QCOMPARE(Text(m, IDC_MODIFIED), QStringLiteral("Modified"));

        m_services->prompter().Expect("File Elandra correttamente salvato!", "");
        m->OnCancel();
        view->OnCancel();
        Pump();
        std::vector<CGroupSpell> groups;
        std::string error;
        QVERIFY(ReadBookArchive(ReadAll("SpellBook/Elandra.bk"), groups, error));
        // The first group is Wizard 1, and the added spell stands after the one that was there.
        QVERIFY(groups.front().m_aSpells == (CStringArray{"Shield", "Sleep"}));
    }

  private:
    // Runs the real command line program on the same data folder, so the window sees a change made
    // by another process. A failed check in here returns only from this helper, while the test
    // itself goes on.
    void AddByCommandLine(const char* book, const char* caster, const char* level,
                          const char* spell) {
        QProcess cli;
        cli.start(QStringLiteral(ARVENDO_CLI),
                  {QStringLiteral("--data"), QString::fromStdString(m_tree->root()),
                   QStringLiteral("book"), QStringLiteral("add"), QString::fromUtf8(book),
                   QString::fromUtf8(caster), QString::fromUtf8(level), QString::fromUtf8(spell)});
        // Waits without running the window's event loop. The window learns of the change later,
        // when the test processes events again.
        QVERIFY(cli.waitForFinished(10000));
        QCOMPARE(cli.exitCode(), 0);
    }
    // The spells of a book file, in its order.
    static QStringList SpellsOf(const std::string& path) {
        std::vector<CGroupSpell> groups;
        std::string error;
        QStringList spells;
        // The error text is returned as the only entry, so the comparison in the test fails and
        // shows the reason.
        if (!ReadBookArchive(ReadAll(path), groups, error)) return {QString::fromStdString(error)};
        for (const CGroupSpell& g : groups)
            for (std::string_view s : g.m_aSpells) spells << QString::fromUtf8(s.data(), s.size());
        return spells;
    }
    // Opens the window by way of the main frame. A failure aborts the program, because QVERIFY
    // uses a plain return and cannot stand in a function that returns a value.
    CSpellBookManagerDlg* Open() {
        m_frame->OnBookManager();
        CSpellBookManagerDlg* m = m_frame->BookManager();
        if (!m) qFatal("no manager");
        return m;
    }
    // Picks a book in the list as the user does.
    void Pick(CSpellBookManagerDlg* m, const QString& name) {
        auto* books = m->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST));
        const int index = books->findText(name);
        QVERIFY(index >= 0);
        books->setCurrentIndex(index);
        // QComboBox sends activated only when the user chooses a row, not when the index is set by
        // code. Sending it by hand also covers picking the row that is already current.
        Q_EMIT books->activated(index);
    }

    // init() hands these three to StartWindowTest and cleanup() to END_WINDOW_TEST, so they belong
    // to one test at a time.
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
};

// Creates the application object on which the widgets and the timer of AnswerSelectCaster()
// depend. The .moc file has to be included after it because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(SpellBookManagerTest)
#include "SpellBookManager_test.moc"
