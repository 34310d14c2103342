// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ui/TableDlg.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "dice/RollLog.h"
#include "dice/RollLogService.h"
#include "support/LocalTable.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"
#include "table/TableHost.h"
#include "table/ui/KeyStore.h"
#include "table/ui/TableSession.h"
#include "table/ui/TableTemplate.h"

// Runs the table window against the one session the program shares, first with an invitation it
// must refuse and then with a local broker it really joins. Session and key store outlast a single
// test, so init installs a fresh key store in memory and cleanup leaves the table. What happens in
// the window is scripted before DoModal, which returns once the script has cancelled it. The
// joined session is then used to check how rolls are marked in the log.
class TableDlgTest : public QObject {
    Q_OBJECT
    std::unique_ptr<UiServices> m_services;
    // Does not own the store: SetKeyStore takes it over in init, and this pointer is kept only to
    // look inside.
    CMemoryKeyStore* m_keys = nullptr;

  private Q_SLOTS:
    void init() {
        m_services = std::make_unique<UiServices>();
        auto keys = std::make_unique<CMemoryKeyStore>();
        // The pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_keys = keys.get();
        SetKeyStore(std::move(keys));
    }
    void cleanup() {
        TableSession().Leave();
        UI_TEST_CLEANUP(m_services);
    }

    // A typed invitation that is none is refused with why, and nothing is joined.
    void refusesWhatIsNoInvitation() {
        m_services->prompter().Expect(
            "This is not an invitation: the invitation names no player and no key.", "");
        CTableDlg dlg(TableSession());
        OnNextModal([](QWidget* w) {
            // The text has a host, a port and a table but neither player nor key, the two things
            // the message names.
            Type(w, IDC_TABLE_INVITATION, "arvendo-table://h:1883/t");
            Click(w, IDC_TABLE_JOIN);
            // A refused invitation leaves the window open, so the script has to close it or
            // DoModal would not return.
            Click(w, IDCANCEL);
        });
        dlg.DoModal();
        QVERIFY(!TableSession().Joined());
        VERIFY_BOXES(*m_services);
    }

    // Joined from a pasted invitation: the state is shown, the key goes to
    // the key store and never to the profile.
    void joinsAndKeepsTheKeyOutOfTheProfile() {
        // Joining needs a real broker process, so the test is skipped on machines without one.
        if (CTableHost::FindBroker().empty()) QSKIP("mosquitto is not installed");
        TempTree tree(TempTree::Files{}, TempTree::Cwd::Stay);
        CTableHost host(tree.root() + "/table");
        std::string error;
        QVERIFY2(StartLocalTable(host, error), error.c_str());
        const auto mira = host.Invite("Mira", "127.0.0.1", error);
        QVERIFY(mira);
        const QString invitation = QString::fromStdString(FormatInvitation(*mira));
        CTableDlg dlg(TableSession());
        QString state;
        OnNextModal([&](QWidget* w) {
            Type(w, IDC_TABLE_INVITATION, invitation.toUtf8().constData());
            // The fields are filled in as soon as the text is entered, before Join is pressed.
            QCOMPARE(Text(w, IDC_TABLE_PLAYER), QStringLiteral("Mira"));
            QVERIFY(!Ctl<QCheckBox>(w, IDC_TABLE_TLS)->isChecked());
            Click(w, IDC_TABLE_JOIN);
            // The connection is made in the background, so the state is polled for up to five
            // seconds.
            QTRY_COMPARE_WITH_TIMEOUT(
                Text(w, IDC_TABLE_STATE),
                QStringLiteral("At the table Thursday as Mira \u2014 1 player"), 5000);
            QVERIFY(Enabled(w, IDC_TABLE_LEAVE));
            Click(w, IDCANCEL);
        });
        dlg.DoModal();
        // Closing the window does not leave the table.
        QVERIFY(TableSession().Joined());
        QCOMPARE(m_keys->Read(CTableSession::KeyAccount(*mira)).value_or(""), mira->key);
        // Each entry is searched for the key as a substring, so a key stored inside a longer value
        // would be found too.
        for (const char* entry : {"Host", "Table", "Player", "CaFile"})
            QVERIFY(m_services->profile().GetProfileString("Table", entry, "").find(mira->key) ==
                    std::string::npos);
        QCOMPARE(m_services->profile().GetProfileString("Table", "Player", ""),
                 std::string("Mira"));
        // A blind roll of the windows is logged whole but marked, and hidden
        // from its roller; a public one is not.
        SetRollLogFolder(tree.root() + "/log");
        RollLogEntry blind;
        blind.time = "2027-01-03T10:15:02+01:00";
        blind.source = "expression";
        blind.expression = "1d20";
        blind.dice = {{"17"}};
        blind.total = 17;
        blind.text = "1d20: [17] = 17";
        RollLogEntry open = blind;
        open.total = 3;
        // The mode is taken from the session when the roll is logged, not from the entry, so it is
        // set before each call. The totals 17 and 3 tell the two entries apart.
        TableSession().SetMode(RollMode::Blind);
        LogRoll(blind);
        TableSession().SetMode(RollMode::Public);
        LogRoll(open);
        FlushRollLog();
        const std::vector<RollLogEntry> logged = ReadRollLogFolder(tree.root() + "/log").entries;
        // The log folder is a global setting. It is put back before the comparisons, so a failing
        // one cannot leave it pointing into the temporary tree.
        SetRollLogFolder({});
        QCOMPARE(logged.size(), std::size_t{2});
        QCOMPARE(logged[0].total, 17);
        QVERIFY(logged[0].hidden);
        QCOMPARE(logged[0].tableMode, std::string("blind"));
        QCOMPARE(logged[0].tableId.size(), std::size_t{32});
        QVERIFY(TableSession().HiddenFromMe(logged[0]));
        QVERIFY(!TableSession().HiddenFromMe(logged[1]));
        QCOMPARE(logged[1].tableMode, std::string("public"));
        TableSession().Leave();
        QVERIFY(!TableSession().Joined());
    }
};

QTEST_MAIN(TableDlgTest)
#include "TableDlg_test.moc"
