// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ChangeWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "files/Directory.h"
#include "files/FileStamp.h"

namespace {

// Entries coming and going, and files finished being written. Folder links
// are followed: a watched path is one the library walk entered.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The tests' interval when they force polling; 0 when they do not.
std::atomic<int> g_forcedPollMs{0};

}  // namespace

// Clamps a negative interval to 0, which means no forcing. Watch passes over the folders it
// already has, so those keep the kernel watch or snapshot they got earlier, and a poll timer
// already running keeps its interval.
void CChangeWatcher::ForcePolling(int intervalMs) { g_forcedPollMs = std::max(0, intervalMs); }

CChangeWatcher::CChangeWatcher(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {
    // Non-blocking, because OnReadable reads until nothing is left: a blocking read would hang the
    // event loop there. If this call fails, m_fd stays -1, no notifier is made and WatchByKernel
    // refuses every folder, so all of them are polled.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &CChangeWatcher::OnReadable);
    }
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    m_latest.setSingleShot(true);
    m_latest.setInterval(kLatestMs);
    connect(&m_quiet, &QTimer::timeout, this, &CChangeWatcher::Deliver);
    connect(&m_poll, &QTimer::timeout, this, &CChangeWatcher::Poll);
    connect(&m_latest, &QTimer::timeout, this, &CChangeWatcher::Deliver);
}

CChangeWatcher::~CChangeWatcher() {
    // Closing the descriptor drops its watches in the kernel too, so none is removed one by one.
    if (m_fd >= 0) ::close(m_fd);
}

// False means that the caller has to poll the folder instead; nothing is recorded in that case.
bool CChangeWatcher::WatchByKernel(const std::string& path) {
    if (m_fd < 0 || g_forcedPollMs.load() > 0 || OnNetworkFileSystem(path)) return false;
    const int wd = ::inotify_add_watch(m_fd, path.c_str(), kEvents);
    if (wd < 0) return false;
    m_watches[path] = wd;
    // The kernel gives the same number again for a folder it already watches, so a second path to
    // one folder joins the first path's set here.
    m_paths[wd].insert(path);
    return true;
}

// False only when the folder itself does not exist; an empty folder gives true and an empty
// snapshot.
bool CChangeWatcher::Take(const std::string& folder, Snapshot& snapshot) {
    snapshot.clear();
    const FileStamp self = StatStamp(folder);
    if (!self.exists) return false;
    for (const DirEntry& e : ListDirectory(folder)) {
        const FileStamp st = StatStamp(JoinPath(folder, e.name));
        EntryStamp& stamp = snapshot[e.name];
        stamp.isDirectory = e.isDirectory;
        // The inode tells a file replaced by another of the same size and time. For a subfolder,
        // size and time stay 0, so that writing inside it does not count as a change here.
        stamp.inode = st.inode;
        if (!e.isDirectory) {
            stamp.size = st.size;
            stamp.mtimeNs = st.mtimeNs;
        }
    }
    return true;
}

std::vector<std::string> CChangeWatcher::Watch(const std::vector<std::string>& folders) {
    std::vector<std::string> added;
    std::set<std::string> wanted;
    for (const std::string& folder : folders) {
        // The set counts distinct paths, so duplicates do not use up the limit; past it, the
        // folders given later are the ones left out.
        if (wanted.size() >= kMaxFolders) break;
        wanted.insert(folder.empty() ? std::string(".") : folder);
    }
    // New paths first: a folder that moved keeps its watch under its new path
    // before the old path lets go of it.
    for (const std::string& path : wanted) {
        // A folder that stays keeps its watch or its last snapshot, so a change since the last
        // poll is not lost.
        if (m_watches.count(path) || m_polled.count(path)) continue;
        if (!WatchByKernel(path)) {
            Snapshot snapshot;
            // The folder does not exist: it is neither watched nor returned, and a later Watch
            // that names it tries again.
            if (!Take(path, snapshot)) continue;
            // This first snapshot is the baseline: only differences from it are reported, not the
            // entries already there.
            m_polled[path] = std::move(snapshot);
        }
        added.push_back(path);
    }
    for (auto it = m_polled.begin(); it != m_polled.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        m_pending.erase(it->first);
        it = m_polled.erase(it);
    }
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        m_pending.erase(it->first);
        const auto paths = m_paths.find(it->second);
        if (paths != m_paths.end()) {
            paths->second.erase(it->first);
            // The kernel's watch goes only with its last path. If watch 7 serves "a" and "b",
            // dropping "a" leaves it running for "b".
            if (paths->second.empty()) {
                ::inotify_rm_watch(m_fd, it->second);
                m_paths.erase(paths);
            }
        }
        it = m_watches.erase(it);
    }
    if (m_polled.empty()) {
        m_poll.stop();
    } else if (!m_poll.isActive()) {
        // Only a stopped timer is started: restarting a running one at each Watch would keep
        // pushing the next poll back.
        const int forced = g_forcedPollMs.load();
        m_poll.start(forced > 0 ? forced : kPollMs);
    }
    std::sort(added.begin(), added.end());
    return added;
}

std::vector<std::string> CChangeWatcher::Watched() const {
    std::vector<std::string> out;
    out.reserve(m_watches.size() + m_polled.size());
    for (const auto& [path, wd] : m_watches) out.push_back(path);
    for (const auto& [path, snapshot] : m_polled) out.push_back(path);
    std::sort(out.begin(), out.end());
    return out;
}

// Takes a new snapshot of each polled folder and notes what differs from the last one. The changes
// go through m_pending and Schedule, as the kernel's do, so both kinds share one batch.
void CChangeWatcher::Poll() {
    for (auto it = m_polled.begin(); it != m_polled.end();) {
        Snapshot now;
        if (!Take(it->first, now)) {
            // The folder went: it is no longer watched, as with the kernel's.
            m_pending[it->first].insert(std::string());
            it = m_polled.erase(it);
            continue;
        }
        const Snapshot& before = it->second;
        auto a = before.begin();
        auto b = now.begin();
        // Both maps are sorted by name, so one pass in step finds every difference. With "a", "c"
        // before and "b", "c" now, "a" is noted as gone, "b" as new, and "c" only if its stamp
        // differs.
        while (a != before.end() || b != now.end()) {
            if (b == now.end() || (a != before.end() && a->first < b->first)) {
                m_pending[it->first].insert(a->first);
                ++a;
            } else if (a == before.end() || b->first < a->first) {
                m_pending[it->first].insert(b->first);
                ++b;
            } else {
                if (!(a->second == b->second)) m_pending[it->first].insert(a->first);
                ++a;
                ++b;
            }
        }
        it->second = std::move(now);
        ++it;
    }
    if (m_polled.empty()) m_poll.stop();
    Schedule();
}

void CChangeWatcher::Schedule() {
    if (m_pending.empty()) return;
    // Each change restarts the quiet timer, but the latest timer runs on from the first. With a
    // change every 50 ms the quiet timer would never reach 100 ms, and the batch goes out at 400
    // ms.
    m_quiet.start();
    if (!m_latest.isActive()) m_latest.start();
}

void CChangeWatcher::OnReadable() {
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
        if (got <= 0) {
            // A signal interrupted the read, and events may still be waiting. Any other failure,
            // such as an empty queue, ends the loop.
            if (got < 0 && errno == EINTR) continue;
            break;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* nameStart = buffer.data() + at + sizeof(inotify_event);
            // Records vary in length: the header, then `len` bytes of name padded with zeros.
            // Moving on before the checks below lets each `continue` go to the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // The queue overflowed and events were dropped. This record belongs to no single
            // watch, so every folder the kernel watches is marked as a whole; the polled ones lost
            // nothing.
            if (event.mask & IN_Q_OVERFLOW) {
                for (const auto& [path, wd] : m_watches) m_pending[path].insert(std::string());
                continue;
            }
            if (event.mask & IN_IGNORED) {
                // The folder went: its watch is gone with it.
                const auto paths = m_paths.find(event.wd);
                // Watch forgets the number when it removes a watch itself, so the notice that
                // follows finds nothing and reports no change.
                if (paths == m_paths.end()) continue;
                for (const std::string& path : paths->second) {
                    m_watches.erase(path);
                    m_pending[path].insert(std::string());
                }
                m_paths.erase(paths);
                continue;
            }
            const bool self = event.mask & (IN_DELETE_SELF | IN_MOVE_SELF);
            Note(event.wd, self || event.len == 0 ? std::string() : std::string(nameStart));
        }
    }
    Schedule();
}

void CChangeWatcher::Note(int wd, const std::string& name) {
    const auto paths = m_paths.find(wd);
    // Events queued before their watch was removed can still arrive; they are dropped.
    if (paths == m_paths.end()) return;
    for (const std::string& path : paths->second) m_pending[path].insert(name);
}

void CChangeWatcher::Deliver() {
    // Either timer may have led here; stopping both keeps the other from cutting the next batch
    // short.
    m_quiet.stop();
    m_latest.stop();
    if (m_pending.empty()) return;
    // The batch is taken out before the handler runs, so a handler that calls Watch changes
    // m_pending and not the map it is reading.
    const Changes changes = std::move(m_pending);
    m_pending.clear();
    m_handler(changes);
}
