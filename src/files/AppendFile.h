// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// A file that is only ever added to, by several programs at once (the roll
// log): opened with O_APPEND, so each Append lands whole at the end of the
// file as it is then, never over another program's bytes.
class CAppendFile {
  public:
    CAppendFile() = default;
    ~CAppendFile() { Close(); }
    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;

    // Opens `path`, making it (private to the user) when it is missing. A
    // symbolic link, a pipe or anything else but a regular file is refused.
    // False, with Error() in the system's words, when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, for what reads the open file's identity (FileStamp).
    int Fd() const { return m_fd; }

    // Adds the bytes with one write. False, with Error() set, when they did
    // not all go (a full disk); a short write is not retried, since what
    // follows would no longer be a whole line.
    bool Append(std::string_view bytes);

    // Whether the file is empty or its last byte is a line end; false too
    // when that cannot be read.
    bool EndsWithLineEnd() const;

    const std::string& Error() const { return m_error; }

  private:
    int m_fd = -1;
    std::string m_error;
};

// Makes `folder` and the folders above it that are missing, private to the
// user. False, with `error` set, when it cannot.
bool MakeFolders(const std::string& folder, std::string& error);

// Renames `from` to `to` unless `to` exists. False, with `error` set, when it
// exists or the rename fails.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error);
// The same, giving 0 or the errno of the failure.
int MoveNoReplace(const std::string& from, const std::string& to);
