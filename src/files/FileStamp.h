// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a file was when it was read or written: enough to tell, later, whether
// another program has replaced or changed it since.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    std::uint64_t hash = 0;  // of the bytes (ContentHash); 0 when there is no file

    // The same file as far as the file system tells, without reading it.
    bool SameStat(const FileStamp& other) const {
        return exists == other.exists && size == other.size && mtimeNs == other.mtimeNs &&
               inode == other.inode && device == other.device;
    }
};

// The stamp of `path` from the file system, `hash` left at 0; `exists` false
// when there is no such file.
FileStamp StatStamp(const std::string& path);
// The same for the open file `fd`.
FileStamp OpenFileStamp(int fd);
