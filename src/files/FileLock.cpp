// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A new lock file is private to the user (0600), and readable as well by
// those who may read its folder, who must take the same lock: the users of
// a data folder they share.
mode_t LockFileMode(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    const std::string folder =
        cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return 0600;
    return 0600 | (st.st_mode & (S_IRGRP | S_IROTH));
}

}  // namespace

bool CFileLock::Lock(const std::string& path) {
    Unlock();
    m_error.clear();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, LockFileMode(path));
    // flock needs no write access: a lock file another user of a shared data
    // folder made is taken read-only.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        m_error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CFileLock::Unlock() {
    if (m_fd < 0) return;
    // Given up outright: closing releases the lock only with the last
    // descriptor of the open file, and a thread with a descriptor table of
    // its own (a read-ahead's reader) holds a copy of it while it runs.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool CFileLock::IsHeld(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}
