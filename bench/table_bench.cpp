// SPDX-License-Identifier: GPL-3.0-or-later
// Roll-to-shown latency at a table on loopback: 4 seats, 1 000 public rolls
// each, every roll timed from Send to its showing at each other seat; beside
// it the floor, a bare libmosquitto publish/subscribe loop over the same
// broker, accounts and payload size. Rounds of both alternate. Prints the
// median and the 99th percentile of each; fails when our median is over
// 1.5 times the floor's.
#include <mosquitto.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LocalTable.h"
#include "table/TableClient.h"
#include "table/TableHost.h"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kSeats = 4;
// Rounds per kind: in each round every seat sends one roll, so a complete run times 1000 x 4 x 3 =
// 12 000 arrivals for each kind.
constexpr int kRolls = 1000;
constexpr int kBlock = 50;  // rounds of one kind before the other's

// The send times by message, and the latencies of their arrivals.
struct Clocks {
    // Guards `sent` and `latencies`, which the sending thread and the receiving callbacks share.
    // `arrived` is atomic so that the main loop can poll it without the lock.
    std::mutex mutex;
    std::map<std::string, Clock::time_point> sent;
    std::vector<double> latencies;  // microseconds
    std::atomic<int> arrived{0};
    // Takes the time before the lock, so waiting for another arrival's bookkeeping is not counted
    // as latency. The entry stays in `sent` because the same message arrives at three seats. An
    // unknown key is neither timed nor counted.
    void Arrive(const std::string& key) {
        const auto now = Clock::now();
        std::lock_guard lock(mutex);
        const auto it = sent.find(key);
        if (it == sent.end()) return;
        latencies.push_back(std::chrono::duration<double, std::micro>(now - it->second).count());
        ++arrived;
    }
};

class CSeatClock final : public ITableListener {
  public:
    CSeatClock(Clocks& clocks, std::string me) : m_clocks(clocks), m_me(std::move(me)) {}
    void OnRoll(const TableRoll& roll, bool) override {
        // The sender's own roll is skipped, which leaves three arrivals per roll, the number each
        // round waits for.
        if (roll.player != m_me) m_clocks.Arrive(roll.id);
    }

  private:
    Clocks& m_clocks;
    std::string m_me;
};

// The floor: one plain client per account, publishing on its own topic and
// subscribed to everyone's.
struct BareSeat {
    // The client keeps this struct's address as its callback argument, so a seat must stay in
    // place while its client exists.
    mosquitto* mosq = nullptr;
    Clocks* clocks = nullptr;
    std::string topic;
    std::atomic<bool> subscribed{false};
};

// Polls every 100 microseconds and returns false once the timeout has passed. The polling step
// does not blur the results, since arrivals are stamped in the callbacks.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main() {
    // A writable array, because mkdtemp replaces the X's in place.
    char dirTemplate[] = "/tmp/arvendo-table-bench-XXXXXX";
    if (!::mkdtemp(dirTemplate)) return 2;
    const std::string dir = dirTemplate;
    CTableHost host(dir + "/table");
    std::string error;
    if (CTableHost::FindBroker().empty() || !StartLocalTable(host, error, "Bench")) {
        std::fprintf(stderr, "table_bench: no broker: %s\n", error.c_str());
        return 2;
    }
    const std::array<std::string, kSeats> names{"GM", "Mira", "Bran", "Ayla"};
    std::array<TableInvitation, kSeats> invitations;
    invitations[0] = host.GameMaster();
    for (int i = 1; i < kSeats; ++i) invitations[i] = *host.Invite(names[i], "127.0.0.1", error);

    // Declared before the listeners, and those before the seats: destruction runs in reverse, so
    // no client outlives its listener and no listener its clocks.
    Clocks ours, floor;
    std::vector<std::unique_ptr<CSeatClock>> listeners;
    std::vector<std::unique_ptr<CTableClient>> seats;
    for (int i = 0; i < kSeats; ++i) {
        listeners.push_back(std::make_unique<CSeatClock>(ours, names[i]));
        TableClientOptions o;
        o.invitation = invitations[i];
        o.tls = false;
        o.gameMaster = i == 0;
        o.askHistory = false;
        o.persistent = false;
        o.clientIdSuffix = "bench";
        seats.push_back(std::make_unique<CTableClient>(o, listeners.back().get()));
        seats.back()->Start(error);
    }
    for (auto& s : seats)
        if (!s->WaitConnected(5s)) return 2;

    mosquitto_lib_init();
    std::array<BareSeat, kSeats> bare;
    for (int i = 0; i < kSeats; ++i) {
        BareSeat& b = bare[i];
        b.clocks = &floor;
        b.topic = RollTopic("Bench", RollMode::Public, names[i]);
        // A null id makes the library generate one, which it permits only with a clean session.
        // `&b` comes back as `self` in the callbacks.
        b.mosq = mosquitto_new(nullptr, true, &b);
        mosquitto_int_option(b.mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        // Turns off Nagle's algorithm, so that small publishes are not held back to be merged.
        mosquitto_int_option(b.mosq, MOSQ_OPT_TCP_NODELAY, 1);
        mosquitto_username_pw_set(b.mosq, invitations[i].player.c_str(),
                                  invitations[i].key.c_str());
        mosquitto_subscribe_callback_set(b.mosq, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<BareSeat*>(self)->subscribed = true;
        });
        mosquitto_message_callback_set(
            b.mosq, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto* me = static_cast<BareSeat*>(self);
                // The wildcard subscription also brings back the seat's own messages; dropping
                // them matches the filter in CSeatClock.
                if (me->topic == m->topic) return;
                // The message's first 32 bytes are its key.
                me->clocks->Arrive(std::string(static_cast<const char*>(m->payload), 32));
            });
        mosquitto_connect(b.mosq, "127.0.0.1", host.Settings().port, 20);
        mosquitto_subscribe(b.mosq, nullptr, "arvendo/Bench/roll/+", 1);
        mosquitto_loop_start(b.mosq);
    }
    // A message published before the broker has acknowledged a subscription could miss that seat,
    // and the first round would then never reach its count.
    for (auto& b : bare)
        if (!WaitFor([&] { return b.subscribed.load(); }, 5s)) return 2;

    RollLogEntry entry;
    entry.time = "2027-01-03T10:15:02+01:00";
    entry.source = "dice-roller";
    entry.expression = "1d20";
    entry.dice = {{"17"}};
    entry.total = 17;
    entry.text = "1d20: [17] = 17";
    TableRoll sample{NewRollId(), "Mira", 1, RollMode::Public, entry};
    const std::string payloadModel = EncodeTableRoll(sample);

    // 4 senders x 3 receivers = 12 arrivals per round.
    const int expectedPerRound = kSeats * (kSeats - 1);
    bool ok = true;
    for (int block = 0; block < kRolls / kBlock && ok; ++block) {
        for (int kind = 0; kind < 2 && ok; ++kind) {
            // The kind that goes first changes with each block: ours, floor, then floor, ours.
            // Slow drift in the machine's load thus falls on both alike.
            const bool mine = (kind + block) % 2 == 0;
            Clocks& clocks = mine ? ours : floor;
            for (int r = 0; r < kBlock && ok; ++r) {
                // The previous round of this kind was waited for in full, so this count plus 12
                // marks the end of the new round.
                const int before = clocks.arrived.load();
                for (int i = 0; i < kSeats; ++i) {
                    if (mine) {
                        // The id is known only once sent: time it from just before.
                        const auto start = Clock::now();
                        const std::string id = NewRollId();
                        {
                            std::lock_guard lock(clocks.mutex);
                            // Must be stored before the send: the arrival comes in on another
                            // thread, possibly before the call returns, and Arrive ignores ids it
                            // does not find.
                            clocks.sent[id] = start;
                        }
                        TableRoll roll;
                        // Send draws its own id; keep ours by sending it as a resend.
                        roll.id = id;
                        roll.player = names[i];
                        // Runs from 1 (block 0, r 0) to 1000 (block 19, r 49) for each seat.
                        roll.seq = block * kBlock + r + 1;
                        roll.entry = entry;
                        seats[i]->Resend(roll);
                    } else {
                        std::string payload = NewRollId();
                        // The fresh id takes the place of as many leading bytes of the model,
                        // keeping the payload as long as an encoded roll: with a 32-byte id and a
                        // 300-byte model, 32 + 268. The min keeps substr from throwing if the
                        // model is shorter than the id.
                        payload +=
                            payloadModel.substr(std::min(payload.size(), payloadModel.size()));
                        {
                            std::lock_guard lock(clocks.mutex);
                            clocks.sent[payload.substr(0, 32)] = Clock::now();
                        }
                        mosquitto_publish(bare[i].mosq, nullptr, bare[i].topic.c_str(),
                                          static_cast<int>(payload.size()), payload.data(), 1,
                                          false);
                    }
                }
                // Rounds run in lockstep, so at most four messages are under way at once. A round
                // still short after 5 seconds clears `ok`, which ends all the loops.
                ok =
                    WaitFor([&] { return clocks.arrived.load() >= before + expectedPerRound; }, 5s);
            }
        }
    }
    for (auto& s : seats) s->Stop();
    for (auto& b : bare) {
        // Disconnecting comes first because loop_stop without force waits for the network thread
        // to end, which it does only after a disconnect.
        mosquitto_disconnect(b.mosq);
        mosquitto_loop_stop(b.mosq, false);
        mosquitto_destroy(b.mosq);
    }
    host.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // Checked after the teardown, so a run that lost rolls still stops the host and removes its
    // directory.
    if (!ok) {
        std::fprintf(stderr, "table_bench: rolls were lost\n");
        return 1;
    }
    // The clients are stopped by now, so the latencies are read without the mutex.
    const double oursMedian = Percentile(ours.latencies, 0.5);
    const double floorMedian = Percentile(floor.latencies, 0.5);
    const double ratio = oursMedian / floorMedian;
    std::printf("%-58s %10s %10s %7s %5s\n", "operation (4 seats x 1 000 rolls, loopback)",
                "median", "p99", "ratio", "goal");
    std::printf("%-58s %8.0f us %7.0f us %7.2f %5.2f %s\n", "roll-to-shown, the table's client",
                oursMedian, Percentile(ours.latencies, 0.99), ratio, 1.5,
                ratio <= 1.5 ? "ok" : "OVER");
    std::printf("%-58s %8.0f us %7.0f us\n", "  floor: bare libmosquitto publish/subscribe",
                floorMedian, Percentile(floor.latencies, 0.99));
    std::printf("  (%zu and %zu arrivals timed)\n", ours.latencies.size(), floor.latencies.size());
    // Exit status: 0 within the goal, 1 for a ratio over 1.5 or lost rolls, 2 when the setup
    // failed. A ratio of exactly 1.5 passes, as in the printed verdict.
    return ratio <= 1.5 ? 0 : 1;
}
