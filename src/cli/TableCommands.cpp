// SPDX-License-Identifier: GPL-3.0-or-later
// The table from the command line: host a broker, invite players, join,
// watch the rolls, and send rolls to it.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/Commands.h"
#include "dice/RollLog.h"
#include "files/EchoText.h"
#include "table/TableBlind.h"
#include "table/TableClient.h"
#include "table/TableHost.h"
#include "table/TableKeep.h"
#include "text/Translate.h"

using nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// Bounds the wait for a connection; kSendWait bounds the wait for sending that follows it, so a
// command that does both may spend up to 10 + 10 = 20 seconds waiting.
constexpr auto kConnectWait = 10s;
constexpr auto kSendWait = 10s;

// --no-tls, --tls and --ca FILE (which means TLS) over the seat's choice.
void ApplyTlsOptions(const CliArgs& args, KeptTable& seat) {
    // The order decides between options given together: --tls overrides --no-tls, and --ca
    // overrides both. So --no-tls with --ca FILE ends with TLS on.
    if (args.Has("no-tls")) seat.tls = false;
    if (args.Has("tls")) seat.tls = true;
    if (const auto ca = args.Value("ca")) {
        seat.caFile = *ca;
        seat.tls = true;
    }
}

// The seat of the command: --invite, else the kept one.
KeptTable Seat(const CliArgs& args) {
    KeptTable seat;
    std::string error;
    if (const auto text = args.Value("invite")) {
        const auto inv = ParseInvitation(*text, error);
        if (!inv) throw CliError{Fill(_("--invite: %1"), {error})};
        seat.invitation = *inv;
        // An invitation brings no earlier choice about TLS, so the default for its host is the
        // starting point; a kept table brings its own.
        seat.tls = DefaultTls(inv->host);
    } else {
        const auto kept = LoadKeptTable(error);
        if (!kept) throw CliError{error};
        seat = *kept;
    }
    // Applied to both kinds of seat and not saved here, so the options hold for this command
    // alone.
    ApplyTlsOptions(args, seat);
    return seat;
}

// The part common to visits of any length; OneOffOptions, hosting and watching each add their own
// client id suffix to it.
TableClientOptions ClientOptions(const KeptTable& seat) {
    TableClientOptions options;
    options.invitation = seat.invitation;
    options.tls = seat.tls;
    options.caFile = seat.caFile;
    options.gameMaster = seat.gameMaster;
    return options;
}

// The options of a command's own short visit to the table: a client id of
// this process, no session kept at the broker, no history asked for.
TableClientOptions OneOffOptions(const KeptTable& seat) {
    TableClientOptions options = ClientOptions(seat);
    // The process id keeps two commands running at the same time from sharing a suffix.
    options.clientIdSuffix = "cli-" + std::to_string(::getpid());
    options.persistent = false;
    options.askHistory = false;
    return options;
}

// Connects, bounded; a refused key or a client that cannot start is an
// error. False when the broker was not reached in time.
bool Connect(CTableClient& client) {
    std::string error;
    if (!client.Start(error)) throw CliError{error};
    client.WaitSettled(kConnectWait);
    // A refusal has to be told apart before the return: as a plain false it would reach the user
    // as a table that cannot be reached.
    if (client.State() == TableState::Refused) throw CliError{client.StateMessage()};
    return client.State() == TableState::Connected;
}

// SIGINT and SIGTERM wait for sigwait: blocked before any thread starts,
// so the network's thread inherits the mask.
sigset_t BlockEndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // The signals stay blocked for the rest of the process, as the old mask is not kept.
    // Unblocked, they would end the program by default before the callers could stop the client
    // and the broker.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

std::string RollLine(const TableRoll& roll, const std::string& me, bool gameMaster) {
    // A player's own blind roll is shown as "?" on their line. For a player P1 it reads "P1: ?
    // (blind)"; the game master's seat gets the text itself.
    const bool hidden = roll.mode == RollMode::Blind && roll.player == me && !gameMaster;
    std::string text = hidden ? std::string("?") : roll.entry.text;
    if (roll.mode != RollMode::Public)
        text = Fill(_("%1 (%2)"), {text, roll.mode == RollMode::Blind ? _("blind") : _("GM only")});
    // Player names and texts arrive from other seats, so their control characters are escaped
    // before they reach the terminal.
    return EscapeControls(roll.player) + ": " + EscapeControls(text);
}

// The `history` flag lets a reader tell rolls replayed from the past from those made while
// watching.
ordered_json RollJson(const TableRoll& roll, bool history) {
    return {{"id", roll.id},
            {"player", roll.player},
            {"seq", roll.seq},
            {"mode", RollModeName(roll.mode)},
            {"history", history},
            {"time", roll.entry.time},
            {"expression", roll.entry.expression},
            {"total", roll.entry.total},
            {"text", roll.entry.text}};
}

// Prints the rolls as they come and keeps them in the local roll log.
class CWatchPrinter final : public ITableListener {
  public:
    CWatchPrinter(CliContext& ctx, const KeptTable& seat) : m_ctx(ctx), m_seat(seat) {}
    void OnRoll(const TableRoll& roll, bool history) override {
        // The client reports rolls while TableWatch reads the count, so output, log and count
        // share one lock. It also keeps lines from mixing.
        std::lock_guard lock(m_mutex);
        // In JSON each roll is one object on one line. The `replace` handler puts a replacement
        // character for invalid UTF-8, where the default handler would throw.
        if (m_ctx.json)
            m_ctx.out << RollJson(roll, history)
                             .dump(-1, ' ', false, ordered_json::error_handler_t::replace)
                      << '\n';
        else
            m_ctx.out << RollLine(roll, m_seat.invitation.player, m_seat.gameMaster) << '\n';
        // Without the flush, rolls written to a pipe or a file would sit in the buffer until it
        // filled.
        m_ctx.out.flush();
        // The user's own rolls are left out because SendRollsToTable has already logged them when
        // they were made.
        if (roll.player != m_seat.invitation.player) m_log.Append(TableLogEntry(roll));
        // Counts every roll printed, the user's own and those from the history included, so
        // --count covers these as well.
        ++m_count;
    }
    void OnState(TableState state, const std::string& message) override {
        // A refusal is not printed here, since TableWatch's loop finds that state and throws its
        // message.
        if (state == TableState::Connecting && !message.empty()) {
            std::lock_guard lock(m_mutex);
            m_ctx.err << "arvendo-cli: " << message << '\n';
        }
    }
    long long Count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

  private:
    CliContext& m_ctx;
    KeptTable m_seat;
    std::mutex m_mutex;
    CRollLog m_log;
    long long m_count = 0;
};

int TableHost(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "table host", 1, 1);
    TableHostSettings settings;
    // Options that are not given leave the defaults of TableHostSettings in place.
    if (const auto v = args.Value("port"))
        settings.port = static_cast<int>(ParseInteger("--port", *v, 1, 65535));
    if (const auto v = args.Value("address")) settings.address = *v;
    if (const auto v = args.Value("table")) settings.table = *v;
    if (const auto v = args.Value("player")) settings.gameMaster = *v;
    if (const auto v = args.Value("cert")) settings.certFile = *v;
    if (const auto v = args.Value("cert-key")) settings.keyFile = *v;
    // Must stay ahead of the broker and the client, whose threads take over the mask that is in
    // force when they start.
    const sigset_t signals = BlockEndSignals();
    CTableHost host;
    std::string error;
    // Start runs only when Prepare has succeeded; whichever fails leaves its reason in `error`.
    if (!host.Prepare(settings, error) || !host.Start(error)) throw CliError{error};
    KeptTable gm;
    gm.invitation = host.GameMaster();
    gm.tls = !settings.certFile.empty();
    gm.gameMaster = true;
    // Kept once the broker has started, so a failed start does not replace the table kept before.
    // From then on commands without --invite sit at this table as game master.
    if (!SaveKeptTable(gm, error)) throw CliError{error};
    // std::endl flushes the line now, because the command next blocks in sigwait, possibly for
    // hours.
    ctx.out << Fill(_("Table %1 on %2:%3"),
                    {settings.table, settings.address, std::to_string(settings.port)})
            << std::endl;
    // The game master's seat answers late joiners from what it has seen.
    TableClientOptions options = ClientOptions(gm);
    options.clientIdSuffix = "host";  // the windows may sit at the table as GM too
    CTableClient seat(options);
    seat.Start(error);
    int signal = 0;
    // Sleeps here until SIGINT or SIGTERM arrives; which of the two it was makes no difference.
    sigwait(&signals, &signal);
    // The seat goes first, while the broker it is connected to is still running.
    seat.Stop();
    host.Stop();
    return 0;
}

int TableInvite(CliContext& ctx, const CliArgs& args) {
    // The subcommand is itself operand 0, so the counts are one higher than what the user types
    // after it; the player invited is operand 1.
    RequireOperands(args, "table invite", 2, 2);
    CTableHost host;
    std::string error;
    if (!host.Load(error)) throw CliError{error};
    // This name goes into the invitation as the address to connect to, so --host is for when
    // players reach this machine under another name.
    const std::string name = args.Value("host").value_or(ThisHostName());
    const auto inv = host.Invite(args.Operands()[1], name, error);
    if (!inv) throw CliError{error};
    // The invitation is the sole text on standard output, which lets a script take it as it is.
    ctx.out << FormatInvitation(*inv) << '\n';
    return 0;
}

int TableJoin(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "table join", 1, 2);
    KeptTable seat;
    std::string error;
    // An invitation given as an operand wins over --invite; with neither, the text is empty and
    // the next line reports it.
    const std::string text =
        args.Operands().size() == 2 ? args.Operands()[1] : args.Value("invite").value_or("");
    if (text.empty()) throw CliError{_("table join: give the invitation")};
    const auto inv = ParseInvitation(text, error);
    if (!inv) throw CliError{Fill(_("table join: %1"), {error})};
    seat.invitation = *inv;
    seat.tls = DefaultTls(inv->host);
    ApplyTlsOptions(args, seat);
    // The game master of a table hosted here joins as such.
    CTableHost host;
    // The settings are read only after a successful load. A failed load just means that no table
    // is hosted here, so its error is not reported.
    seat.gameMaster = host.Load(error) && host.Settings().table == inv->table &&
                      host.Settings().gameMaster == inv->player;
    TableClientOptions options = OneOffOptions(seat);
    CTableClient client(options);
    // Throws on a refused key, and so before the save below: a refused invitation does not replace
    // the table kept until now. An unreachable one is still kept, with a warning.
    const bool reached = Connect(client);
    client.Stop();
    if (!SaveKeptTable(seat, error)) throw CliError{error};
    if (!reached)
        ctx.err << "arvendo-cli: "
                << Fill(_("warning: %1:%2 cannot be reached now; the table is kept all the same"),
                        {inv->host, std::to_string(inv->port)})
                << '\n';
    ctx.out << Fill(_("Joined the table %1 as %2"), {inv->table, inv->player}) << '\n';
    return 0;
}

int TableLeave(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "table leave", 1, 1);
    std::string error;
    const auto kept = LoadKeptTable(error);
    if (!kept) throw CliError{_("not at a table")};
    if (kept->gameMaster) {
        // The host's broker stops when the host leaves.
        CTableHost host;
        // A pid of 0 means there is no broker to stop. The test matters, as kill() with pid 0
        // would signal this command's own process group.
        if (const pid_t pid = host.BrokerPid()) ::kill(pid, SIGTERM);
    }
    // `kept` was read before this and still holds the table's name for the message.
    ForgetKeptTable();
    ctx.out << Fill(_("Left the table %1"), {kept->invitation.table}) << '\n';
    return 0;
}

int TableStatus(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "table status", 1, 1);
    const KeptTable seat = Seat(args);
    TableClientOptions options = OneOffOptions(seat);
    CTableClient client(options);
    const bool reached = Connect(client);
    // The retained presences arrive just after the connection.
    if (reached) std::this_thread::sleep_for(300ms);
    // Read before the client is stopped, while the list still reflects the connection.
    const std::vector<std::string> online = client.Online();
    client.Stop();
    // The unsent rolls come from the local state folder, so they are reported even when the table
    // cannot be reached.
    const std::vector<TableRoll> unsent = LoadOutbox(TableStateFolder(), seat.invitation);
    const TableInvitation& inv = seat.invitation;
    if (ctx.json) {
        PrintJson(ctx, {{"table", inv.table},
                        {"player", inv.player},
                        {"host", inv.host},
                        {"port", inv.port},
                        {"tls", seat.tls},
                        {"gameMaster", seat.gameMaster},
                        {"connected", reached},
                        {"players", online},
                        {"unsent", unsent.size()}});
        return 0;
    }
    // An unreachable table is a status like the others: it is printed on standard output and the
    // command still ends with 0.
    if (reached)
        ctx.out << Fill(TrN("At the table %1 as %2 — %3 player",
                            "At the table %1 as %2 — %3 players", online.size()),
                        {inv.table, inv.player, std::to_string(online.size())})
                << '\n';
    else
        ctx.out << Fill(_("At the table %1 as %2 — %3:%4 cannot be reached"),
                        {inv.table, inv.player, inv.host, std::to_string(inv.port)})
                << '\n';
    if (!unsent.empty())
        ctx.out << Fill(TrN("%1 roll not sent", "%1 rolls not sent", unsent.size()),
                        {std::to_string(unsent.size())})
                << '\n';
    return 0;
}

int TableWatch(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "table watch", 1, 1);
    // 0 means no limit. It cannot be typed, because --count accepts numbers from 1 up.
    long long count = 0;
    if (const auto v = args.Value("count")) count = ParseInteger("--count", *v, 1, 1000000000);
    const KeptTable seat = Seat(args);
    const sigset_t signals = BlockEndSignals();
    // Declared before the client, so it is destroyed after it: the client holds a pointer to it
    // for its callbacks.
    CWatchPrinter printer(ctx, seat);
    TableClientOptions options = ClientOptions(seat);
    // Starts from ClientOptions and not OneOffOptions, so the session and history settings of a
    // short visit do not apply to watching.
    options.clientIdSuffix = "watch";
    // A reveal of this user's blind roll shows it in their roll log.
    const std::string folder = TableStateFolder();
    // The folder is captured by value, so the callback does not depend on this function's
    // variable.
    options.revealOwn = [folder](const std::string& id) { return RevealBlindRoll(folder, id); };
    CTableClient client(options, &printer);
    // The result is not used: a table that cannot be reached yet does not end the watch, and the
    // loop below goes on checking the state. A refusal still throws.
    Connect(client);
    // 100,000,000 nanoseconds are a tenth of a second, the longest the loop takes to notice a
    // reached count or a refusal.
    const timespec tick{0, 100'000'000};
    while (count == 0 || printer.Count() < count) {
        if (client.State() == TableState::Refused) throw CliError{client.StateMessage()};
        // Serves as both the pause and the signal check: it returns the signal's number when one
        // is pending, and -1 when the tick runs out, which continues the loop.
        if (sigtimedwait(&signals, nullptr, &tick) > 0) break;
    }
    client.Stop();
    return 0;
}

// The game master shows a player their blind roll, found by its id in the
// local roll log (where watching the table keeps the players' rolls).
int TableReveal(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "table reveal", 2, 2);
    const std::string& id = args.Operands()[1];
    const KeptTable seat = Seat(args);
    // Checked before the log is read or a connection is made. The right comes from the seat, so
    // --invite and the kept table can differ in it.
    if (!seat.gameMaster) throw CliError{_("table reveal: only the game master reveals rolls")};
    std::string roller;
    // The id alone is not enough: the entry must be blind and come from the table. "table:" has 6
    // characters, so the source "table:P1" gives the roller "P1". If several entries match, the
    // last one read counts.
    for (const RollLogEntry& e : ReadRollLogFolder(RollLogFolder()).entries)
        if (e.tableId == id && e.tableMode == RollModeName(RollMode::Blind) &&
            e.source.starts_with("table:"))
            roller = e.source.substr(6);
    if (roller.empty())
        throw CliError{Fill(_("table reveal: no blind roll of a player has the id '%1' in the roll "
                              "log"),
                            {EchoValue(id)})};
    TableClientOptions options = OneOffOptions(seat);
    CTableClient client(options);
    // The reveal is handed to the client before it connects; WaitSent below then waits until it
    // has gone out.
    if (!client.Reveal(id, roller)) throw CliError{_("table reveal: the roll cannot be revealed")};
    // Not connecting and not sending in time end in the same message; WaitSent is not called when
    // the connection failed.
    if (!Connect(client) || !client.WaitSent(kSendWait))
        throw CliError{Fill(_("table reveal: %1:%2 cannot be reached"),
                            {seat.invitation.host, std::to_string(seat.invitation.port)})};
    client.Stop();
    ctx.out << Fill(_("Revealed the roll to %1"), {EscapeControls(roller)}) << '\n';
    return 0;
}

}  // namespace

int RunTable(CliContext& ctx, const CliArgs& args) {
    // Keeps the next line from reading an operand that is not there.
    if (args.Operands().empty())
        throw CliError{_("table: missing argument (see 'arvendo-cli table --help')")};
    // The operand stays in `args`, which is why the handlers count it among theirs.
    const std::string& what = args.Operands()[0];
    if (what == "host") return TableHost(ctx, args);
    if (what == "invite") return TableInvite(ctx, args);
    if (what == "join") return TableJoin(ctx, args);
    if (what == "leave") return TableLeave(ctx, args);
    if (what == "status") return TableStatus(ctx, args);
    if (what == "watch") return TableWatch(ctx, args);
    if (what == "reveal") return TableReveal(ctx, args);
    throw CliError{
        Fill(_("table: unknown command '%1' (see 'arvendo-cli table --help')"), {EchoValue(what)})};
}

// Sends the entries in the mode --table names, together with rolls left from earlier runs, and
// logs them locally. The result is true just when the rolls are blind and the seat is not the game
// master's, that is, when the roller is not to see them.
bool SendRollsToTable(CliContext& ctx, const CliArgs& args,
                      const std::vector<RollLogEntry>& entries) {
    // Dereferenced without a test: callers must come here only when --table was given.
    const std::string modeName = *args.Value("table");
    const auto mode = ParseRollMode(modeName);
    if (!mode)
        throw CliError{Fill(_("roll: --table takes public, gm, blind or self, not '%1'"),
                            {EchoValue(modeName)})};
    // Handled before Seat is called, so rolls for oneself need neither a kept table nor a
    // connection.
    if (*mode == RollMode::Self) {
        CRollLog log;
        for (const RollLogEntry& e : entries) log.Append(e);
        return false;
    }
    const KeptTable seat = Seat(args);
    const std::string folder = TableStateFolder();
    TableClientOptions options = OneOffOptions(seat);
    // The lambda holds references to `folder` and `seat`. Both are declared before the client and
    // so outlive it.
    options.nextSeq = [&] { return NextTableSeq(folder, seat.invitation); };
    CTableClient client(options);
    // Rolls an earlier run could not send go first.
    for (const TableRoll& roll : LoadOutbox(folder, seat.invitation)) client.Resend(roll);
    const bool hidden = *mode == RollMode::Blind && !seat.gameMaster;
    // Rolls for the table are kept in the local roll log too, with their ids.
    CRollLog log;
    for (const RollLogEntry& e : entries) {
        // Sending before Start is deliberate in its order: the client takes the roll and gives it
        // an id at once, so it is logged under that id even if the table is not reached.
        const TableRoll sent = client.Send(*mode, e);
        RollLogEntry kept = e;
        kept.tableId = sent.id;
        kept.tableMode = RollModeName(*mode);
        kept.hidden = hidden;
        // Records the id of the roll as blind in the same folder that TableWatch's reveal callback
        // uses to find it again.
        if (hidden) AddBlindRoll(folder, sent.id);
        log.Append(kept);
    }
    std::string error;
    // The rolls are already in the client and in the log, so both early exits write the outbox
    // before throwing; otherwise the unsent rolls would be lost to the table.
    if (!client.Start(error)) {
        SaveOutbox(folder, seat.invitation, client.Unsent());
        throw CliError{error};
    }
    client.WaitSettled(kConnectWait);
    if (client.State() == TableState::Refused) {
        SaveOutbox(folder, seat.invitation, client.Unsent());
        throw CliError{client.StateMessage()};
    }
    // The result is not needed, since the list of unsent rolls below tells what did not go out.
    client.WaitSent(kSendWait);
    client.Stop();
    // Taken after Stop, so no roll can still go out once the list is made and then be sent a
    // second time by the next run.
    const std::vector<TableRoll> unsent = client.Unsent();
    // Saved even when it is empty, so that rolls loaded from the outbox above and now sent are not
    // left there.
    SaveOutbox(folder, seat.invitation, unsent);
    if (!unsent.empty())
        ctx.err << "arvendo-cli: "
                << Fill(TrN("warning: %1 roll not sent: it goes with the next roll for the table",
                            "warning: %1 rolls not sent: they go with the next roll for the table",
                            unsent.size()),
                        {std::to_string(unsent.size())})
                << '\n';
    return hidden;
}
