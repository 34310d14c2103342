// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file open for reading its bytes, exactly at the path given. It is
// opened without blocking, so that a pipe or a device in place of the file
// cannot stall the program, and anything but a regular file is refused.
class CRegularFile {
  public:
    CRegularFile() = default;
    ~CRegularFile();
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    // False when `path` cannot be opened or is not a regular file.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, for what reads the open file's identity (FileStamp).
    int Fd() const { return m_fd; }
    // The file's size when it was opened.
    std::uintmax_t Size() const { return m_size; }

    // Up to `size` bytes into `buffer`, fewer only at the end of the file or
    // on an error, which Failed() then tells; the number of bytes read.
    std::size_t Read(char* buffer, std::size_t size);
    // The same at `offset`, without moving the position Read goes on from.
    std::size_t ReadAt(std::uintmax_t offset, char* buffer, std::size_t size);
    bool Failed() const { return m_failed; }
    // Back to the first byte; false when the file cannot seek.
    bool Rewind();
    // To `offset`, where the next Read starts.
    bool Seek(std::uintmax_t offset);

  private:
    int m_fd = -1;
    std::uintmax_t m_size = 0;
    bool m_failed = false;
};

// Whether `path` names a regular file (following a symbolic link).
bool IsRegularFile(const std::string& path);
