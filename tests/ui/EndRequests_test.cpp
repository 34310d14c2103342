// SPDX-License-Identifier: GPL-3.0-or-later
// The program ended from outside (a signal, the session's end) ends as Exit
// does: the tools close and a modified book is saved without a question;
// a book that cannot be saved is kept in a file of its own, which the next
// start names.
#include "platform/EndRequests.h"

#include <signal.h>
#include <unistd.h>

#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/MainFrame.h"
#include "app/ToolsApp.h"
#include "books/BookArchive.h"
#include "books/BookRecovery.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "routing/SpellRef.h"
#include "support/TempTree.h"
#include "support/ui/UiTest.h"

namespace fs = std::filesystem;

namespace {

// Runs a whole CToolsApp on a small temporary library, modifies a book, puts an obstacle in the
// way of its saving, ends the program and reads back the bytes. The two archives here are the book
// before and after the one added spell, so an exact comparison shows whether the change survived,
// wherever the file ended up. Where the book had to be kept elsewhere, a second CToolsApp is
// started on the same folder, because the notice belongs to the next start.
const std::string kBook = WriteBookArchive({{"Priest", "1", {"Cure"}}});
const std::string kChanged =
    WriteBookArchive({{"Priest", "1", {"Cure"}}, {"Wizard", "1", {"Sleep"}}});

// Reads in binary so that the bytes compare exactly. A file that can't be opened gives an empty
// string, which then fails the comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class EndRequestsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        m_services = std::make_unique<UiServices>();
        m_tree = std::make_unique<TempTree>(TempTree::Files{
            {"arvendo.cfg", "[New Caster]\nWizard\nPriest\n"},
            {"SpellBook/Brann.bk", kBook},
        });
    }
    // The recovery folder is removed separately from the tree, so a book kept there by one row
    // isn't found by the start in the next. Removing a folder that doesn't exist is no error.
    void cleanup() {
        fs::remove_all(RecoveryFolder());
        UI_TEST_CLEANUP(m_services);
        m_tree.reset();
    }

    // How the save at the end goes, and where the book then is.
    void aSignalEndsAsExitDoes_data() {
        // Signal 0 means that no signal is sent and the end is requested directly. An empty
        // hindrance leaves the save unhindered.
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("hindrance");
        QTest::addColumn<bool>("whileAsking");
        QTest::newRow("SIGTERM") << SIGTERM << QString() << false;
        QTest::newRow("SIGHUP") << SIGHUP << QString() << false;
        QTest::newRow("SIGINT while a dialog waits") << SIGINT << QString() << true;
        QTest::newRow("the session's end") << 0 << QString() << false;
        QTest::newRow("the book cannot be replaced")
            << SIGTERM << QStringLiteral("folder") << false;
        QTest::newRow("the book folder takes no file")
            << SIGTERM << QStringLiteral("read-only") << false;
        QTest::newRow("nor the name beside it") << SIGTERM << QStringLiteral("taken") << false;
    }
    void aSignalEndsAsExitDoes() {
        QFETCH(int, signal);
        QFETCH(QString, hindrance);
        QFETCH(bool, whileAsking);
        if (hindrance == QStringLiteral("read-only") && ::geteuid() == 0)
            QSKIP("the superuser writes into a read-only folder");
        // Where the changed book should turn up; empty means in its own file.
        std::string recovered;
        {
            // The block destroys this program before the files are judged and before the second
            // one is made.
            CToolsApp app;
            QVERIFY(app.InitInstance());
            QPointer<CMainFrame> frame = app.MainFrame();
            frame->OnBookManager();
            QPointer<CSpellBookManagerDlg> manager = frame->BookManager();
            auto* books = manager->findChild<QComboBox*>(QString::number(IDC_BOOK_LIST));
            books->setCurrentIndex(books->findText(QStringLiteral("Brann")));
            // Setting the index from code doesn't emit activated, which Qt keeps for a user's
            // choice, so the test emits it to have the book opened.
            Q_EMIT books->activated(books->currentIndex());
            SpellRef ref;
            ref.caster = "Wizard";
            ref.level = "1";
            ref.spellName = "Sleep";
            m_services->prompter().Expect("Sleep", "1");
            manager->AddSpell(ref);

            if (hindrance == QStringLiteral("folder")) {
                // A folder under the book's name can't be replaced by a file, but the name beside
                // it is still free.
                fs::remove("SpellBook/Brann.bk");
                fs::create_directory("SpellBook/Brann.bk");
                recovered = "SpellBook/Brann.bk.recovered";
            } else if (hindrance == QStringLiteral("read-only")) {
                // Without write permission the folder takes no new file, so neither the book nor a
                // copy beside it can be written, and the recovery folder is next.
                fs::permissions("SpellBook", fs::perms::owner_write, fs::perm_options::remove);
                recovered = RecoveryFolder() + "/Brann.bk.recovered";
            } else if (hindrance == QStringLiteral("taken")) {
                // Both names are now folders, which leads to the recovery folder although
                // SpellBook itself is writable.
                fs::remove("SpellBook/Brann.bk");
                fs::create_directory("SpellBook/Brann.bk");
                fs::create_directory("SpellBook/Brann.bk.recovered");
                recovered = RecoveryFolder() + "/Brann.bk.recovered";
            }

            if (signal == 0) {
                // What the session manager's requests call.
                CEndRequests* ends = app.findChild<CEndRequests*>();
                QVERIFY(ends);
                ends->Request();
            } else if (whileAsking) {
                // The signal comes while Select Caster waits on the user.
                QTimer::singleShot(50, [signal] { ::kill(::getpid(), signal); });
                manager->findChild<QPushButton*>(QString::number(IDC_BOOK_ADD))->click();
            } else {
                ::kill(::getpid(), signal);
            }
            // The end is carried out from the event loop, so these checks keep running events
            // until it is done.
            QTRY_VERIFY(!manager);
            QTRY_VERIFY(!frame->isVisible());
            // Undoes the read-only row, so that the tree can be removed later; the other rows lose
            // nothing by it.
            fs::permissions("SpellBook", fs::perms::owner_write, fs::perm_options::add);
            QCOMPARE(app.ExitInstance(), 0);
        }
        VERIFY_BOXES(*m_services);
        if (recovered.empty()) {
            QCOMPARE(ReadAll("SpellBook/Brann.bk"), kChanged);
            return;
        }
        QCOMPARE(ReadAll(recovered), kChanged);

        // The next start names both files.
        m_services->prompter().Expect(
            "When Arvendo was last ended, a spell book could not be saved.\nIts changes were kept "
            "in \"" +
                recovered + "\".\nThe book's own file \"SpellBook/Brann.bk\" was left as it was.",
            "");
        CToolsApp next;
        QVERIFY(next.InitInstance());
        VERIFY_BOXES(*m_services);
        next.MainFrame()->close();
        next.ExitInstance();
    }

  private:
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
};

QTEST_MAIN(EndRequestsTest)
#include "EndRequests_test.moc"
