// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dice/RollLogEntry.h"
#include "files/AppendFile.h"
#include "files/RegularFile.h"

// The roll log, rolls.jsonl in the folder of per-user state: one JSON line
// per roll (RollLogEntry.h). Writers only ever append, each line with one
// write(2) on a file opened with O_APPEND, so two programs logging at once
// never mix their lines. At kRollLogRotateBytes the file is renamed to
// rolls-<UTC date and time>.jsonl (never over an existing one) under an
// flock(2) on rolls.lock, and every writer, seeing that its open file is no
// longer rolls.jsonl, opens the new one.

inline constexpr std::uintmax_t kRollLogRotateBytes = 10u * 1024u * 1024u;
inline constexpr const char* kRollLogName = "rolls.jsonl";
inline constexpr const char* kRollLogLockName = "rolls.lock";
// A reader takes no more than this of one file.
inline constexpr std::uintmax_t kRollLogReadLimit = 64u * 1024u * 1024u;

// $XDG_STATE_HOME/Dravik/Arvendo (~/.local/state/Dravik/Arvendo without it,
// or when it is not an absolute path); empty when neither it nor $HOME is set.
std::string RollLogFolder();

// Appends to the log of one folder.
class CRollLog {
  public:
    explicit CRollLog(std::string folder = RollLogFolder());
    CRollLog(const CRollLog&) = delete;
    CRollLog& operator=(const CRollLog&) = delete;

    // Appends the entry's line. False, with Error() saying why in the
    // system's words, when it cannot be written (whole).
    bool Append(const RollLogEntry& entry);
    // Appends one line as it is (a line end is added).
    bool AppendLine(std::string_view line);
    // Renames the log aside now, as at rotation (clearing the log: nothing is
    // deleted). True when there is nothing to rename.
    bool RotateNow();

    // The size at which the log is renamed; tests make it small.
    void SetRotateBytes(std::uintmax_t bytes) { m_rotateBytes = bytes; }

    const std::string& Folder() const { return m_folder; }
    std::string Path() const;
    const std::string& Error() const { return m_error; }

  private:
    bool EnsureOpen();
    bool RotateIfFull();
    bool RenameAside();
    bool Fail(const std::string& error);

    std::string m_folder;
    std::string m_error;
    std::uintmax_t m_rotateBytes = kRollLogRotateBytes;
    CAppendFile m_file;
};

// The entries of one log file, in order; lines that are not entries (torn,
// edited by hand) are skipped and counted.
struct RollLogContents {
    std::vector<RollLogEntry> entries;
    std::size_t skipped = 0;
    std::string error;  // the file could not be read; a missing file is no error
};
RollLogContents ReadRollLogFile(const std::string& path);
// The renamed logs of the folder, oldest first, then rolls.jsonl.
RollLogContents ReadRollLogFolder(const std::string& folder);

// Follows rolls.jsonl as it grows: each Poll gives the entries appended since
// the last one (on the first, every entry). A last line without its line end
// is left for the next Poll; after a rotation the rest of the old file is
// read, then the new one from its start.
class CRollLogFollower {
  public:
    explicit CRollLogFollower(std::string folder = RollLogFolder());
    CRollLogFollower(const CRollLogFollower&) = delete;
    CRollLogFollower& operator=(const CRollLogFollower&) = delete;

    std::vector<RollLogEntry> Poll();
    // Lines skipped so far.
    std::size_t Skipped() const { return m_skipped; }

  private:
    void ReadAvailable(std::vector<RollLogEntry>& out);
    void TakeLines(std::vector<RollLogEntry>& out, bool final);

    std::string m_folder;
    CRegularFile m_file;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    std::string m_pending;
    std::size_t m_skipped = 0;
};
