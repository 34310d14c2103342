// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AtomicBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "files/AppendFile.h"
#include "files/Directory.h"
#include "files/Hash.h"
#include "files/Umask.h"

namespace {

// The threads that write and name the files: folders of a library take
// their files side by side, which one thread leaves to wait on each other.
constexpr unsigned kMaxThreads = 4;

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.rfind(kPathSep);
    if (cut == std::string::npos) return ".";
    if (cut == 0) return std::string(1, kPathSep);
    return path.substr(0, cut);
}

std::string NameOf(const std::string& path) {
    const std::size_t cut = path.rfind(kPathSep);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// True when something other than a regular file stands at `path`.
bool NotRegular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Runs `work` on every index below `count`, on a few threads.
void OnThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads), (count + 31) / 32));
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
        });
    for (std::thread& t : pool) t.join();
}

// Whether a file without a name can be named: through /proc.
std::atomic<bool> g_nameless{::access("/proc/self/fd", X_OK) == 0};

}  // namespace

void CAtomicBatch::SetNamelessTemporaries(bool on) {
    g_nameless = on && ::access("/proc/self/fd", X_OK) == 0;
}

void CAtomicBatch::Add(const std::string& path, std::string_view bytes) {
    m_items.push_back({path, std::string(bytes), false, {}, -1, 0, false});
}

void CAtomicBatch::AddNew(const std::string& path, std::string_view bytes) {
    m_items.push_back({path, std::string(bytes), true, {}, -1, 0, false});
}

void CAtomicBatch::Write(Item& item) const {
    // A new file is written without a name and named through /proc once it
    // is on the disk; where that cannot be done, a temporary and its rename
    // do the same.
    if (item.isNew && g_nameless.load(std::memory_order_relaxed)) {
        item.fd = ::open(FolderOf(item.target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (item.fd >= 0) {
            if (!WriteAll(item.fd, item.bytes)) item.err = errno;
            return;
        }
    }
    // The temporary's name is the one a single save of the file uses, so a
    // leftover of an import cut short is cleared by the next save.
    item.temp = JoinPath(FolderOf(item.target), "." + HashName(NameOf(item.target)) + ".XXXXXX");
    const int fd = ::mkstemp(item.temp.data());
    if (fd < 0) {
        item.err = errno;
        item.temp.clear();
        return;
    }
    // mkstemp makes the file its owner's alone; a spell file is an ordinary
    // document, made with the user's usual permissions.
    ::fchmod(fd, 0666 & ~ProcessUmask());
    const bool written = WriteAll(fd, item.bytes);
    const int err = errno;
    if (::close(fd) != 0 || !written) item.err = written ? errno : err;
}

void CAtomicBatch::Place(Item& item) const {
    if (item.fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(item.fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, item.target.c_str(), AT_SYMLINK_FOLLOW) != 0)
            item.err = errno;
        else
            item.placed = true;
    } else if (item.isNew) {
        // Never over a file that came meanwhile, checked and renamed in one.
        item.err = MoveNoReplace(item.temp, item.target);
        item.placed = item.err == 0;
    } else if (NotRegular(item.target)) {
        item.err = EISDIR;
    } else if (std::rename(item.temp.c_str(), item.target.c_str()) != 0) {
        item.err = errno;
    } else {
        item.placed = true;
    }
    if (item.placed) item.temp.clear();
    Drop(item);
}

void CAtomicBatch::Drop(Item& item) const {
    if (item.fd >= 0) ::close(item.fd);
    item.fd = -1;
    if (!item.temp.empty()) ::unlink(item.temp.c_str());
    item.temp.clear();
}

bool CAtomicBatch::Commit() {
    m_error.clear();
    std::vector<Item> items;
    items.swap(m_items);
    m_placed.assign(items.size(), false);
    if (items.empty()) return true;
    m_syncFolder = FolderOf(items.front().target);
    OnThreads(items.size(), [&items, this](std::size_t i) { Write(items[i]); });
    auto firstFailed = [&items]() {
        return std::find_if(items.begin(), items.end(), [](const Item& it) { return it.err != 0; });
    };
    auto fail = [this, &items](const Item& item) {
        m_error = item.target + ": " + std::strerror(item.err);
        for (Item& it : items) Drop(it);
        return false;
    };
    if (const auto failed = firstFailed(); failed != items.end()) return fail(*failed);
    // Every file's bytes are on the disk before any of them takes its name.
    if (!Sync()) {
        for (Item& it : items) Drop(it);
        return false;
    }
    OnThreads(items.size(), [&items, this](std::size_t i) { Place(items[i]); });
    for (std::size_t i = 0; i < items.size(); ++i) m_placed[i] = items[i].placed;
    if (const auto failed = firstFailed(); failed != items.end()) return fail(*failed);
    return true;
}

bool CAtomicBatch::Sync() {
    const int fd = ::open(m_syncFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) m_error = std::strerror(err);
    return synced;
}
