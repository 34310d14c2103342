// SPDX-License-Identifier: GPL-3.0-or-later
// The table over a real mosquitto, started by the test on 127.0.0.1.
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "dice/RollLog.h"
#include "support/LocalTable.h"
#include "support/TableSeat.h"
#include "support/TempTree.h"
#include "table/TableBlind.h"
#include "table/TableClient.h"
#include "table/TableHost.h"
#include "table/TableKeep.h"

using namespace std::chrono_literals;

namespace {

// Every roll a seat was shown, by id.
class CShown final : public ITableListener {
  public:
    // A roll delivered twice raises its count to 2 but leaves the map's size alone, so Size() is
    // the number of different rolls and Counts() is what betrays a repeat. The getters copy under
    // the lock, so a test can walk the result while rolls still arrive.
    void OnRoll(const TableRoll& roll, bool history) override {
        std::lock_guard lock(m_mutex);
        ++m_count[roll.id];
        m_rolls[roll.id] = roll;
        if (history) ++m_history;
    }
    std::map<std::string, int> Counts() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    std::size_t Size() {
        std::lock_guard lock(m_mutex);
        return m_count.size();
    }
    std::map<std::string, TableRoll> Rolls() {
        std::lock_guard lock(m_mutex);
        return m_rolls;
    }
    int History() {
        std::lock_guard lock(m_mutex);
        return m_history;
    }

  private:
    std::mutex m_mutex;
    std::map<std::string, int> m_count;
    std::map<std::string, TableRoll> m_rolls;
    int m_history = 0;
};

// Polls every 5 ms. The condition is tested before the clock, so one that already holds succeeds
// even with a zero timeout, and one that comes true during the last sleep still counts.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Die, total and text are derived from the same number and agree: i = 3 gives a 4, i = 19 a 20,
// and i = 20 wraps round to 1.
RollLogEntry Entry(int i) {
    RollLogEntry e;
    e.time = "2027-01-03T10:15:02+01:00";
    e.source = "dice-roller";
    e.expression = "1d20";
    e.dice = {{std::to_string(i % 20 + 1)}};
    e.total = i % 20 + 1;
    e.text = "1d20: [" + std::to_string(i % 20 + 1) + "] = " + std::to_string(i % 20 + 1);
    return e;
}

// A broker of its own in a temporary folder; stopped by the destructor, in
// every path a test can take.
class TableBrokerTest : public testing::Test {
  protected:
    // A skip in SetUp keeps the test's body from running. The broker is not started here, so that
    // a test can still change m_settings first, as the TLS test does with its certificate.
    void SetUp() override {
        if (CTableHost::FindBroker().empty()) GTEST_SKIP() << "mosquitto is not installed";
        m_settings = LocalTableSettings();
    }
    void StartHost() {
        m_host = std::make_unique<CTableHost>(m_tree.root() + "/state/table");
        std::string error;
        ASSERT_TRUE(m_host->Prepare(m_settings, error)) << error;
        ASSERT_TRUE(m_host->Start(error)) << error;
    }
    TableClientOptions Seat(const TableInvitation& inv, bool gm = false) {
        TableClientOptions o;
        o.invitation = inv;
        o.tls = false;
        o.gameMaster = gm;
        return o;
    }
    // A failed invitation is recorded without ending the test, and the caller gets an empty one to
    // go on with.
    TableInvitation Invite(const std::string& player) {
        std::string error;
        auto inv = m_host->Invite(player, "127.0.0.1", error);
        EXPECT_TRUE(inv) << error;
        return inv.value_or(TableInvitation{});
    }

    // Declared before m_host, so it is destroyed after it: the broker's folder is there for as
    // long as the host object lives.
    TempTree m_tree{TempTree::Files{}, TempTree::Cwd::Stay};
    TableHostSettings m_settings;
    std::unique_ptr<CTableHost> m_host;
};

// A plain MQTT subscriber of everything, as a player might try.
class CRawSubscriber {
  public:
    CRawSubscriber(const TableInvitation& inv) {
        mosquitto_lib_init();
        // The object goes in as user data because the callbacks are plain C function pointers and
        // can capture nothing.
        m_mosq = mosquitto_new(nullptr, true, this);
        mosquitto_username_pw_set(m_mosq, inv.player.c_str(), inv.key.c_str());
        // Subscribing in the connect callback repeats it on every reconnection. This session is a
        // clean one, so after the broker's restart the old subscription would otherwise be gone.
        mosquitto_connect_callback_set(m_mosq, [](mosquitto* m, void*, int rc) {
            if (rc == 0) mosquitto_subscribe(m, nullptr, "arvendo/#", 1);
        });
        mosquitto_message_callback_set(
            m_mosq, [](mosquitto*, void* self, const mosquitto_message* msg) {
                auto* me = static_cast<CRawSubscriber*>(self);
                ++me->all;
                if (std::string(msg->topic).find("/gm/") != std::string::npos) ++me->secret;
            });
        mosquitto_connect(m_mosq, inv.host.c_str(), inv.port, 20);
        mosquitto_loop_start(m_mosq);
    }
    // The order matters: an unforced loop_stop waits for the network thread, which ends only after
    // the disconnect, and the handle may be freed only once that thread is gone.
    ~CRawSubscriber() {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, false);
        mosquitto_destroy(m_mosq);
    }
    // Atomic because the library's thread counts while the test's thread reads.
    std::atomic<int> all{0};
    std::atomic<int> secret{0};

  private:
    mosquitto* m_mosq;
};

TEST_F(TableBrokerTest, FourSeatsSeeEveryRollTheyMayOnceThroughARestart) {
    StartHost();
    const std::array<std::string, 4> names{"GM", "Mira", "Bran", "Ayla"};
    // Declared before the seats, so these listeners outlive the clients that hold pointers to
    // them.
    std::array<CShown, 4> shown;
    std::vector<std::unique_ptr<CTableClient>> seats;
    std::string error;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TableInvitation inv = i == 0 ? m_host->GameMaster() : Invite(names[i]);
        TableClientOptions o = Seat(inv, i == 0);
        o.askHistory = false;
        seats.push_back(std::make_unique<CTableClient>(o, &shown[i]));
        ASSERT_TRUE(seats.back()->Start(error)) << error;
    }
    // Everyone is in before the first roll, since no seat asks for the history that could make up
    // for rolls sent earlier.
    for (auto& seat : seats) ASSERT_TRUE(seat->WaitConnected(5s)) << seat->StateMessage();
    CRawSubscriber snoop(Invite("Snoop"));

    constexpr int kRolls = 1000;
    // The modes rotate by round and by seat: in round 0 GM rolls Public, Mira GmOnly, Bran Blind
    // and Ayla Self, and in round 1 each moves on by one. Over 1000 rounds every seat sends 250
    // rolls of each mode.
    const RollMode modes[] = {RollMode::Public, RollMode::GmOnly, RollMode::Blind, RollMode::Self};
    std::map<std::string, TableRoll> sent;
    for (int r = 0; r < kRolls; ++r) {
        if (r == kRolls / 2) {
            // The broker goes down mid-run; rolls go on and wait.
            m_host->Stop();
            // Goes on only when every seat has noticed the loss, so that the next 100 rounds, 400
            // rolls in all, are really made offline.
            for (auto& seat : seats)
                ASSERT_TRUE(WaitFor([&] { return seat->State() != TableState::Connected; }, 5s));
        }
        if (r == kRolls / 2 + 100) {
            // Checked before the restart, while Mira's offline rolls must still be waiting. Start
            // alone is enough afterwards: the folder was prepared before, and the seats are left
            // to reconnect by themselves.
            EXPECT_FALSE(seats[1]->Unsent().empty());
            ASSERT_TRUE(m_host->Start(error)) << error;
        }
        for (std::size_t i = 0; i < seats.size(); ++i) {
            // The id that ties a sent roll to what the others are shown is known only from the
            // roll Send returns.
            const TableRoll roll = seats[i]->Send(modes[(r + i) % 4], Entry(r));
            sent[roll.id] = roll;
        }
    }
    // This is about the senders' queues alone; whether the other seats were shown the rolls is
    // waited for separately below.
    for (auto& seat : seats) ASSERT_TRUE(seat->WaitSent(15s)) << seat->Unsent().size();

    // What each seat may see: its own rolls, the public ones, and for the
    // game master every one sent.
    std::array<std::size_t, 4> expected{};
    // With 250 rolls per mode and seat, a player may see 1000 of their own and 3 x 250 public
    // ones, 1750 in all. The game master may see 1000 of their own and 3 x 750 of the players',
    // 3250 in all, as only the players' Self rolls stay hidden.
    for (std::size_t i = 0; i < seats.size(); ++i)
        for (const auto& [id, roll] : sent)
            if (roll.player == names[i] || roll.mode == RollMode::Public ||
                (i == 0 && roll.mode != RollMode::Self))
                ++expected[i];
    for (std::size_t i = 0; i < seats.size(); ++i)
        EXPECT_TRUE(WaitFor([&] { return shown[i].Size() >= expected[i]; }, 15s))
            << names[i] << " saw " << shown[i].Size() << " of " << expected[i];
    for (std::size_t i = 0; i < seats.size(); ++i) {
        std::size_t mine = 0;
        for (const auto& [id, count] : shown[i].Counts()) {
            EXPECT_EQ(count, 1) << names[i] << " shown " << id << " " << count << " times";
            const auto it = sent.find(id);
            ASSERT_NE(it, sent.end());
            const TableRoll& roll = it->second;
            const bool allowed = roll.player == names[i] || roll.mode == RollMode::Public ||
                                 (i == 0 && roll.mode != RollMode::Self);
            EXPECT_TRUE(allowed) << names[i] << " saw a " << RollModeName(roll.mode) << " roll of "
                                 << roll.player;
            mine += roll.player == names[i];
        }
        // A seat is shown its own rolls in every mode, Blind and Self included, hence all 1000.
        EXPECT_EQ(mine, static_cast<std::size_t>(kRolls)) << names[i];
        EXPECT_EQ(shown[i].Size(), expected[i]) << names[i];
        EXPECT_EQ(seats[i]->DropsTotal(), 0) << names[i];
    }
    // The game master saw every number of every player: no gap.
    EXPECT_TRUE(seats[0]->GapTexts().empty());
    // Subscribed to everything, a player gets no secret roll: the broker refuses it.
    EXPECT_TRUE(WaitFor([&] { return snoop.all.load() > 0; }, 5s));
    // Means something only because of the wait before it: a subscriber that received nothing at
    // all would also count no secret rolls.
    EXPECT_EQ(snoop.secret.load(), 0);
    // The four seats alone: the raw subscriber is connected too but does not count as online.
    EXPECT_EQ(seats[0]->Online().size(), 4u);

    // A late joiner is sent the last 100 rolls it may see.
    CShown lateShown;
    CTableClient late(Seat(Invite("Late")), &lateShown);
    ASSERT_TRUE(late.Start(error)) << error;
    ASSERT_TRUE(WaitFor([&] { return lateShown.History() >= 100; }, 5s)) << lateShown.History();
    // Late is no game master and has rolled nothing, so public rolls are the only ones left for it
    // to see.
    for (const auto& [id, roll] : lateShown.Rolls()) EXPECT_EQ(roll.mode, RollMode::Public);
}

TEST_F(TableBrokerTest, DropsAndCountsForgedAndOversizedMessages) {
    StartHost();
    std::string error;
    CShown miraShown;
    TableClientOptions miraSeat = Seat(Invite("Mira"));
    miraSeat.askHistory = false;
    CTableClient mira(miraSeat, &miraShown);
    TableClientOptions branSeat = Seat(Invite("Bran"));
    branSeat.askHistory = false;
    CTableClient bran(branSeat);
    ASSERT_TRUE(mira.Start(error) && bran.Start(error)) << error;
    ASSERT_TRUE(mira.WaitConnected(5s) && bran.WaitConnected(5s));

    // Complete and well formed apart from the name, so that the name is the reason it is dropped
    // and not a missing field.
    TableRoll forged;
    forged.id = NewRollId();
    forged.player = "Mira";
    forged.seq = 1;
    forged.entry = Entry(3);
    // Bran can write only his own topic; there he writes as Mira.
    ASSERT_TRUE(
        bran.PublishRaw(RollTopic("Thursday", RollMode::Public, "Bran"), EncodeTableRoll(forged)));
    // Mira's topic is not Bran's to write: the broker drops it unseen.
    ASSERT_TRUE(
        bran.PublishRaw(RollTopic("Thursday", RollMode::Public, "Mira"), EncodeTableRoll(forged)));
    // Ten MiB of braces are no valid JSON either, yet must be counted as oversized: with the short
    // bad text that follows, Malformed has to end at exactly 1.
    ASSERT_TRUE(bran.PublishRaw(RollTopic("Thursday", RollMode::Public, "Bran"),
                                std::string(10 * 1024 * 1024, '{')));
    ASSERT_TRUE(bran.PublishRaw(RollTopic("Thursday", RollMode::Public, "Bran"), "not json"));
    // A real roll after them shows all were taken in order.
    bran.Send(RollMode::Public, Entry(5));
    ASSERT_TRUE(WaitFor([&] { return miraShown.Size() >= 1; }, 10s));
    // This also covers the forgery sent to Mira's topic. PublishRaw returned true for it, which
    // tells only that it was handed over, and with name and topic in agreement it would not show
    // up in the ForgedName count.
    EXPECT_EQ(miraShown.Size(), 1u);
    EXPECT_EQ(miraShown.Rolls().begin()->second.player, "Bran");
    EXPECT_EQ(mira.Drops(DropReason::ForgedName), 1);
    EXPECT_EQ(mira.Drops(DropReason::Oversized), 1);
    EXPECT_EQ(mira.Drops(DropReason::Malformed), 1);
}

TEST_F(TableBrokerTest, AWrongKeyIsRefusedWithAClearMessage) {
    StartHost();
    TableInvitation inv = Invite("Mira");
    inv.key = "0000000000000000wrong";
    CTableClient mira(Seat(inv));
    std::string error;
    // Start succeeds even with a bad key, because the refusal comes later from the broker;
    // WaitSettled then waits for an outcome of either kind.
    ASSERT_TRUE(mira.Start(error)) << error;
    ASSERT_TRUE(mira.WaitSettled(5s));
    EXPECT_EQ(mira.State(), TableState::Refused);
    EXPECT_EQ(mira.StateMessage(),
              "the table refused the key of Mira: ask the game master for a new invitation");
    // Another player's key lets no one in under a name of their own choice.
    TableInvitation bran = Invite("Bran");
    // The key stays Bran's own and valid, so what must be refused is the pairing of name and key.
    bran.player = "Mira";
    CTableClient posing(Seat(bran));
    ASSERT_TRUE(posing.Start(error));
    ASSERT_TRUE(posing.WaitSettled(5s));
    EXPECT_EQ(posing.State(), TableState::Refused);

    // The command line: exit 2 and one line.
    const std::string command =
        std::string(ARVENDO_CLI) + " table status --invite '" + FormatInvitation(inv) + "' 2>&1";
    // The pipe carries standard output only, so the command's 2>&1 is what brings the error line
    // into `out`.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // pclose returns a wait status, not the exit code, so the 2 has to be taken out with
    // WEXITSTATUS.
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(out,
              "arvendo-cli: the table refused the key of Mira: ask the game master for a new "
              "invitation\n");
}

// True only for exit status 0; a command that is missing or fails gives false, without its output
// in the test's log.
bool RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(TableBrokerTest, SpeaksTlsWithTheCaItIsGiven) {
    const std::string dir = m_tree.root();
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    {
        std::FILE* ext = std::fopen((dir + "/ext.cnf").c_str(), "w");
        ASSERT_TRUE(ext);
        // The clients connect to an IP address, and a certificate is matched against an address
        // through its subjectAltName. The file is closed before openssl reads it, so the buffered
        // line is on disk.
        std::fputs("subjectAltName=IP:127.0.0.1\n", ext);
        std::fclose(ext);
    }
    // Three steps that build on each other: a self-signed CA, a key and request for the server,
    // then the server's certificate signed by that CA. -nodes leaves the keys without a
    // passphrase, so nothing stops to ask for one.
    ASSERT_TRUE(RunQuietly("openssl req -x509" + ec + "-keyout " + dir + "/ca.key -out " + dir +
                           "/ca.pem -days 2 -subj /CN=TableTestCA"));
    ASSERT_TRUE(RunQuietly("openssl req" + ec + "-keyout " + dir + "/server.key -out " + dir +
                           "/server.csr -subj /CN=127.0.0.1"));
    ASSERT_TRUE(RunQuietly("openssl x509 -req -in " + dir + "/server.csr -CA " + dir +
                           "/ca.pem -CAkey " + dir + "/ca.key -CAcreateserial -out " + dir +
                           "/server.pem -days 2 -extfile " + dir + "/ext.cnf"));
    // Must be set before StartHost, which passes m_settings to Prepare.
    m_settings.certFile = dir + "/server.pem";
    m_settings.keyFile = dir + "/server.key";
    StartHost();
    std::string error;
    CShown gmShown;
    TableClientOptions gm = Seat(m_host->GameMaster(), true);
    // Seat() turns TLS off, so each client of this test has to turn it on again and name the CA
    // that signed the server's certificate.
    gm.tls = true;
    gm.caFile = dir + "/ca.pem";
    CTableClient master(gm, &gmShown);
    TableClientOptions player = Seat(Invite("Mira"));
    player.tls = true;
    player.caFile = dir + "/ca.pem";
    CTableClient mira(player);
    ASSERT_TRUE(master.Start(error) && mira.Start(error)) << error;
    ASSERT_TRUE(master.WaitConnected(5s)) << master.StateMessage();
    ASSERT_TRUE(mira.WaitConnected(5s)) << mira.StateMessage();
    mira.Send(RollMode::GmOnly, Entry(1));
    // A roll that reaches the game master shows that data passes over TLS, beyond the connection
    // being made.
    EXPECT_TRUE(WaitFor([&] { return gmShown.Size() == 1; }, 5s));
    // Plain MQTT is not spoken on a TLS listener.
    TableClientOptions plain = Seat(Invite("Bran"));
    CTableClient bran(plain);
    ASSERT_TRUE(bran.Start(error));
    EXPECT_FALSE(bran.WaitConnected(1500ms));
}

// The game master shows a blind roll to its roller: once, to that seat
// alone; a reveal from a player never arrives, one of an unknown id is counted.
TEST_F(TableBrokerTest, TheGameMasterRevealsABlindRollToItsRoller) {
    StartHost();
    std::string error;
    // Given no log folder, these listeners keep rolls in memory only.
    CSeat gmSeen("GM"), miraSeen("Mira"), branSeen("Bran");
    CTableClient gm(Seat(m_host->GameMaster(), true), &gmSeen);
    TableClientOptions miraSeat = Seat(Invite("Mira"));
    miraSeat.askHistory = false;
    CTableClient mira(miraSeat, &miraSeen);
    TableClientOptions branSeat = Seat(Invite("Bran"));
    branSeat.askHistory = false;
    CTableClient bran(branSeat, &branSeen);
    ASSERT_TRUE(gm.Start(error) && mira.Start(error) && bran.Start(error)) << error;
    ASSERT_TRUE(gm.WaitConnected(5s) && mira.WaitConnected(5s) && bran.WaitConnected(5s));

    const TableRoll blind = mira.Send(RollMode::Blind, Entry(7));
    ASSERT_TRUE(WaitFor([&] { return gmSeen.Rolls().size() == 1; }, 5s));
    EXPECT_EQ(gmSeen.Rolls()[0].id, blind.id);

    // Bran is no game master: his client will not, and the broker does not
    // let a raw reveal through (his public roll after it, on the same
    // connection, shows it would have come first).
    EXPECT_FALSE(bran.Reveal(blind.id, "Mira"));
    ASSERT_TRUE(bran.PublishRaw(RevealTopic("Thursday", "Mira"), EncodeReveal(blind.id)));
    bran.Send(RollMode::Public, Entry(2));
    // Mira's two rolls are her own blind one and Bran's public one; the latter marks the point by
    // which his reveal would have come.
    ASSERT_TRUE(WaitFor([&] { return miraSeen.Rolls().size() == 2; }, 5s));
    EXPECT_TRUE(miraSeen.Revealed().empty());

    EXPECT_FALSE(gm.Reveal("not-an-id", "Mira"));
    // Well formed but never rolled, so it does go out, unlike the malformed id above, and it is
    // Mira's client that has to reject and count it.
    ASSERT_TRUE(gm.Reveal(NewRollId(), "Mira"));
    ASSERT_TRUE(gm.Reveal(blind.id, "Mira"));
    ASSERT_TRUE(gm.Reveal(blind.id, "Mira"));  // twice: shown once
    // Both reveals of the blind roll are out before Bran's next roll, so that roll can serve as
    // the mark after which a second showing would have been seen.
    ASSERT_TRUE(gm.WaitSent(5s));
    ASSERT_TRUE(WaitFor([&] { return !miraSeen.Revealed().empty(); }, 5s));
    bran.Send(RollMode::Public, Entry(3));
    ASSERT_TRUE(WaitFor([&] { return miraSeen.Rolls().size() == 3; }, 5s));
    EXPECT_EQ(miraSeen.Revealed(), std::vector<std::string>{blind.id});
    // Just the id nobody rolled: the repeated reveal is ignored without being counted as unknown.
    EXPECT_EQ(mira.Drops(DropReason::UnknownReveal), 1);
    EXPECT_TRUE(gm.Revealed(blind.id));
    // Nobody else hears of it; the game master's own echo is no drop.
    EXPECT_TRUE(branSeen.Revealed().empty());
    EXPECT_EQ(bran.DropsTotal(), 0);
    EXPECT_EQ(gm.DropsTotal(), 0);
}

struct CliRun {
    // Stays -1 when the command could not be started, which no exit code can equal.
    int status = -1;
    std::string out;
};

// The command line as one user: their own config and state folders.
CliRun RunCli(const std::string& home, const std::string& args) {
    // Separate config and state folders let two users share one machine. The language is pinned
    // because the tests compare exact output. `args` reaches the shell as it is, so callers quote
    // what needs it.
    const std::string command = "env XDG_CONFIG_HOME='" + home + "/config' XDG_STATE_HOME='" +
                                home + "/state' ARVENDO_LANG=original " + ARVENDO_CLI + " " + args +
                                " 2>&1";
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    run.status = WEXITSTATUS(::pclose(pipe));
    return run;
}

// A player's blind roll from a terminal: "?" there and in their log (which
// keeps it whole) until the game master, from a terminal too, reveals it by
// the id the table gave it.
TEST_F(TableBrokerTest, ABlindRollOfTheCommandLineIsRevealedByTheGameMastersCommand) {
    StartHost();
    const std::string gmHome = m_tree.root() + "/gm", miraHome = m_tree.root() + "/mira";
    const std::string gmLog = gmHome + "/state/Dravik/Arvendo";
    const std::string miraTable = miraHome + "/state/Dravik/Arvendo/table";
    std::string error;
    KeptTable gmKept;
    gmKept.invitation = m_host->GameMaster();
    gmKept.tls = false;
    gmKept.gameMaster = true;
    // Saved where the game master's commands look under their own XDG_CONFIG_HOME, which is why
    // those are run without --invite while Mira's carry hers.
    ASSERT_TRUE(SaveKeptTable(gmKept, error, gmHome + "/config/Dravik/Arvendo/table.json"))
        << error;
    // The game master's windows, say, log the table's rolls; Mira's seat
    // hears the reveal and marks it in her book.
    CSeat gmSeen("GM", gmLog);
    CTableClient gm(Seat(m_host->GameMaster(), true), &gmSeen);
    const TableInvitation miraInv = Invite("Mira");
    TableClientOptions miraSeat = Seat(miraInv);
    miraSeat.askHistory = false;
    // Ties the reveal to the files: the listening seat marks the roll in the same state folder the
    // command line wrote it to, so a later `log` can show it.
    miraSeat.revealOwn = [&](const std::string& id) { return RevealBlindRoll(miraTable, id); };
    CSeat miraSeen("Mira");
    CTableClient mira(miraSeat, &miraSeen);
    ASSERT_TRUE(gm.Start(error) && mira.Start(error)) << error;
    ASSERT_TRUE(gm.WaitConnected(5s) && mira.WaitConnected(5s));

    const std::string invite = " --no-tls --invite '" + FormatInvitation(miraInv) + "'";
    CliRun rolled = RunCli(miraHome, "roll 1d20 --table blind" + invite);
    ASSERT_EQ(rolled.status, 0) << rolled.out;
    EXPECT_EQ(rolled.out, "?\n");
    // CSeat logs a roll before listing it, so once it is seen here the reveal command will find it
    // in the game master's log.
    ASSERT_TRUE(WaitFor([&] { return gmSeen.Rolls().size() == 1; }, 5s));
    const TableRoll roll = gmSeen.Rolls()[0];
    EXPECT_EQ(roll.mode, RollMode::Blind);

    CliRun log = RunCli(miraHome, "log");
    EXPECT_NE(log.out.find("1d20: ?"), std::string::npos) << log.out;
    // The full text, taken from the game master's copy, must not appear in Mira's log before the
    // reveal.
    EXPECT_EQ(log.out.find(roll.entry.text), std::string::npos) << log.out;
    CliRun json = RunCli(miraHome, "log --json");
    // With exceptions off, bad output gives a value that is no object, and the assertion below
    // prints it instead of the parser throwing.
    const auto doc = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << json.out;
    EXPECT_TRUE(doc["entries"][0]["total"].is_null());
    EXPECT_EQ(doc["entries"][0]["hidden"], true);

    // Only the game master reveals, and only a roll their log has.
    CliRun byMira = RunCli(miraHome, "table reveal " + roll.id + invite);
    EXPECT_EQ(byMira.status, 2);
    EXPECT_EQ(byMira.out, "arvendo-cli: table reveal: only the game master reveals rolls\n");
    // A valid id that no roll has, so the command fails on the log lookup and not on the id's
    // form.
    const std::string unknown = NewRollId();
    CliRun none = RunCli(gmHome, "table reveal " + unknown);
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "arvendo-cli: table reveal: no blind roll of a player has the id '" +
                            unknown + "' in the roll log\n");
    CliRun revealed = RunCli(gmHome, "table reveal " + roll.id);
    ASSERT_EQ(revealed.status, 0) << revealed.out;
    EXPECT_EQ(revealed.out, "Revealed the roll to Mira\n");
    ASSERT_TRUE(WaitFor([&] { return !miraSeen.Revealed().empty(); }, 5s));

    // The reverse of the check before the reveal: the whole text is there now and the question
    // mark is gone.
    log = RunCli(miraHome, "log");
    EXPECT_NE(log.out.find(roll.entry.text), std::string::npos) << log.out;
    EXPECT_EQ(log.out.find("1d20: ?"), std::string::npos) << log.out;
}

}  // namespace
