// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/FileLock.h"
#include "files/Hash.h"
#include "files/TextFile.h"
#include "files/Umask.h"
#include "text/Translate.h"

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.rfind(kPathSep);
    if (cut == std::string::npos) return ".";
    if (cut == 0) return std::string(1, kPathSep);
    return path.substr(0, cut);
}

// The folder's entry for the renamed file reaches the disk only when the
// folder itself is flushed.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary name of a file: "." + a hash of its name + "." + six random
// characters, 24 bytes whatever the name's length, so that every name that
// fits in a folder can be saved.
constexpr std::size_t kTempSuffix = 6;
std::string TempPrefix(const std::string& name) { return "." + HashName(name) + "."; }

// A temporary left untouched this long belongs to no live save.
constexpr std::time_t kLeftoverAge = 60;

bool IsTempOf(const std::string& entry, const std::string& prefix) {
    return entry.size() == prefix.size() + kTempSuffix &&
           entry.compare(0, prefix.size(), prefix) == 0;
}

// Drops what saves of `name` that were cut short (the program killed, the
// machine down) left in `folder`: their temporary files, which nothing reads.
// A save holds a lock on its temporary file until it is renamed, and writes
// it as it goes; only one that is old and that nobody holds is taken, so the
// save of another program running now is never disturbed.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
    const std::string prefix = TempPrefix(name);
    const std::time_t now = std::time(nullptr);
    for (const DirEntry& e : ListDirectory(folder)) {
        if (e.isDirectory || !IsTempOf(e.name, prefix)) continue;
        const std::string path = JoinPath(folder, e.name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        const bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          now - st.st_mtime > kLeftoverAge && !CFileLock::IsHeld(fd);
        ::close(fd);
        if (dead) ::unlink(path.c_str());
    }
}

// What stands at `path` when it is there and is not a regular file (a link
// is followed): a save must not put a file in place of a pipe or a device.
const char* NotRegular(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    if (S_ISDIR(st.st_mode)) return _("a folder");
    if (S_ISFIFO(st.st_mode)) return _("a named pipe");
    if (S_ISCHR(st.st_mode)) return _("a character device");
    if (S_ISBLK(st.st_mode)) return _("a block device");
    if (S_ISSOCK(st.st_mode)) return _("a socket");
    return _("a special file");
}

}  // namespace

CAtomicFile::~CAtomicFile() { Discard(); }

bool CAtomicFile::Fail(int err) {
    m_error = std::strerror(err);
    Discard();
    return false;
}

bool CAtomicFile::RefuseNotRegular() {
    const char* kind = NotRegular(m_target);
    if (!kind) return false;
    Discard();
    m_error = Fill(_("it is %1, not a regular file"), {kind});
    return true;
}

bool CAtomicFile::Open(const std::string& path) { return OpenAs(path, false); }
bool CAtomicFile::OpenPrivate(const std::string& path) { return OpenAs(path, true); }

bool CAtomicFile::OpenAs(const std::string& path, bool privateFile) {
    Discard();
    m_error.clear();
    m_writeErrno = 0;
    // The folder is matched case-tolerantly; the file keeps the spelling it
    // has on disk when it exists already.
    m_target = ResolveCaseTolerant(path);
    if (RefuseNotRegular()) return false;
    const std::size_t cut = m_target.rfind(kPathSep);
    const std::string name = cut == std::string::npos ? m_target : m_target.substr(cut + 1);
    RemoveLeftovers(FolderOf(m_target), name);
    m_temp = JoinPath(FolderOf(m_target), TempPrefix(name) + std::string(kTempSuffix, 'X'));
    const int fd = ::mkstemp(m_temp.data());
    if (fd < 0) {
        const int err = errno;
        m_temp.clear();
        return Fail(err);
    }
    // Held until the file is renamed or dropped: it tells a save starting
    // meanwhile that this temporary is no leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // mkstemp makes the file readable by its owner only; a book is an
    // ordinary document, made with the user's usual permissions.
    if (!privateFile) ::fchmod(fd, 0666 & ~ProcessUmask());
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        const int err = errno;
        ::close(fd);
        return Fail(err);
    }
    return true;
}

void CAtomicFile::Write(std::string_view bytes) {
    if (!m_file || m_writeErrno != 0 || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        m_writeErrno = errno != 0 ? errno : EIO;
}

bool CAtomicFile::Commit() {
    if (!m_file) {
        if (m_error.empty()) m_error = std::strerror(EBADF);
        return false;
    }
    if (m_writeErrno != 0) return Fail(m_writeErrno);
    if (std::fflush(m_file) != 0) return Fail(errno);
    if (::fsync(::fileno(m_file)) != 0) return Fail(errno);
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0) return Fail(errno);
    // Something may have taken the file's place since it was opened.
    if (RefuseNotRegular()) return false;
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) return Fail(errno);
    m_temp.clear();
    // The new file is in place, so the save is done whatever follows: a
    // folder that cannot be flushed only means the rename may reach the disk
    // later. (Saying "failed" now would be untrue: the old file is gone.)
    SyncFolder(FolderOf(m_target));
    return true;
}

void CAtomicFile::Discard() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}
