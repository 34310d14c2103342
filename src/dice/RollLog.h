// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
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
// A line longer than this is no entry: readers skip it (and count it) without
// holding it. Files are read in blocks, whatever their size.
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
// The newest entries of the folder: rolls.jsonl, then the renamed logs newest
// first, each read from its end, stopping once there are `last` entries at
// or after `since` (when given) or an entry is met more than a minute older
// than it (entries are appended in time order; the minute allows for writers
// whose lines come late). Those entries, oldest first, as
// ReadRollLogFolder's filtered would give them; `skipped` counts the lines
// read that were not entries.
RollLogContents ReadRollLogNewest(const std::string& folder,
                                  std::size_t last = std::numeric_limits<std::size_t>::max(),
                                  std::optional<std::time_t> since = std::nullopt);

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
    // Before the first Poll: it gives only the newest `count` entries, read
    // from the end of the file; Older() has the rest.
    void StartAtNewest(std::size_t count) { m_newest = count; }
    // The entries of the file the first Poll read that came before those it
    // gave, oldest first; none after DropOlder().
    std::vector<RollLogEntry> Older();
    void DropOlder();
    // Lines skipped so far.
    std::size_t Skipped() const { return m_skipped; }

  private:
    void ReadAvailable(std::vector<RollLogEntry>& out);
    void TakeLines(std::vector<RollLogEntry>& out, bool final);
    void TakeNewest(std::vector<RollLogEntry>& out);

    std::string m_folder;
    CRegularFile m_file;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    std::string m_pending;
    std::size_t m_skipped = 0;
    std::size_t m_newest = std::numeric_limits<std::size_t>::max();
    // The file first read, open still, and where the entries Poll gave begin.
    std::unique_ptr<CRegularFile> m_head;
    std::uintmax_t m_headEnd = 0;
};
