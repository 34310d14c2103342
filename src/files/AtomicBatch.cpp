// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AtomicBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "files/Directory.h"
#include "files/Hash.h"

namespace {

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

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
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

}  // namespace

CAtomicBatch::~CAtomicBatch() { Discard(); }

bool CAtomicBatch::Add(const std::string& path, std::string_view bytes) {
    if (NotRegular(path)) {
        m_error = "it is not a regular file";
        return false;
    }
    // The temporary's name is the one a single save of the file uses, so a
    // leftover of an import cut short is cleared by the next save.
    std::string temp = JoinPath(FolderOf(path), "." + HashName(NameOf(path)) + ".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0666 & ~CurrentUmask());
    const bool written = WriteAll(fd, bytes);
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        m_error = std::strerror(written ? errno : err);
        ::unlink(temp.c_str());
        return false;
    }
    m_items.push_back({path, std::move(temp)});
    return true;
}

bool CAtomicBatch::Commit() {
    if (m_items.empty()) return true;
    // One flush of the file system puts every temporary's bytes on the disk
    // before any of them takes its target's place.
    const int root =
        ::open(FolderOf(m_items.front().temp).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = root >= 0 && ::syncfs(root) == 0;
    const int err = errno;
    if (root >= 0) ::close(root);
    if (!synced) {
        m_error = std::strerror(err);
        Discard();
        return false;
    }
    std::set<std::string> folders;
    bool ok = true;
    for (Item& item : m_items) {
        if (ok && NotRegular(item.target)) {
            m_error = "it is not a regular file";
            ok = false;
        }
        if (ok && std::rename(item.temp.c_str(), item.target.c_str()) != 0) {
            m_error = std::strerror(errno);
            ok = false;
        }
        if (ok) {
            folders.insert(FolderOf(item.target));
            item.temp.clear();
        }
    }
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
    Discard();
    return ok;
}

void CAtomicBatch::Discard() {
    for (const Item& item : m_items)
        if (!item.temp.empty()) ::unlink(item.temp.c_str());
    m_items.clear();
}
