// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableHost.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "files/Directory.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "files/UserFolders.h"
#include "table/TableMessage.h"
#include "text/Translate.h"

using nlohmann::json;

namespace {

// Runs a private mosquitto broker for one table, as a child process set up from files in a single
// folder. Preparing checks the settings, then writes the configuration, access rules, password
// file and host.json; a later run loads host.json instead. Either must come before starting, since
// the wait for the listener uses the settings held in memory. Starting forks the broker, waits
// until its port accepts a connection and records its process id in a file. Through that file
// another instance, which has no child of its own, can find the broker and make it reread its
// accounts after an invitation.
constexpr const char* kHostFile = "host.json";
constexpr const char* kPidFile = "broker.pid";
constexpr std::size_t kMaxSmallFile = 1024 * 1024;

// Looks through PATH first, then the system folders, which an ordinary user's PATH often lacks.
// Returns an empty string when nothing fits.
std::string FindProgram(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/local/sbin";
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty or relative entry would depend on the current directory, so only absolute ones
        // count.
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = dir + "/" + name;
        // Directories pass the X_OK test too, hence the second check for a regular file.
        if (::access(candidate.c_str(), X_OK) == 0 && IsRegularFile(candidate)) return candidate;
    }
    return {};
}

// Runs a program with its arguments (no shell); its output goes to
// /dev/null. The exit status, or -1 when it could not run.
int RunQuiet(const std::vector<std::string>& argv) {
    // argv[0] must be a full path, because execv does not search PATH. A failed exec comes back as
    // status 127; -1 means that fork failed or a signal ended the program.
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // A signal arriving during the wait interrupts it without the child having ended, so the wait
    // is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A path fit for a line of mosquitto's configuration.
bool ConfigSafe(const std::string& path) {
    // Each setting is one line of the file, so a line break inside a path would end it and start
    // another setting.
    return !path.empty() && path[0] == '/' && path.find('\n') == std::string::npos &&
           path.find('\r') == std::string::npos;
}

// Builds the access rules. For table "red", the player "ann" may write arvendo/red/roll/ann but
// not arvendo/red/roll/bob, and may read everyone's rolls under arvendo/red/roll/. The "gm" and
// "request" topics have no read pattern, so what players write there reaches the game master
// alone, whose own rule covers the whole table.
std::string AclText(const TableHostSettings& s) {
    const std::string t = "arvendo/" + s.table + "/";
    std::string acl =
        "# The table " + s.table + ": written by Arvendo, rewritten when hosted again.\n";
    acl += "user " + s.gameMaster + "\ntopic readwrite " + t + "#\n\n";
    // %u is the account's name: a player writes only their own topics.
    for (const char* mine : {"roll", "gm", "presence", "request"})
        acl += "pattern write " + t + mine + "/%u\n";
    for (const char* open : {"roll/#", "presence/#"}) acl += "pattern read " + t + open + "\n";
    // The game master's answers and reveals are the player's alone.
    for (const char* own : {"history", "reveal"}) acl += "pattern read " + t + own + "/%u\n";
    return acl;
}

}  // namespace

std::string TableStateFolder() {
    const std::string base = UserFolder(UserFolderKind::State);
    // An empty base stays empty instead of becoming a relative "table" path; Prepare refuses an
    // empty folder.
    return base.empty() ? std::string{} : JoinPath(base, "table");
}

std::string ThisHostName() {
    // The zeroed buffer and the length of one less keep the name terminated even when gethostname
    // cuts it short.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !IsTableHost(name)) return "localhost";
    return name;
}

CTableHost::CTableHost(std::string folder) : m_folder(std::move(folder)) {}

CTableHost::~CTableHost() { Stop(); }

std::string CTableHost::FindBroker() { return FindProgram("mosquitto"); }
std::string CTableHost::FindPasswdTool() { return FindProgram("mosquitto_passwd"); }

std::string CTableHost::ConfigPath() const { return JoinPath(m_folder, "mosquitto.conf"); }
std::string CTableHost::PasswordPath() const { return JoinPath(m_folder, "passwd"); }
std::string CTableHost::AclPath() const { return JoinPath(m_folder, "acl"); }

// Checks everything before writing anything, so refused settings leave an earlier table's files
// untouched. Each call makes a new key for the game master, which replaces the previous one.
bool CTableHost::Prepare(const TableHostSettings& s, std::string& error) {
    if (m_folder.empty()) {
        error = _("there is no folder for the table's files: HOME is not set");
        return false;
    }
    // Both names end up in topics, access rules and, for the game master, a password line, where a
    // space, slash, colon or wildcard would change the meaning.
    if (!IsTableName(s.table) || !IsTableName(s.gameMaster)) {
        error = _("the table's and the game master's names are 1 to 32 letters, digits, _ or -");
        return false;
    }
    // The parsed addresses are not used; inet_pton only proves that the text is a numeric IPv4 or
    // IPv6 address. A name such as "localhost" is refused here.
    in_addr a4{};
    in6_addr a6{};
    if (::inet_pton(AF_INET, s.address.c_str(), &a4) != 1 &&
        ::inet_pton(AF_INET6, s.address.c_str(), &a6) != 1) {
        error = Fill(_("\"%1\" is not an IP address of this computer"), {s.address});
        return false;
    }
    if (s.port < 1 || s.port > 65535) {
        error = _("the port is a number from 1 to 65535");
        return false;
    }
    // Both files or neither: the first test catches one given without the other, the rest applies
    // only when both are given.
    if (s.certFile.empty() != s.keyFile.empty() ||
        (!s.certFile.empty() && (!ConfigSafe(s.certFile) || !ConfigSafe(s.keyFile) ||
                                 !IsRegularFile(s.certFile) || !IsRegularFile(s.keyFile)))) {
        error = _("TLS needs both a certificate file and its key file, by absolute paths");
        return false;
    }
    if (!ConfigSafe(m_folder)) {
        error = _("the table's folder has a name mosquitto cannot read");
        return false;
    }
    if (FindPasswdTool().empty()) {
        error = _("mosquitto_passwd is missing: install the package mosquitto");
        return false;
    }
    if (!MakePrivateFolder(JoinPath(m_folder, "db"), error) || !MakePrivateFolder(m_folder, error))
        return false;
    std::string conf =
        "# The table " + s.table + ": written by Arvendo, rewritten when hosted again.\n";
    // With per_listener_settings off, the password and access files named below hold for the whole
    // broker, and nobody connects without an account.
    conf += "per_listener_settings false\nallow_anonymous false\n";
    // Started by root, mosquitto would become the user "mosquitto", who
    // cannot read these private files: it stays who started it.
    if (const passwd* me = ::getpwuid(::geteuid()); me && IsTableName(me->pw_name))
        conf += std::string("user ") + me->pw_name + "\n";
    conf += "password_file " + PasswordPath() + "\n";
    conf += "acl_file " + AclPath() + "\n";
    conf += "persistence true\npersistence_location " + JoinPath(m_folder, "db") + "/\n";
    conf += "autosave_interval 30\n";
    // A seat away for a while gets every roll it missed.
    conf += "max_queued_messages 100000\nmax_inflight_messages 100\n";
    conf += "set_tcp_nodelay true\n";
    // Start sends stderr to broker.log, and WaitListening takes its error text from there.
    conf += "log_dest stderr\nlog_type error\nlog_type warning\n";
    conf += "listener " + std::to_string(s.port) + " " + s.address + "\n";
    if (!s.certFile.empty()) conf += "certfile " + s.certFile + "\nkeyfile " + s.keyFile + "\n";
    if (!WritePrivateFileAtomically(ConfigPath(), conf, error) ||
        !WritePrivateFileAtomically(AclPath(), AclText(s), error))
        return false;
    // The same table hosted again keeps its players' keys; another starts
    // with no account but the game master's.
    CTableHost earlier(m_folder);
    std::string ignored;
    // This has to read host.json before the end of this method overwrites it, or the comparison
    // would always find the same table. A missing or damaged host.json counts as another table.
    const bool same = earlier.Load(ignored) && earlier.Settings().table == s.table &&
                      IsRegularFile(PasswordPath());
    if (!same && !WritePrivateFileAtomically(PasswordPath(), "", error)) return false;
    m_settings = s;
    m_gm = TableInvitation{};
    // A wildcard address is one to listen on, not to connect to, so the game master's own
    // invitation uses loopback instead.
    m_gm.host = s.address == "0.0.0.0" || s.address == "::" ? "127.0.0.1" : s.address;
    // An IPv6 address gets brackets to keep its colons apart from a port: "fd00::5" becomes
    // "[fd00::5]".
    if (m_gm.host.find(':') != std::string::npos) m_gm.host = "[" + m_gm.host + "]";
    m_gm.port = s.port;
    m_gm.table = s.table;
    m_gm.player = s.gameMaster;
    m_gm.key = NewRollId();
    if (!WritePassword(s.gameMaster, m_gm.key, error)) return false;
    json host{{"table", s.table},           {"address", s.address},   {"port", s.port},
              {"gameMaster", s.gameMaster}, {"certFile", s.certFile}, {"keyFile", s.keyFile}};
    // Written last, so new settings are recorded only once the other files are in place. The game
    // master's key is not among them.
    return WritePrivateFileAtomically(JoinPath(m_folder, kHostFile), host.dump() + "\n", error);
}

// Restores the settings only; the game master's invitation is filled by Prepare alone, as its key
// is not stored in readable form.
bool CTableHost::Load(std::string& error) {
    std::string text;
    if (!ReadWholeFile(JoinPath(m_folder, kHostFile), text, kMaxSmallFile)) {
        error = _("no table is hosted on this computer: run 'arvendo-cli table host' first");
        return false;
    }
    // With exceptions turned off, unreadable JSON gives a discarded value, which the is_object
    // test below refuses.
    const json doc = json::parse(text, nullptr, false);
    TableHostSettings s;
    if (!doc.is_object()) {
        error = _("the hosted table's settings are damaged: host it again");
        return false;
    }
    // A missing entry falls back to an empty string or 0. For the names and the port, the check
    // below turns that into an error.
    s.table = doc.value("table", "");
    s.address = doc.value("address", "");
    s.port = doc.value("port", 0);
    s.gameMaster = doc.value("gameMaster", "");
    s.certFile = doc.value("certFile", "");
    s.keyFile = doc.value("keyFile", "");
    if (!IsTableName(s.table) || !IsTableName(s.gameMaster) || s.port < 1 || s.port > 65535) {
        error = _("the hosted table's settings are damaged: host it again");
        return false;
    }
    m_settings = s;
    return true;
}

bool CTableHost::WritePassword(const std::string& user, const std::string& key,
                               std::string& error) {
    // The key reaches mosquitto_passwd in a private file, never on its
    // command line (where every user of the computer could read it).
    const std::string stage = JoinPath(m_folder, "passwd.stage");
    // The stage file holds just this one account in plain text; mosquitto_passwd -U replaces the
    // key in it with a hash. It is deleted straight after reading, whether or not the tool
    // succeeded.
    if (!WritePrivateFileAtomically(stage, user + ":" + key + "\n", error)) return false;
    const int rc = RunQuiet({FindPasswdTool(), "-U", stage});
    std::string hashed;
    const bool read = rc == 0 && ReadWholeFile(stage, hashed, kMaxSmallFile);
    ::unlink(stage.c_str());
    // A zero exit status is not enough: the line must still belong to this user and must no longer
    // contain the key, so an unhashed key never reaches the password file.
    if (!read || !hashed.starts_with(user + ":") || hashed.find(key) != std::string::npos) {
        error = _("mosquitto_passwd could not make the password file");
        return false;
    }
    if (!hashed.ends_with('\n')) hashed += '\n';
    std::string old;
    ReadWholeFile(PasswordPath(), old, kMaxSmallFile);
    std::string merged;
    std::stringstream lines(old);
    std::string line;
    // Keeps every other account and drops this user's old line, so a repeated invitation replaces
    // the key. The colon in the comparison matters: "ann:" does not match the line of "anna".
    while (std::getline(lines, line))
        if (!line.empty() && !line.starts_with(user + ":")) merged += line + "\n";
    merged += hashed;
    return WritePrivateFileAtomically(PasswordPath(), merged, error);
}

std::optional<TableInvitation> CTableHost::Invite(const std::string& player,
                                                  const std::string& host, std::string& error) {
    if (!IsTableName(player)) {
        error = _("the player's name is 1 to 32 letters, digits, _ or -");
        return std::nullopt;
    }
    // WritePassword replaces an existing account of the same name, so this invitation would cancel
    // the game master's own key.
    if (player == m_settings.gameMaster) {
        error = _("that is the game master's own name: choose another for the player");
        return std::nullopt;
    }
    if (!IsTableHost(host)) {
        error = Fill(_("\"%1\" is not a host name"), {host});
        return std::nullopt;
    }
    TableInvitation inv{host, m_settings.port, m_settings.table, player, NewRollId()};
    if (!WritePassword(player, inv.key, error)) return std::nullopt;
    // A running broker learns of the new account through this. The result is ignored because a
    // stopped broker reads the file when it next starts.
    Reload();
    return inv;
}

bool CTableHost::Start(std::string& error) {
    const std::string broker = FindBroker();
    if (broker.empty()) {
        error = _("mosquitto is not installed: install the package mosquitto to host a table");
        return false;
    }
    // Also finds a broker started by another process, by way of the pid file.
    if (BrokerPid() != 0) {
        error = _("this table's broker is running already");
        return false;
    }
    const std::string log = JoinPath(m_folder, "broker.log");
    // Taken before the fork so that the child can tell whether its parent is still there.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // The broker ends with the program that hosts it, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A host waiting for its own signals blocks them; the broker must not.
        sigset_t none;
        // The signal mask survives exec, so a blocked SIGTERM would keep the broker from reacting
        // to Stop.
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // If the parent ended before prctl took effect, no death signal will come; the changed
        // parent id reveals this and the child leaves.
        if (::getppid() != parent) ::_exit(1);
        // Each start empties the log, so an error read from it belongs to this run. The descriptor
        // itself closes at exec, while its copies on 1 and 2 stay open.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        const std::string conf = ConfigPath();
        ::execl(broker.c_str(), broker.c_str(), "-c", conf.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Set before waiting, because WaitListening watches this process and Stop ends it if the wait
    // fails.
    m_child = pid;
    if (!WaitListening(error)) {
        Stop();
        return false;
    }
    std::string ignored;
    // A failure here is ignored: the broker runs and this object still knows its child, but other
    // processes cannot find it.
    WritePrivateFileAtomically(JoinPath(m_folder, kPidFile), std::to_string(pid) + "\n", ignored);
    return true;
}

// Tries to connect every 20 milliseconds until it succeeds, the broker exits or 5 seconds pass.
bool CTableHost::WaitListening(std::string& error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const std::string address = m_settings.address == "0.0.0.0" ? "127.0.0.1"
                                : m_settings.address == "::"    ? "::1"
                                                                : m_settings.address;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_child, &status, WNOHANG) == m_child) {
            // waitpid has already reaped the child, so its id may be reused; clearing it keeps
            // Stop from signalling another process.
            m_child = 0;
            std::string log;
            ReadWholeFile(JoinPath(m_folder, "broker.log"), log, 4096);
            while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
            // Shows only the last line of the log: "first\nsecond\n" loses its final line break
            // and gives "second".
            const std::size_t cut = log.rfind('\n');
            error = Fill(_("the broker stopped at once: %1"),
                         {cut == std::string::npos ? log : log.substr(cut + 1)});
            return false;
        }
        const bool v6 = address.find(':') != std::string::npos;
        const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool ok = false;
        if (v6) {
            sockaddr_in6 sa{};
            sa.sin6_family = AF_INET6;
            sa.sin6_port = htons(static_cast<std::uint16_t>(m_settings.port));
            ::inet_pton(AF_INET6, address.c_str(), &sa.sin6_addr);
            ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        } else {
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_port = htons(static_cast<std::uint16_t>(m_settings.port));
            ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
            ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        }
        ::close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = _("the broker did not start listening within 5 seconds");
    return false;
}

// Does nothing without a child of its own, so it may be called repeatedly and leaves a broker
// started by another process alone.
void CTableHost::Stop() {
    if (m_child == 0) return;
    ::kill(m_child, SIGTERM);
    // The broker gets 5 seconds to end in order, with time to save its stored messages, before
    // SIGKILL.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Zero means still running; any other result ends the loop, and a child that has exited is
    // reaped by this same call.
    while (::waitpid(m_child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_child = 0;
    ::unlink(JoinPath(m_folder, kPidFile).c_str());
}

bool CTableHost::Running() {
    if (m_child == 0) return false;
    int status = 0;
    // Asking also reaps a broker that has ended and forgets its id. The pid file stays behind in
    // that case, which BrokerPid allows for.
    if (::waitpid(m_child, &status, WNOHANG) == m_child) m_child = 0;
    return m_child != 0;
}

// Prefers this object's own child and otherwise checks the pid file; 0 means that no broker was
// found.
pid_t CTableHost::BrokerPid() {
    if (Running()) return m_child;
    std::string text;
    if (!ReadWholeFile(JoinPath(m_folder, kPidFile), text, 64)) return 0;
    const pid_t pid = static_cast<pid_t>(std::atol(text.c_str()));
    // Text that is no number gives 0. Zero and negative ids must not pass, since kill would take
    // them for whole groups of processes.
    if (pid <= 0) return 0;
    // Only a live mosquitto of this user counts: a stale file may name any process.
    std::string comm;
    if (!ReadWholeFile("/proc/" + std::to_string(pid) + "/comm", comm, 64) ||
        !comm.starts_with("mosquitto") || ::kill(pid, 0) != 0)
        return 0;
    return pid;
}

bool CTableHost::Reload() {
    const pid_t pid = BrokerPid();
    // On SIGHUP mosquitto rereads its password and access files without a restart, so connected
    // seats can stay.
    return pid != 0 && ::kill(pid, SIGHUP) == 0;
}
