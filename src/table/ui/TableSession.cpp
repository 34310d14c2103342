// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ui/TableSession.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>
#include <set>

#include "dice/RollLog.h"
#include "dice/RollLogService.h"
#include "files/Directory.h"
#include "platform/Services.h"
#include "table/TableBlind.h"
#include "table/ui/KeyStore.h"
#include "text/Translate.h"

namespace {
// Joins the program's rolls to a table: it owns the client, the broker when hosting, and the tap
// that sees the rolls on their way into the log. Outgoing rolls pass from the roll log through the
// tap to the client; incoming ones come from the client through CListener into the same log. The
// listener posts its news to the session's thread as signals. Since the tap holds a plain pointer
// to the client, the order is fixed: remove the tap, flush the log, and only then stop and destroy
// the client. The seat is kept in the profile section named here, its key in the key store.
constexpr const char* kSection = "Table";
}

// Takes the client's calls and passes them on as the session's signals. Each is queued to the
// session, so slots run in its thread and not inside the client's call.
class CTableSession::CListener final : public ITableListener {
  public:
    explicit CListener(CTableSession* session, std::string me)
        : m_session(session), m_me(std::move(me)) {}
    void OnRoll(const TableRoll& roll, bool) override {
        // The others' rolls are kept here too; ours are logged already.
        if (roll.player == m_me) return;
        LogRoll(TableLogEntry(roll));
        QMetaObject::invokeMethod(
            m_session, [s = m_session] { Q_EMIT s->Received(); }, Qt::QueuedConnection);
    }
    void OnState(TableState, const std::string&) override { Notify(); }
    void OnPresence(const std::string&, bool) override { Notify(); }
    void OnSent(const std::string&) override { Notify(); }
    void OnRevealed(const std::string& id) override {
        QMetaObject::invokeMethod(
            m_session,
            [s = m_session, id] {
                {
                    // Guards m_revealed against HiddenFromMe(). The block ends before the signal
                    // is emitted, because a slot asking HiddenFromMe() would lock the same mutex
                    // again.
                    std::lock_guard lock(s->m_hiddenMutex);
                    s->m_revealed.insert(id);
                }
                Q_EMIT s->Revealed();
            },
            Qt::QueuedConnection);
    }

  private:
    void Notify() {
        QMetaObject::invokeMethod(
            m_session, [s = m_session] { Q_EMIT s->Changed(); }, Qt::QueuedConnection);
    }
    CTableSession* m_session;
    std::string m_me;
    std::mutex m_mutex;
    std::set<std::string> m_logged;
};

CTableSession::CTableSession() = default;

CTableSession::~CTableSession() { Leave(); }

// The name a key is stored under, one for each seat: player Mira at table Thursday on host den,
// port 8883, gives "Mira@den:8883/Thursday". A change of form would leave the stored keys unfound.
std::string CTableSession::KeyAccount(const TableInvitation& inv) {
    return inv.player + "@" + inv.host + ":" + std::to_string(inv.port) + "/" + inv.table;
}

std::optional<KeptTable> CTableSession::Remembered() {
    IProfile& p = Profile();
    KeptTable seat;
    seat.invitation.host = p.GetProfileString(kSection, "Host", "");
    seat.invitation.port = p.GetProfileInt(kSection, "Port", kDefaultTablePort);
    seat.invitation.table = p.GetProfileString(kSection, "Table", "");
    seat.invitation.player = p.GetProfileString(kSection, "Player", "");
    seat.tls = p.GetProfileInt(kSection, "Tls", 1) != 0;
    seat.caFile = p.GetProfileString(kSection, "CaFile", "");
    seat.gameMaster = p.GetProfileInt(kSection, "GameMaster", 0) != 0;
    // No table name means no seat was kept, and the keyring is not asked. A key that cannot be
    // read gives a seat with an empty key, for the user to fill in.
    if (seat.invitation.table.empty()) return std::nullopt;
    seat.invitation.key = KeyStore().Read(KeyAccount(seat.invitation)).value_or("");
    return seat;
}

void CTableSession::Remember(const KeptTable& seat, std::string& error) {
    IProfile& p = Profile();
    p.WriteProfileString(kSection, "Host", seat.invitation.host);
    p.WriteProfileInt(kSection, "Port", seat.invitation.port);
    p.WriteProfileString(kSection, "Table", seat.invitation.table);
    p.WriteProfileString(kSection, "Player", seat.invitation.player);
    p.WriteProfileInt(kSection, "Tls", seat.tls ? 1 : 0);
    p.WriteProfileString(kSection, "CaFile", seat.caFile);
    p.WriteProfileInt(kSection, "GameMaster", seat.gameMaster ? 1 : 0);
    // The key goes here alone; the profile gets the other parts. `error` is set when the store
    // refuses it.
    KeyStore().Write(KeyAccount(seat.invitation), seat.invitation.key, error);
}

bool CTableSession::Join(const KeptTable& seat, std::string& error) {
    if (m_client) {
        // First no new roll can reach the tap, then the log is flushed; only after that is the
        // client free to go.
        SetRollTap(nullptr);
        FlushRollLog();  // no roll being written still holds the old client
        m_client->Stop();
        m_client.reset();
    }
    m_seat = seat;
    // This destroys the former listener, which is possible only now that the client calling it is
    // gone.
    m_listener = std::make_unique<CListener>(this, seat.invitation.player);
    TableClientOptions options;
    options.invitation = seat.invitation;
    options.tls = seat.tls;
    options.caFile = seat.caFile;
    options.gameMaster = seat.gameMaster;
    const std::string folder = TableStateFolder();
    const TableInvitation inv = seat.invitation;
    // Folder and invitation are captured by value, as the client calls these after Join() has
    // returned.
    options.nextSeq = [folder, inv] { return NextTableSeq(folder, inv); };
    options.revealOwn = [folder](const std::string& id) { return RevealBlindRoll(folder, id); };
    m_client = std::make_unique<CTableClient>(options, m_listener.get());
    if (!m_client->Start(error)) {
        m_client.reset();
        return false;
    }
    std::string ignored;
    // A keyring that fails does not undo the join; the key is then missing when the seat is next
    // remembered.
    Remember(seat, ignored);
    CTableClient* client = m_client.get();
    // The mode is the one of the moment of the roll, not of its writing.
    const bool gameMaster = seat.gameMaster;
    // The tap works in two steps: the outer function notes the mode when a roll is made, the inner
    // one sends and marks the entry when it is written.
    SetRollTap([this, client, folder, gameMaster]() -> std::function<void(RollLogEntry&)> {
        const RollMode mode = Mode();
        return [client, folder, gameMaster, mode](RollLogEntry& entry) {
            // Rolls that came from the table are logged too; sending them again would echo them.
            if (entry.source.starts_with("table:")) return;
            const TableRoll sent = client->Send(mode, entry);
            // An entry already hidden has its id and its place in the blind book from
            // MarkForTable().
            if (mode == RollMode::Self || entry.hidden) return;  // marked by its window
            // The log keeps the roll whole, with its id: a reveal finds it.
            entry.tableId = sent.id;
            entry.tableMode = RollModeName(mode);
            if (mode == RollMode::Blind && !gameMaster) {
                entry.hidden = true;
                AddBlindRoll(folder, sent.id);
            }
        };
    });
    Q_EMIT Changed();
    return true;
}

void CTableSession::Leave() {
    SetRollTap(nullptr);
    // Rolls being written now may still reach the tap: let them pass first.
    FlushRollLog();
    if (m_client) {
        m_client->Stop();
        m_client.reset();
    }
    // The broker stops after the client, so our own client is not cut off by it.
    if (m_host) {
        m_host->Stop();
        m_host.reset();
    }
    Q_EMIT Changed();
}

bool CTableSession::Host(const TableHostSettings& settings, std::string& error) {
    Leave();
    m_host = std::make_unique<CTableHost>();
    // Start() runs only if Prepare() succeeded; after either failure no host is left behind, so
    // Invite() refuses.
    if (!m_host->Prepare(settings, error) || !m_host->Start(error)) {
        m_host.reset();
        return false;
    }
    KeptTable gm;
    gm.invitation = m_host->GameMaster();
    // The game master's own client uses TLS just when the broker was given a certificate.
    gm.tls = !settings.certFile.empty();
    gm.gameMaster = true;
    return Join(gm, error);
}

std::optional<TableInvitation> CTableSession::Invite(const std::string& player,
                                                     const std::string& host, std::string& error) {
    if (!m_host) {
        error = _("no table is hosted on this computer: host one first");
        return std::nullopt;
    }
    return m_host->Invite(player, host, error);
}

TableState CTableSession::State() const { return m_client ? m_client->State() : TableState::Off; }

std::string CTableSession::StateText() const {
    if (!m_client) return {};
    const TableInvitation& inv = m_seat.invitation;
    switch (m_client->State()) {
        case TableState::Connected: {
            const std::size_t n = m_client->Online().size();
            return Fill(
                TrN("At the table %1 as %2 — %3 player", "At the table %1 as %2 — %3 players", n),
                {inv.table, inv.player, std::to_string(n)});
        }
        case TableState::Refused:
        case TableState::Failed:
            return m_client->StateMessage();
        // The states left over, in which rolls wait to be sent: with one waiting, the singular
        // form is used.
        default: {
            const std::size_t unsent = m_client->Unsent().size();
            return Fill(TrN("Connecting to the table %1 — %2 roll not sent",
                            "Connecting to the table %1 — %2 rolls not sent", unsent),
                        {inv.table, std::to_string(unsent)});
        }
    }
}

std::vector<std::string> CTableSession::GapTexts() const {
    return m_client && m_seat.gameMaster ? m_client->GapTexts() : std::vector<std::string>{};
}

// Reads the blind book once per run; the caller must hold m_hiddenMutex. Later reveals are added
// by CListener.
void CTableSession::LoadRevealed() const {
    if (m_revealedRead) return;
    m_revealed = RevealedBlindRolls(TableStateFolder());
    m_revealedRead = true;
}

bool CTableSession::HiddenFromMe(const RollLogEntry& entry) const {
    // Entries not hidden return before the lock and the reading of the book.
    if (!entry.hidden) return false;
    std::lock_guard lock(m_hiddenMutex);
    LoadRevealed();
    return HiddenFromRoller(entry, m_revealed);
}

// A player's blind roll becomes hidden and enters the blind book before it is logged; the game
// master's gets the id and mode but stays visible. Without a table, or in Self mode, the entry is
// unchanged.
void CTableSession::MarkForTable(RollLogEntry& entry) const {
    const RollMode mode = Mode();
    if (!m_client || mode == RollMode::Self) return;
    entry.tableId = NewRollId();
    entry.tableMode = RollModeName(mode);
    entry.hidden = HidesRolls();
    if (entry.hidden) AddBlindRoll(TableStateFolder(), entry.tableId);
}

bool CTableSession::HidesRolls() const {
    return m_client && Mode() == RollMode::Blind && !m_seat.gameMaster;
}

bool CTableSession::CanReveal(const RollLogEntry& entry) const {
    // "table:" has six characters, so "table:Mira" yields "Mira". The prefix is tested first,
    // which also keeps substr(6) within the string.
    return m_client && m_seat.gameMaster && entry.tableMode == RollModeName(RollMode::Blind) &&
           !entry.tableId.empty() && entry.source.starts_with("table:") &&
           entry.source.substr(6) != m_seat.invitation.player;
}

bool CTableSession::Reveal(const RollLogEntry& entry) {
    // CanReveal() goes first, as it also makes sure there is a client.
    return CanReveal(entry) && m_client->Reveal(entry.tableId, entry.source.substr(6));
}

bool CTableSession::RevealedByMe(const RollLogEntry& entry) const {
    return m_client && m_client->Revealed(entry.tableId);
}

// Made at the first call and never deleted. That call must come after the application object
// exists, or nothing calls Leave() at the end.
CTableSession& TableSession() {
    static CTableSession* session = [] {
        auto* s = new CTableSession;
        // Ends with the program: the broker it hosts stops with it.
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, s,
                             [s] { s->Leave(); });
        return s;
    }();
    return *session;
}
