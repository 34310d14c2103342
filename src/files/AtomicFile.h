// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A file replaced whole or not at all: the text goes to a temporary file in
// the target's folder, which Commit flushes to the disk and renames over the
// target before it flushes the folder too. A crash or a full disk at any point
// leaves either the old file or the new one in place, never a torn one. A file
// that is dropped without Commit leaves the target as it was.
class CAtomicFile {
  public:
    CAtomicFile() = default;
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file beside `path` (its folder found
    // case-tolerantly). False, with Error() saying why, when it cannot, or
    // when `path` is something other than a regular file (a pipe, a device,
    // a folder), which is never replaced.
    bool Open(const std::string& path);
    // The same for a file private to the user (0600): what is kept for the
    // user alone, such as a recovered book.
    bool OpenPrivate(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    // Appends to the temporary file; a failure is kept and reported by Commit.
    void Write(std::string_view bytes);
    // Makes the new text the file's. False, with Error() set, when any step
    // failed; the target is then unchanged and the temporary file gone.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    // The path being replaced, as it exists on disk.
    const std::string& Path() const { return m_target; }
    // Why the last step failed, in the system's words.
    const std::string& Error() const { return m_error; }

  private:
    bool OpenAs(const std::string& path, bool privateFile);
    bool Fail(int err);
    // True, with the error set and the temporary file gone, when the target
    // is there and is not a regular file.
    bool RefuseNotRegular();

    std::FILE* m_file = nullptr;
    std::string m_target;
    std::string m_temp;
    std::string m_error;
    int m_writeErrno = 0;
};
