// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Appends to one regular file through a descriptor kept open between calls, and offers helpers
// that make folders and move files without replacing any. Open drops an earlier file first and
// keeps the new descriptor only after fstat has shown a regular file. Append needs a successful
// Open; its failures go to m_error, which a later success does not clear, so the text counts only
// after a false. RenameNoReplace puts MoveNoReplace's errno into words.
bool CAppendFile::Open(const std::string& path) {
    Close();
    // O_NONBLOCK keeps the open from waiting on a pipe; reading is asked for because
    // EndsWithLineEnd reads the last byte.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = "not a regular file";
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CAppendFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool CAppendFile::Append(std::string_view bytes) {
    if (m_fd < 0) {
        m_error = std::strerror(EBADF);
        return false;
    }
    ssize_t written = -1;
    do {
        written = ::write(m_fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    // A short write sets no errno, so a full disk is reported by hand.
    if (static_cast<std::size_t>(written) != bytes.size()) {
        m_error = std::strerror(ENOSPC);
        return false;
    }
    return true;
}

bool CAppendFile::EndsWithLineEnd() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return false;
    if (st.st_size == 0) return true;
    char last = 0;
    return ::pread(m_fd, &last, 1, st.st_size - 1) == 1 && last == '\n';
}

bool MakeFolders(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = std::strerror(ENOENT);
        return false;
    }
    // For "/a/b" this makes "/a", then "/a/b"; starting at 1 skips the root.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/') continue;
        const std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST also comes when a plain file has the name, hence this last look.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

int MoveNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that flag: a hard link fails as well when the
    // name is taken, which a plain rename would not.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // If the old name cannot go, the new one is taken back, so the file does not keep both.
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        return err;
    }
    return 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error) {
    const int err = MoveNoReplace(from, to);
    if (err != 0) error = std::strerror(err);
    return err == 0;
}
