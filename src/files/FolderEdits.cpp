// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FolderEdits.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Wraps single system calls whose failure comes back as false; only a file's removal also says
// why.
bool RemoveFile(const std::string& path, std::string& error) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
}

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool IsFolder(const std::string& path) {
    struct stat st {};
    // A dangling link fails stat and so gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
