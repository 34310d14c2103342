// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableClient.h"

#include <algorithm>
#include <mutex>

#include "files/RegularFile.h"
#include "table/MosquittoLib.h"
#include "text/Translate.h"

namespace {

// Keeps one seat of a table connected to an MQTT broker. Start sets up the client and its network
// thread, whose callbacks come back through static thunks. Rolls and reveals wait in an outbox
// until the broker acknowledges them, so those made offline go out at the next connection.
// Incoming messages are decoded and checked against the ledger before the listener hears of them.
// The mutex guards state, outbox, ledger and presence, and is released before the listener is
// called.
constexpr int kQos = 1;
// MQTT lets a broker give up on a client after one and a half of these periods, so a seat that
// vanishes is marked away by its will after about 30 seconds.
constexpr int kKeepAliveSeconds = 20;

std::string ConnackText(int rc, const std::string& player) {
    // 4: bad user name or password; 5: not authorised. The broker says no
    // more, and both mean the key is not this player's.
    if (rc == 4 || rc == 5)
        return Fill(_("the table refused the key of %1: ask the game master for a new invitation"),
                    {player});
    if (rc == 1) return _("the broker does not speak this version of MQTT");
    if (rc == 2) return _("the broker refused this client's id");
    if (rc == 3) return _("the broker is unavailable");
    return Fill(_("the broker refused the connection (code %1)"), {std::to_string(rc)});
}

}  // namespace

bool DefaultTls(std::string_view host) { return !IsLocalHost(host); }

CTableClient::CTableClient(TableClientOptions options, ITableListener* listener)
    : m_options(std::move(options)), m_listener(listener) {}

// The network thread holds a pointer to this object, so it has to end before the members go.
CTableClient::~CTableClient() { Stop(); }

// Sets protocol, credentials, will, TLS and callbacks first, because they must be in place when
// the connection begins. It does not wait for the broker: true means that the network thread runs,
// and WaitConnected or WaitSettled tells how the attempt went. When a step after the client's
// creation fails, the client stays in m_mosq until Stop destroys it.
bool CTableClient::Start(std::string& error) {
    m_api = Mosquitto(error);
    if (!m_api) {
        SetState(TableState::Failed, error);
        return false;
    }
    const TableInvitation& inv = m_options.invitation;
    // Table "t1", player "ann" and suffix "cli" give "arvendo-t1-ann-cli". A broker closes the
    // older of two connections with the same id, so a second connection for a seat needs a suffix
    // of its own.
    std::string id = "arvendo-" + inv.table + "-" + inv.player;
    if (!m_options.clientIdSuffix.empty()) id += "-" + m_options.clientIdSuffix;
    // The second argument asks for a clean session. A persistent seat passes false, so the broker
    // keeps its subscription and queues messages for it while it is away. The last argument comes
    // back as `self` in the thunks.
    m_mosq = m_api->mosquitto_new(id.c_str(), !m_options.persistent, this);
    if (!m_mosq) {
        error = _("the network client cannot be made");
        return false;
    }
    m_api->mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // A roll is a small message that must not wait for the next one.
    m_api->mosquitto_int_option(m_mosq, MOSQ_OPT_TCP_NODELAY, 1);
    m_api->mosquitto_username_pw_set(m_mosq, inv.player.c_str(), inv.key.c_str());
    // Presence is the seat's: a one-off sender neither says "online" nor
    // leaves a will that would mark the seat away.
    const std::string will = PresenceTopic(inv.table, inv.player);
    // The 7 is the length of "offline". The will is retained, so a seat that subscribes later
    // still learns of the absence.
    if (m_options.persistent)
        m_api->mosquitto_will_set(m_mosq, will.c_str(), 7, "offline", kQos, true);
    // Without exponential growth the waits between attempts are 1, 2, 2 and so on, in seconds.
    m_api->mosquitto_reconnect_delay_set(m_mosq, 1, 2, false);
    m_api->mosquitto_max_inflight_messages_set(m_mosq, 100);
    if (m_options.tls) {
        if (!m_options.caFile.empty() && !IsRegularFile(m_options.caFile)) {
            error = Fill(_("the CA file \"%1\" is not a readable file"), {m_options.caFile});
            return false;
        }
        // The library takes a CA file or a folder of certificates; without a file of its own the
        // client uses the system's folder.
        const int rc = m_options.caFile.empty()
                           ? m_api->mosquitto_tls_set(m_mosq, nullptr, "/etc/ssl/certs", nullptr,
                                                      nullptr, nullptr)
                           : m_api->mosquitto_tls_set(m_mosq, m_options.caFile.c_str(), nullptr,
                                                      nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            error = Fill(_("TLS cannot be set up: %1"), {m_api->mosquitto_strerror(rc)});
            return false;
        }
    }
    m_api->mosquitto_connect_callback_set(m_mosq, &CTableClient::OnConnectThunk);
    m_api->mosquitto_disconnect_callback_set(m_mosq, &CTableClient::OnDisconnectThunk);
    m_api->mosquitto_message_callback_set(m_mosq, &CTableClient::OnMessageThunk);
    m_api->mosquitto_publish_callback_set(m_mosq, &CTableClient::OnPublishThunk);
    // Set before the loop starts: from then on OnConnect may run on the network thread, and a
    // later "connecting" would overwrite its result.
    SetState(TableState::Connecting, {});
    // A broker that is down now is tried again by the loop.
    const int rc =
        m_api->mosquitto_connect_async(m_mosq, inv.host.c_str(), inv.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_ERRNO && rc != MOSQ_ERR_NO_CONN) {
        error = Fill(_("cannot reach %1:%2: %3"),
                     {inv.host, std::to_string(inv.port), m_api->mosquitto_strerror(rc)});
        SetState(TableState::Failed, error);
        return false;
    }
    if (m_api->mosquitto_loop_start(m_mosq) != MOSQ_ERR_SUCCESS) {
        error = _("the network thread cannot be started");
        SetState(TableState::Failed, error);
        return false;
    }
    // Tells Stop that there is a thread to end, not just a client to destroy.
    m_started = true;
    return true;
}

// The order matters: the stopping flag keeps OnDisconnect from reporting a lost connection, the
// disconnect lets the thread finish, and only after the thread has been joined may the client be
// destroyed. The mutex is not held while joining, since a callback still running may need it. A
// second call finds no client and returns.
void CTableClient::Stop() {
    if (!m_mosq) return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_started) {
        if (State() == TableState::Connected && m_options.persistent) {
            const std::string topic =
                PresenceTopic(m_options.invitation.table, m_options.invitation.player);
            // A broker discards the will on an orderly disconnect, so the retained "offline" has
            // to be published by hand.
            m_api->mosquitto_publish(m_mosq, nullptr, topic.c_str(), 7, "offline", kQos, true);
        }
        m_api->mosquitto_disconnect(m_mosq);
        m_api->mosquitto_loop_stop(m_mosq, false);
    }
    m_api->mosquitto_destroy(m_mosq);
    m_mosq = nullptr;
    m_started = false;
    SetState(TableState::Off, {});
}

void CTableClient::OnConnectThunk(mosquitto*, void* self, int rc) {
    static_cast<CTableClient*>(self)->OnConnect(rc);
}
void CTableClient::OnDisconnectThunk(mosquitto*, void* self, int rc) {
    static_cast<CTableClient*>(self)->OnDisconnect(rc);
}
void CTableClient::OnMessageThunk(mosquitto*, void* self, const mosquitto_message* m) {
    // The payload has no terminating zero, so its length must be passed along.
    static_cast<CTableClient*>(self)->OnMessage(
        m->topic ? m->topic : "",
        std::string(static_cast<const char*>(m->payload), static_cast<std::size_t>(m->payloadlen)));
}
void CTableClient::OnPublishThunk(mosquitto*, void* self, int mid) {
    static_cast<CTableClient*>(self)->OnPublish(mid);
}

void CTableClient::SetState(TableState state, const std::string& message) {
    {
        std::lock_guard lock(m_mutex);
        // A refusal is followed by a disconnect, and this keeps its callback from replacing the
        // refusal and its explanation with "trying again". Other states still replace it.
        if (m_state == TableState::Refused && state == TableState::Connecting) return;
        m_state = state;
        m_stateMessage = message;
    }
    m_changed.notify_all();
    // Called without the lock, so the listener may ask for State() from here.
    if (m_listener) m_listener->OnState(state, message);
}

// Runs on the network thread after each connection attempt the broker answers, reconnections
// included. A success subscribes, announces the seat, publishes the whole outbox again and only
// then reports the connected state.
void CTableClient::OnConnect(int rc) {
    const TableInvitation& inv = m_options.invitation;
    if (rc != 0) {
        SetState(TableState::Refused, ConnackText(rc, inv.player));
        // A refused key stays refused: no point in trying again.
        m_api->mosquitto_disconnect(m_mosq);
        return;
    }
    const std::string all = TableTopicPrefix(inv.table) + "#";
    // Subscribing comes before the history request below, so that the answers find the
    // subscription in place.
    m_api->mosquitto_subscribe(m_mosq, nullptr, all.c_str(), kQos);
    const std::string presence = PresenceTopic(inv.table, inv.player);
    // Retained on the same topic as the will, it replaces an "offline" left by an earlier
    // connection.
    if (m_options.persistent)
        m_api->mosquitto_publish(m_mosq, nullptr, presence.c_str(), 6, "online", kQos, true);
    bool ask = false;
    {
        std::lock_guard lock(m_mutex);
        m_presence[inv.player] = true;
        // Message ids of the previous connection no longer count: what is still in the outbox gets
        // new ones below. A roll that arrives twice this way is filtered by the receiver's ledger.
        m_inflight.clear();
        std::vector<const Pending*> order;
        for (const auto& [id, p] : m_outbox) order.push_back(&p);
        // The outbox is keyed by id, so the sending order is restored from the counter: entries
        // numbered 3, 1, 2 go out as 1, 2, 3.
        std::sort(order.begin(), order.end(),
                  [](const Pending* a, const Pending* b) { return a->order < b->order; });
        for (const Pending* p : order) PublishPending(p->roll.id);
        // History is asked for at the first successful connection only; after a reconnection the
        // flag is already set. The game master does not ask, being the one who answers.
        ask = m_options.askHistory && !m_options.gameMaster && !m_askedHistory;
        m_askedHistory = true;
    }
    if (ask) {
        const std::string request = RequestTopic(inv.table, inv.player);
        m_api->mosquitto_publish(m_mosq, nullptr, request.c_str(), 0, nullptr, kQos, false);
    }
    SetState(TableState::Connected, {});
}

void CTableClient::OnDisconnect(int rc) {
    bool stopping;
    {
        std::lock_guard lock(m_mutex);
        stopping = m_stopping;
    }
    // Code 0 means the client asked for the disconnection itself. Otherwise the library's loop
    // reconnects on its own, and only the state needs reporting.
    if (stopping || rc == 0) return;
    SetState(TableState::Connecting, _("the connection to the table was lost; trying again"));
}

// Call with the mutex held and an id that is in the outbox. The lock keeps OnPublish from looking
// for the message id before it is recorded here. When publishing fails the entry simply stays, and
// the next OnConnect tries it again.
void CTableClient::PublishPending(const std::string& id) {
    Pending& p = m_outbox.at(id);
    int mid = 0;
    const int rc =
        m_api->mosquitto_publish(m_mosq, &mid, p.topic.c_str(), static_cast<int>(p.payload.size()),
                                 p.payload.data(), kQos, false);
    if (rc == MOSQ_ERR_SUCCESS) m_inflight[mid] = id;
}

// At QoS 1 this runs once the broker has acknowledged the message, and only then does it leave the
// outbox. Presence, history and raw messages are not in m_inflight and are passed over.
void CTableClient::OnPublish(int mid) {
    std::string id;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_inflight.find(mid);
        if (it == m_inflight.end()) return;
        id = it->second;
        m_inflight.erase(it);
        // An entry published twice is removed by the first acknowledgement; the second ends here,
        // so OnSent is called once. For a reveal the id passed on is its "reveal:" key.
        if (m_outbox.erase(id) == 0) return;
    }
    m_changed.notify_all();
    if (m_listener) m_listener->OnSent(id);
}

// Runs on the network thread. What does not decode is counted by reason and reported, and goes no
// further.
void CTableClient::OnMessage(const std::string& topic, const std::string& payload) {
    const TableInvitation& inv = m_options.invitation;
    DropReason why;
    const auto msg = DecodeTableMessage(inv.table, topic, payload, why);
    if (!msg) {
        {
            std::lock_guard lock(m_mutex);
            m_ledger.CountDrop(why);
        }
        if (m_listener) m_listener->OnDropped(why);
        return;
    }
    switch (msg->kind) {
        case TableMessage::Kind::Presence: {
            {
                std::lock_guard lock(m_mutex);
                // This seat is here while connected, whatever an old
                // retained message says.
                if (msg->player != inv.player) m_presence[msg->player] = msg->online;
            }
            if (m_listener) m_listener->OnPresence(msg->player, msg->online);
            return;
        }
        case TableMessage::Kind::Request:
            if (m_options.gameMaster && msg->player != inv.player) AnswerHistory(msg->player);
            return;
        case TableMessage::Kind::History:
            // Only the game master writes a seat's history, and only its own is read.
            if (msg->player != inv.player) return;
            [[fallthrough]];
        case TableMessage::Kind::Roll: {
            bool fresh;
            {
                std::lock_guard lock(m_mutex);
                // The subscription covers the whole table, so the seat's own rolls come back too.
                // Send has already entered them in the ledger, which makes the echo, like a
                // repeated delivery, not fresh.
                fresh = m_ledger.Accept(msg->roll);
            }
            if (fresh && m_listener)
                m_listener->OnRoll(msg->roll, msg->kind == TableMessage::Kind::History);
            return;
        }
        case TableMessage::Kind::Reveal: {
            // The broker lets only the game master write reveals, and hands
            // a seat only its own: another's is the game master's echo.
            if (msg->player != inv.player) return;
            RevealResult result;
            {
                std::lock_guard lock(m_mutex);
                const TableRoll* roll = m_ledger.Find(msg->roll.id);
                const bool mine =
                    roll && roll->player == inv.player && roll->mode == RollMode::Blind;
                // When the owner supplies revealOwn, its answer decides and the ledger is not
                // marked; it runs with the mutex held. Otherwise only a blind roll of this seat
                // that the ledger holds can be revealed.
                if (m_options.revealOwn)
                    result = m_options.revealOwn(msg->roll.id);
                else
                    result = !mine                           ? RevealResult::Unknown
                             : m_ledger.Reveal(msg->roll.id) ? RevealResult::Revealed
                                                             : RevealResult::Already;
                if (result == RevealResult::Unknown) m_ledger.CountDrop(DropReason::UnknownReveal);
            }
            if (!m_listener) return;
            // A reveal that was already known is passed over in silence.
            if (result == RevealResult::Unknown)
                m_listener->OnDropped(DropReason::UnknownReveal);
            else if (result == RevealResult::Revealed)
                m_listener->OnRevealed(msg->roll.id);
            return;
        }
    }
}

// Copies the rolls under the lock and publishes them without it. They bypass the outbox, so they
// bring no OnSent and do not hold up WaitSent.
void CTableClient::AnswerHistory(const std::string& player) {
    std::vector<TableRoll> rolls;
    {
        std::lock_guard lock(m_mutex);
        rolls = m_ledger.HistoryFor(player);
    }
    const std::string topic = HistoryTopic(m_options.invitation.table, player);
    for (const TableRoll& roll : rolls) {
        const std::string payload = EncodeTableRoll(roll);
        m_api->mosquitto_publish(m_mosq, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                 payload.data(), kQos, false);
    }
}

// Gives the roll its id and number, enters it in the ledger, shows it to the listener and then
// queues it, whether connected or not. The ledger comes first so that the broker's echo is not
// shown as a second roll.
TableRoll CTableClient::Send(RollMode mode, const RollLogEntry& entry) {
    TableRoll roll;
    // A window that showed the roll already may have given it its id.
    roll.id = entry.tableId.size() == 32 ? entry.tableId : NewRollId();
    roll.player = m_options.invitation.player;
    roll.mode = mode;
    roll.entry = entry;
    {
        std::lock_guard lock(m_mutex);
        // Self rolls stay here and take no number: the others never miss them.
        if (mode != RollMode::Self) roll.seq = m_options.nextSeq ? m_options.nextSeq() : ++m_seq;
        m_ledger.Accept(roll);
    }
    if (m_listener) m_listener->OnRoll(roll, false);
    if (mode != RollMode::Self) Resend(roll);
    return roll;
}

// Queues a finished roll under the id and number it already has, such as one returned by Unsent.
// An entry with the same id is overwritten and moves to the end of the queue. Without a connection
// it waits for OnConnect.
void CTableClient::Resend(const TableRoll& roll) {
    std::lock_guard lock(m_mutex);
    m_ledger.Accept(roll);
    Pending& p = m_outbox[roll.id];
    p.roll = roll;
    p.topic = RollTopic(m_options.invitation.table, roll.mode, roll.player);
    p.payload = EncodeTableRoll(roll);
    p.order = ++m_order;
    if (m_state == TableState::Connected && m_mosq) PublishPending(roll.id);
}

// Bypasses encoding, ledger and outbox. True means that the library took the message, not that the
// broker has it.
bool CTableClient::PublishRaw(const std::string& topic, const std::string& payload) {
    if (!m_mosq) return false;
    return m_api->mosquitto_publish(m_mosq, nullptr, topic.c_str(),
                                    static_cast<int>(payload.size()), payload.data(), kQos,
                                    false) == MOSQ_ERR_SUCCESS;
}

// Only the game master's client sends reveals. True means that the reveal is queued, not that it
// has arrived.
bool CTableClient::Reveal(const std::string& id, const std::string& roller) {
    DropReason why;
    const std::string topic = RevealTopic(m_options.invitation.table, roller);
    const std::string payload = EncodeReveal(id);
    // What a receiver would refuse is not sent.
    if (!m_options.gameMaster ||
        !DecodeTableMessage(m_options.invitation.table, topic, payload, why))
        return false;
    std::lock_guard lock(m_mutex);
    m_ledger.Reveal(id);
    // The prefix keeps a reveal from overwriting the roll of the same id that may still wait in
    // the outbox.
    const std::string key = "reveal:" + id;
    Pending& p = m_outbox[key];
    // OnConnect publishes by roll.id, so it must equal the outbox key.
    p.roll.id = key;
    p.topic = topic;
    p.payload = payload;
    p.order = ++m_order;
    p.reveal = true;
    if (m_state == TableState::Connected && m_mosq) PublishPending(key);
    return true;
}

bool CTableClient::Revealed(const std::string& id) const {
    std::lock_guard lock(m_mutex);
    return m_ledger.Revealed(id);
}

TableState CTableClient::State() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::string CTableClient::StateMessage() const {
    std::lock_guard lock(m_mutex);
    return m_stateMessage;
}

// A refusal does not end this wait early; WaitSettled returns on one.
bool CTableClient::WaitConnected(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_state == TableState::Connected; });
}

// Settled includes refused and failed, so after true the caller still has to look at State().
bool CTableClient::WaitSettled(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_state != TableState::Connecting; });
}

bool CTableClient::WaitSent(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // A refusal ends the wait, but the result still depends on the outbox: refused with two rolls
    // waiting gives false.
    return m_changed.wait_for(lock, timeout, [&] {
        return m_outbox.empty() || m_state == TableState::Refused;
    }) && m_outbox.empty();
}

// Includes rolls already published whose acknowledgement has not come. Reveals are left out, as
// their entries hold only a key and no real roll.
std::vector<TableRoll> CTableClient::Unsent() const {
    std::lock_guard lock(m_mutex);
    std::vector<const Pending*> order;
    for (const auto& [id, p] : m_outbox) order.push_back(&p);
    std::sort(order.begin(), order.end(),
              [](const Pending* a, const Pending* b) { return a->order < b->order; });
    std::vector<TableRoll> rolls;
    for (const Pending* p : order)
        if (!p->reveal) rolls.push_back(p->roll);
    return rolls;
}

std::vector<std::string> CTableClient::Online() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& [name, online] : m_presence)
        if (online) names.push_back(name);
    return names;
}

int CTableClient::Drops(DropReason reason) const {
    std::lock_guard lock(m_mutex);
    return m_ledger.Drops(reason);
}

int CTableClient::DropsTotal() const {
    std::lock_guard lock(m_mutex);
    return m_ledger.DropsTotal();
}

std::vector<std::string> CTableClient::GapTexts() const {
    std::lock_guard lock(m_mutex);
    return m_ledger.GapTexts();
}
