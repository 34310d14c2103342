// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "files/Directory.h"

// Text files of the data folder. Relative paths whose components match
// case-insensitively when the exact spelling does not exist, as libraries
// made on case-insensitive file systems expect; text lines that end at LF
// (a CR before it dropped, bytes kept as they are). Only regular files are
// read, and never more than a set number of bytes of one: what lies in the
// data folder may be anything, a pipe, a device, or gigabytes without a line
// end, and must neither block nor exhaust the program.

// The path as it exists on disk: `path` itself when it exists, otherwise the
// path whose components match `path`'s case-insensitively (the first match in
// listing order). When nothing matches, `path` unchanged.
std::string ResolveCaseTolerant(const std::string& path);

// How much of one file a reader takes unless told otherwise.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{16} * 1024 * 1024;
// The most a reader asks of the system in one read: a file up to this size
// is read at once, a larger one in steps of it.
inline constexpr std::size_t kTextReadStep = std::size_t{1} << 20;

// A text file open for reading line by line.
class CTextReader {
  public:
    CTextReader() = default;
    explicit CTextReader(const std::string& path) { Open(path); }
    ~CTextReader();
    CTextReader(const CTextReader&) = delete;
    CTextReader& operator=(const CTextReader&) = delete;

    // Opens the file (case-tolerantly); false when it cannot be opened or is
    // not a regular file (a folder, a pipe, a device).
    bool Open(const std::string& path);
    // Opens `path` exactly as written, for a file name just taken from a
    // listing: no case-tolerant lookup, so walking a large tree costs one open
    // per file.
    bool OpenExact(const std::string& path);
    // Opens `name` in the open folder `folderFd` (openat), exactly as
    // written: a file of a folder being read through, with no path to build
    // or look up. Path() is then `name`.
    bool OpenAt(int folderFd, const char* name);
    // Reads `bytes` as if they were a file's content: the same lines, the
    // same read limit, the same Truncated(). For bytes that come from
    // elsewhere than a file (a test, a fuzzer), and the one path every
    // reader of a file shares with them.
    void OpenBytes(std::string bytes);
    bool IsOpen() const { return m_fd >= 0 || m_inMemory; }
    void Close();
    // Back to the first line.
    void SeekToBegin();

    // Reads no more than `bytes` of the file from its start (the default is
    // kMaxTextFileBytes): past that the file reads as ended, and Truncated()
    // tells so.
    void SetReadLimit(std::size_t bytes) { m_limit = bytes; }
    bool Truncated() const { return m_truncated; }

    // The next line without its end. False at the end of the file, with `line`
    // empty. A reader that is not open yields no lines.
    bool ReadLine(std::string& line);

    // Whether one of the lines left to read holds `text`, as ReadLine would
    // give them, read on up to the first such line. The read limit does not
    // apply: the file is read to its end if need be, in steps of
    // kTextReadStep whatever its lines' lengths, keeping only the last
    // text.size() bytes between steps, so a match across two steps is found
    // and the memory taken stays that of one step.
    bool RestContains(std::string_view text);

    // The path actually opened.
    const std::string& Path() const { return m_path; }

  private:
    friend bool ReadWholeFile(const std::string& path, std::string& content, std::size_t limit,
                              bool* truncated);
    // Opens `name` relative to `folderFd` (AT_FDCWD: the working directory).
    bool OpenFile(int folderFd, const char* name);
    // Reads more of the file behind what is not handed out yet, up to
    // `limit` bytes of the file in all; false at the end or the limit.
    bool Fill(std::size_t limit);
    // Up to `want` further bytes of the file or the given bytes into `to`.
    long ReadSome(char* to, std::size_t want);
    // Whether one more byte is left past what was read.
    bool MoreLeft();

    int m_fd = -1;
    std::string m_path;
    // The bytes read and not yet dropped: m_size of them in a buffer of
    // m_capacity that lives as long as the reader, so one reader taking file
    // after file allocates once.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;       // next byte of m_buffer to hand out
    std::size_t m_consumed = 0;  // bytes of the file read into the buffer so far
    std::size_t m_fileSize = 0;  // the file's size when opened
    std::size_t m_limit = kMaxTextFileBytes;
    bool m_eof = false;
    bool m_truncated = false;
    bool m_inMemory = false;  // reading m_bytes, not a file
    std::string m_bytes;      // the content given to OpenBytes
};

// The whole of a regular file, opened as CTextReader opens it, up to `limit`
// bytes (`truncated` tells whether more was left). False when it cannot be
// opened.
bool ReadWholeFile(const std::string& path, std::string& content,
                   std::size_t limit = kMaxTextFileBytes, bool* truncated = nullptr);

// Writes `content` to `path` through a temporary file beside it that is
// flushed to the disk and renamed over it (CAtomicFile), so a failed write or
// a crash never leaves half a file behind.
bool WriteFileAtomically(const std::string& path, std::string_view content);
// The same, with why it failed, in the system's words, in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error);
// The same for a file private to the user (0600).
bool WritePrivateFileAtomically(const std::string& path, std::string_view content,
                                std::string& error);
