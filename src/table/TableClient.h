// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "table/TableBlind.h"
#include "table/TableInvitation.h"
#include "table/TableLedger.h"
#include "table/TableMessage.h"

struct mosquitto;
struct mosquitto_message;
struct MosquittoApi;

struct TableClientOptions {
    TableInvitation invitation;
    bool tls = true;          // off by default for a host on this machine
    std::string caFile;       // empty: the system's authorities
    bool gameMaster = false;  // answers late joiners, reveals blind rolls
    // The broker keeps the seat's messages while it is away (and the
    // client's id stays the same); a one-off sender turns it off.
    bool persistent = true;
    std::string clientIdSuffix;
    bool askHistory = true;  // ask for the recent rolls on the first connect
    // The player's next roll number; without it the client counts from 1.
    std::function<long long()> nextSeq;
    // Marks a blind roll of this seat revealed (the blind book); without it
    // the seat knows the blind rolls it sent in this run only.
    std::function<RevealResult(const std::string& id)> revealOwn;
};

// The default TLS choice for a host: on unless the host is this machine.
bool DefaultTls(std::string_view host);

enum class TableState { Off, Connecting, Connected, Refused, Failed };

// Told of what happens at the table, on the network's own thread.
class ITableListener {
  public:
    virtual ~ITableListener() = default;
    // A roll to show: the seat's own (when sent, whatever the mode) or one
    // received; each once. `history` for the recent rolls sent to a late joiner.
    virtual void OnRoll(const TableRoll& roll, bool history) = 0;
    // The game master revealed this seat's blind roll `id`.
    virtual void OnRevealed(const std::string& /*id*/) {}
    virtual void OnSent(const std::string& /*id*/) {}
    virtual void OnState(TableState, const std::string& /*message*/) {}
    virtual void OnDropped(DropReason) {}
    virtual void OnPresence(const std::string& /*player*/, bool /*online*/) {}
};

// One seat at a table over the broker, through libmosquitto on its own
// thread: QoS 1, a persistent session, "offline" as the last will. Rolls
// sent while the broker is away wait in the outbox ("not sent") and go when
// it is back; receivers drop repeats by id.
class CTableClient {
  public:
    explicit CTableClient(TableClientOptions options, ITableListener* listener = nullptr);
    ~CTableClient();
    CTableClient(const CTableClient&) = delete;
    CTableClient& operator=(const CTableClient&) = delete;

    // Starts connecting (and reconnecting, until Stop). False with `error`
    // when the client cannot even start (a CA file that cannot be read).
    bool Start(std::string& error);
    // Says "offline", disconnects and joins the network's thread.
    void Stop();

    // A roll of this seat: numbered, shown to the listener, and sent unless
    // its mode is Self; with the entry's tableId when it has one. The roll as sent.
    TableRoll Send(RollMode mode, const RollLogEntry& entry);
    // A roll that was not sent before (kept by an earlier run): sent again,
    // not shown again.
    void Resend(const TableRoll& roll);
    // Publishes a raw message (tests; a forged or oversized one).
    bool PublishRaw(const std::string& topic, const std::string& payload);
    // The game master shows `roller` their blind roll `id`; sent as a roll
    // is (again after a lost connection). False for a seat that is not the
    // game master's, or an id or name that is none.
    bool Reveal(const std::string& id, const std::string& roller);

    // This seat revealed (or was shown) the roll `id` in this run.
    bool Revealed(const std::string& id) const;
    TableState State() const;
    std::string StateMessage() const;
    // Waits for the state to leave Connecting (or for Connected); false on timeout.
    bool WaitConnected(std::chrono::milliseconds timeout);
    bool WaitSettled(std::chrono::milliseconds timeout);
    // Waits until every roll is acknowledged by the broker.
    bool WaitSent(std::chrono::milliseconds timeout);
    std::vector<TableRoll> Unsent() const;
    // The players online, this seat included while connected.
    std::vector<std::string> Online() const;
    int Drops(DropReason reason) const;
    int DropsTotal() const;
    std::vector<std::string> GapTexts() const;
    const TableClientOptions& Options() const { return m_options; }

  private:
    static void OnConnectThunk(mosquitto*, void* self, int rc);
    static void OnDisconnectThunk(mosquitto*, void* self, int rc);
    static void OnMessageThunk(mosquitto*, void* self, const mosquitto_message* message);
    static void OnPublishThunk(mosquitto*, void* self, int mid);
    void OnConnect(int rc);
    void OnDisconnect(int rc);
    void OnMessage(const std::string& topic, const std::string& payload);
    void OnPublish(int mid);
    void SetState(TableState state, const std::string& message);
    // Publishes an outbox entry; the lock is held.
    void PublishPending(const std::string& id);
    void AnswerHistory(const std::string& player);

    struct Pending {
        TableRoll roll;
        std::string topic;
        std::string payload;
        std::uint64_t order = 0;
        bool reveal = false;  // not a roll: Unsent leaves it out
    };

    TableClientOptions m_options;
    ITableListener* m_listener;
    const MosquittoApi* m_api = nullptr;
    mosquitto* m_mosq = nullptr;
    bool m_started = false;
    bool m_stopping = false;
    bool m_askedHistory = false;
    long long m_seq = 0;
    std::uint64_t m_order = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    TableState m_state = TableState::Off;
    std::string m_stateMessage;
    CTableLedger m_ledger;
    std::map<std::string, Pending> m_outbox;  // by id
    std::map<int, std::string> m_inflight;    // message id -> roll id
    std::map<std::string, bool> m_presence;
};
