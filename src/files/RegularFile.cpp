// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Holds one read-only descriptor that the object owns: Open replaces it, the destructor closes it,
// and -1 means there is none. Read advances the descriptor's own position, which Rewind and Seek
// move, while ReadAt leaves it alone. Both set the same failure flag, which stays set until the
// next Open.
CRegularFile::~CRegularFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CRegularFile::Open(const std::string& path) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    m_size = 0;
    m_failed = false;
    if (m_fd < 0) return false;
    struct stat st {};
    // Asked of the descriptor, not the path, so type and size belong to the file actually opened
    // even if the path is replaced meanwhile.
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_size = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

std::size_t CRegularFile::Read(char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(m_fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::size_t CRegularFile::ReadAt(std::uintmax_t offset, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // The offset moves on with what has arrived: from 100, after 30 bytes, the next call asks
        // at 130.
        const ssize_t n = ::pread(m_fd, buffer + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool CRegularFile::Rewind() { return Seek(0); }

bool CRegularFile::Seek(std::uintmax_t offset) {
    return ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
