// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileStamp.h"

#include <sys/stat.h>

namespace {

// Turns file system metadata into a FileStamp, the same way for a path and an open descriptor, so
// the two kinds compare.
FileStamp FromStat(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.device = static_cast<std::uint64_t>(st.st_dev);
    return s;
}

}  // namespace

FileStamp StatStamp(const std::string& path) {
    struct stat st {};
    // Any failure of stat, not just a missing file, gives the empty stamp.
    return ::stat(path.c_str(), &st) == 0 ? FromStat(st) : FileStamp{};
}

FileStamp OpenFileStamp(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? FromStat(st) : FileStamp{};
}
