// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

// Watches a few folders for entries that are added, removed, renamed or
// written in them, and hands the changes on in batches: once the folders
// have been quiet for a moment, and at the latest shortly after the first
// change, so that a tool writing many files does not make a window refresh
// for each one, nor never.
//
// Only the folders given are watched, each on its own (a subfolder is not
// part of its parent's watch), by the kernel's notification where it works.
// Where it may miss changes (a folder on NFS, SMB or FUSE, which other
// machines change) or cannot be had (no watch left), the folder is polled
// every kPollMs instead, each entry compared by size and time. Paths are
// bytes as the file functions take them, so a folder whose name is not
// UTF-8 is watched like any other.
class CChangeWatcher : public QObject {
    Q_OBJECT
  public:
    // Folder (as given to Watch) -> names of the entries that changed in it.
    // An empty name stands for the folder as a whole: it was removed or moved
    // away, or notifications were lost and anything in it may have changed.
    using Changes = std::map<std::string, std::set<std::string>>;
    using Handler = std::function<void(const Changes&)>;

    // How long the folders must be quiet, and how long after the first change
    // the batch goes out at the latest.
    static constexpr int kQuietMs = 100;
    static constexpr int kLatestMs = 400;
    // The most folders one watcher takes: watches are a limited resource of
    // the user's, shared with every other program. Folders past it are left
    // unwatched.
    static constexpr std::size_t kMaxFolders = 4096;
    static constexpr int kPollMs = 2000;

    // Tests: the folders watched from now on are polled, every `intervalMs`,
    // wherever they are; 0 goes back to the kernel's notification.
    static void ForcePolling(int intervalMs);

    explicit CChangeWatcher(Handler handler, QObject* parent = nullptr);
    ~CChangeWatcher() override;
    CChangeWatcher(const CChangeWatcher&) = delete;
    CChangeWatcher& operator=(const CChangeWatcher&) = delete;

    // Watches exactly these folders from now on (duplicates and folders that
    // do not exist are fine). Changes already noticed in a folder that stays
    // are still delivered. Returns the folders watched now that were not
    // before, sorted.
    std::vector<std::string> Watch(const std::vector<std::string>& folders);
    // The folders being watched, sorted.
    std::vector<std::string> Watched() const;

  private:
    // What polling compares of an entry. A subfolder counts by its identity
    // alone, as the kernel's notification tells only of it coming or going.
    struct EntryStamp {
        bool isDirectory = false;
        std::uint64_t size = 0;
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        bool operator==(const EntryStamp&) const = default;
    };
    using Snapshot = std::map<std::string, EntryStamp>;
    static bool Take(const std::string& folder, Snapshot& snapshot);
    bool WatchByKernel(const std::string& path);
    void Poll();
    void Schedule();
    void OnReadable();
    void Note(int wd, const std::string& name);
    void Deliver();

    Handler m_handler;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    // A folder reached by two paths has one watch, so a watch maps to every
    // path it serves.
    std::unordered_map<int, std::set<std::string>> m_paths;
    std::map<std::string, int> m_watches;
    // The polled folders and what their entries were at the last look.
    std::map<std::string, Snapshot> m_polled;
    QTimer m_poll;
    Changes m_pending;
    QTimer m_quiet;
    QTimer m_latest;
};
