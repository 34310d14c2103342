// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLog.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "files/Directory.h"
#include "files/FileLock.h"
#include "files/FileStamp.h"
#include "files/UserFolders.h"

std::string RollLogFolder() { return UserFolder(UserFolderKind::State); }

CRollLog::CRollLog(std::string folder) : m_folder(std::move(folder)) {}

std::string CRollLog::Path() const { return JoinPath(m_folder, kRollLogName); }

bool CRollLog::Fail(const std::string& error) {
    m_error = error;
    return false;
}

bool CRollLog::EnsureOpen() {
    if (m_folder.empty()) return Fail("no folder for the log ($XDG_STATE_HOME and $HOME unset)");
    const std::string path = Path();
    if (m_file.IsOpen()) {
        const FileStamp open = OpenFileStamp(m_file.Fd());
        const FileStamp named = StatStamp(path);
        if (named.exists && named.inode == open.inode && named.device == open.device) return true;
        m_file.Close();
    }
    std::string error;
    if (!MakeFolders(m_folder, error)) return Fail(error);
    if (!m_file.Open(path)) return Fail(path + ": " + m_file.Error());
    return true;
}

namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text, n);
}

}  // namespace

bool CRollLog::RenameAside() {
    const std::string stamp = UtcStamp();
    std::string error;
    for (int n = 1; n <= 1000; ++n) {
        const std::string name =
            "rolls-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".jsonl";
        if (RenameNoReplace(Path(), JoinPath(m_folder, name), error)) return true;
        if (StatStamp(JoinPath(m_folder, name)).exists) continue;
        return Fail(Path() + ": " + error);
    }
    return Fail(Path() + ": " + error);
}

bool CRollLog::RotateIfFull() {
    if (OpenFileStamp(m_file.Fd()).size < m_rotateBytes) return true;
    CFileLock lock;
    if (!lock.Lock(JoinPath(m_folder, kRollLogLockName))) return Fail(lock.Error());
    // Another writer may have renamed it while this one waited.
    const FileStamp open = OpenFileStamp(m_file.Fd());
    const FileStamp named = StatStamp(Path());
    if (named.exists && named.inode == open.inode && named.device == open.device &&
        named.size >= m_rotateBytes && !RenameAside())
        return false;
    lock.Unlock();
    return EnsureOpen();
}

bool CRollLog::Append(const RollLogEntry& entry) { return AppendLine(EncodeRollLogLine(entry)); }

bool CRollLog::AppendLine(std::string_view line) {
    if (!EnsureOpen() || !RotateIfFull()) return false;
    // After a torn line (a writer that died half way) a new line of its own.
    std::string bytes = m_file.EndsWithLineEnd() ? std::string() : std::string("\n");
    bytes += line;
    bytes += '\n';
    if (!m_file.Append(bytes)) return Fail(Path() + ": " + m_file.Error());
    return true;
}

bool CRollLog::RotateNow() {
    if (m_folder.empty()) return Fail("no folder for the log ($XDG_STATE_HOME and $HOME unset)");
    std::string error;
    if (!MakeFolders(m_folder, error)) return Fail(error);
    CFileLock lock;
    if (!lock.Lock(JoinPath(m_folder, kRollLogLockName))) return Fail(lock.Error());
    const FileStamp named = StatStamp(Path());
    if (!named.exists || named.size == 0) return true;
    return RenameAside();
}

namespace {

void TakeLine(std::string_view line, RollLogContents& contents) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    if (auto entry = DecodeRollLogLine(line))
        contents.entries.push_back(std::move(*entry));
    else
        ++contents.skipped;
}

// Reads are in blocks of this, or larger to take a long line whole.
constexpr std::size_t kReadBlock = 64u * 1024u;

// Lines as their bytes come, from the first: only the line not yet ended is
// held, and one past the bound not even that (it is counted once).
class CForwardLines {
  public:
    void Add(std::string_view bytes, RollLogContents& contents) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = bytes.find('\n', start);
            if (end == std::string_view::npos) break;
            const std::string_view piece = bytes.substr(start, end - start);
            if (m_dropping) {
                m_dropping = false;
            } else if (m_pending.empty()) {
                TakeLine(piece, contents);
            } else {
                m_pending.append(piece);
                TakeLine(m_pending, contents);
                m_pending.clear();
            }
            start = end + 1;
        }
        if (m_dropping) return;
        m_pending.append(bytes.substr(start));
        if (m_pending.size() > kRollLogReadLimit) {
            std::string().swap(m_pending);
            m_dropping = true;
            ++contents.skipped;
        }
    }
    // The last line, without its line end.
    void Finish(RollLogContents& contents) {
        if (!m_dropping) TakeLine(m_pending, contents);
        m_pending.clear();
        m_dropping = false;
    }

  private:
    std::string m_pending;
    bool m_dropping = false;
};

// Lines from the last to the first, read in blocks from `end` back: what is
// held is a block and the line it ends in, never the file.
class CBackwardLines {
  public:
    CBackwardLines(CRegularFile& file, std::uintmax_t end) : m_file(file), m_pos(end) {}

    // The line before the one given last (first the bytes after the last
    // line end), and the offset of its first byte. `overlong`: a line past
    // the bound, whose bytes are not given. False at the start of the file,
    // or when it cannot be read (Failed()).
    bool Next(std::string_view& line, std::uintmax_t& offset, bool& overlong) {
        if (m_done) return false;
        bool dropping = false;
        for (;;) {
            const std::size_t nl = m_end == 0 ? std::string_view::npos
                                              : std::string_view(m_buf.data(), m_end).rfind('\n');
            if (nl != std::string_view::npos || m_pos == 0) {
                const std::size_t first = nl == std::string_view::npos ? 0 : nl + 1;
                line = dropping ? std::string_view()
                                : std::string_view(m_buf.data() + first, m_end - first);
                offset = m_pos + first;
                overlong = dropping;
                m_end = nl == std::string_view::npos ? 0 : nl;
                m_done = nl == std::string_view::npos;
                return true;
            }
            if (m_end > kRollLogReadLimit) {
                dropping = true;
                m_end = 0;
            }
            // Growing with the line held, so that a long one costs no more
            // than reading it twice.
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uintmax_t>(std::max(kReadBlock, m_end), m_pos));
            std::string block(n, '\0');
            if (m_file.ReadAt(m_pos - n, block.data(), n) != n) {
                m_failed = true;
                m_done = true;
                return false;
            }
            block.append(m_buf, 0, m_end);
            m_buf = std::move(block);
            m_end = m_buf.size();
            m_pos -= n;
        }
    }
    bool Failed() const { return m_failed; }

  private:
    CRegularFile& m_file;
    std::uintmax_t m_pos;  // the file's offset of m_buf's first byte
    std::string m_buf;
    std::size_t m_end = 0;  // m_buf's bytes before this are not given yet
    bool m_done = false;
    bool m_failed = false;
};

void ReadInto(const std::string& path, RollLogContents& contents) {
    CRegularFile file;
    if (!file.Open(path)) {
        if (StatStamp(path).exists) contents.error = path + ": cannot be read";
        return;
    }
    CForwardLines lines;
    std::string block(kReadBlock * 16, '\0');
    for (;;) {
        const std::size_t n = file.Read(block.data(), block.size());
        lines.Add(std::string_view(block.data(), n), contents);
        if (n < block.size()) break;
    }
    lines.Finish(contents);
    if (file.Failed()) contents.error = path + ": cannot be read";
}

// How far back past `since` the newest entries are still looked for.
constexpr std::time_t kLateLines = 60;

// The entries of one file from its end, newest first, onto `newest`; false
// once no more are wanted.
bool ReadNewestInto(const std::string& path, std::size_t last, std::optional<std::time_t> since,
                    std::vector<RollLogEntry>& newest, RollLogContents& contents) {
    CRegularFile file;
    if (!file.Open(path)) {
        if (StatStamp(path).exists) contents.error = path + ": cannot be read";
        return true;
    }
    CBackwardLines lines(file, file.Size());
    std::string_view line;
    std::uintmax_t offset = 0;
    bool overlong = false;
    while (newest.size() < last && lines.Next(line, offset, overlong)) {
        if (overlong) {
            ++contents.skipped;
            continue;
        }
        RollLogContents one;
        TakeLine(line, one);
        contents.skipped += one.skipped;
        if (one.entries.empty()) continue;
        if (since) {
            const std::optional<std::time_t> when = ParseIsoTime(one.entries.front().time);
            if (!when) continue;
            if (*when < *since) {
                if (*when < *since - kLateLines) return false;
                continue;
            }
        }
        newest.push_back(std::move(one.entries.front()));
    }
    if (lines.Failed()) contents.error = path + ": cannot be read";
    return newest.size() < last;
}

// The stamp of a renamed log's name, and its number among those of the same
// second, for their order.
bool RotatedKey(const std::string& name, std::string& stamp, int& number) {
    constexpr std::string_view kPrefix = "rolls-", kSuffix = ".jsonl";
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.rfind(kPrefix, 0) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    stamp = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    number = 1;
    const std::size_t dash = stamp.find('-');
    if (dash != std::string::npos) {
        number = std::atoi(stamp.c_str() + dash + 1);
        stamp.resize(dash);
    }
    return true;
}

}  // namespace

RollLogContents ReadRollLogFile(const std::string& path) {
    RollLogContents contents;
    ReadInto(path, contents);
    return contents;
}

namespace {

// The renamed logs of the folder, oldest first.
std::vector<std::string> RotatedNames(const std::string& folder) {
    struct Rotated {
        std::string stamp;
        int number;
        std::string name;
    };
    std::vector<Rotated> rotated;
    for (const DirEntry& e : ListDirectory(folder)) {
        Rotated r{{}, 0, e.name};
        if (!e.isDirectory && RotatedKey(e.name, r.stamp, r.number)) rotated.push_back(r);
    }
    std::sort(rotated.begin(), rotated.end(), [](const Rotated& a, const Rotated& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    std::vector<std::string> names;
    names.reserve(rotated.size());
    for (Rotated& r : rotated) names.push_back(std::move(r.name));
    return names;
}

}  // namespace

RollLogContents ReadRollLogFolder(const std::string& folder) {
    RollLogContents contents;
    for (const std::string& name : RotatedNames(folder)) ReadInto(JoinPath(folder, name), contents);
    ReadInto(JoinPath(folder, kRollLogName), contents);
    return contents;
}

RollLogContents ReadRollLogNewest(const std::string& folder, std::size_t last,
                                  std::optional<std::time_t> since) {
    RollLogContents contents;
    if (last == 0) return contents;
    std::vector<RollLogEntry>& newest = contents.entries;
    if (ReadNewestInto(JoinPath(folder, kRollLogName), last, since, newest, contents)) {
        // Listed only when rolls.jsonl had too few.
        const std::vector<std::string> rotated = RotatedNames(folder);
        for (auto r = rotated.rbegin(); r != rotated.rend(); ++r)
            if (!ReadNewestInto(JoinPath(folder, *r), last, since, newest, contents)) break;
    }
    std::reverse(newest.begin(), newest.end());
    return contents;
}

CRollLogFollower::CRollLogFollower(std::string folder) : m_folder(std::move(folder)) {}

void CRollLogFollower::TakeLines(std::vector<RollLogEntry>& out, bool final) {
    RollLogContents contents;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = m_pending.find('\n', start);
        if (end == std::string::npos) break;
        TakeLine(std::string_view(m_pending).substr(start, end - start), contents);
        start = end + 1;
    }
    m_pending.erase(0, start);
    if (final) {
        TakeLine(m_pending, contents);
        m_pending.clear();
    }
    m_skipped += contents.skipped;
    for (RollLogEntry& e : contents.entries) out.push_back(std::move(e));
}

void CRollLogFollower::ReadAvailable(std::vector<RollLogEntry>& out) {
    char buffer[65536];
    for (;;) {
        const std::size_t n = m_file.Read(buffer, sizeof buffer);
        if (n == 0) break;
        m_pending.append(buffer, n);
        // A line beyond any bound is no entry: drop what has come of it.
        if (m_pending.size() > kRollLogReadLimit) {
            m_pending.clear();
            ++m_skipped;
        }
        if (n < sizeof buffer) break;
    }
    TakeLines(out, false);
}

std::vector<RollLogEntry> CRollLogFollower::Poll() {
    std::vector<RollLogEntry> out;
    if (m_folder.empty()) return out;
    const std::string path = JoinPath(m_folder, kRollLogName);
    if (m_file.IsOpen()) {
        ReadAvailable(out);
        const FileStamp named = StatStamp(path);
        if (named.exists && named.inode == m_inode && named.device == m_device) return out;
        // Renamed aside (or gone): what is left of it is all there will be.
        ReadAvailable(out);
        TakeLines(out, true);
    }
    if (!m_file.Open(path)) return out;
    const FileStamp open = OpenFileStamp(m_file.Fd());
    m_device = open.device;
    m_inode = open.inode;
    if (m_newest != std::numeric_limits<std::size_t>::max()) TakeNewest(out);
    ReadAvailable(out);
    return out;
}

void CRollLogFollower::TakeNewest(std::vector<RollLogEntry>& out) {
    const std::size_t count = m_newest;
    m_newest = std::numeric_limits<std::size_t>::max();
    CBackwardLines lines(m_file, m_file.Size());
    RollLogContents newest;
    std::string_view line;
    std::uintmax_t offset = 0, start = 0, headEnd = 0;
    bool overlong = false;
    // The bytes after the last line end are a line still being written:
    // ReadAvailable takes them, when they end.
    if (!lines.Next(line, offset, overlong)) return;
    start = offset;
    while (newest.entries.size() < count && lines.Next(line, offset, overlong)) {
        headEnd = offset;
        if (overlong)
            ++newest.skipped;
        else
            TakeLine(line, newest);
    }
    if (lines.Failed() || !m_file.Seek(start)) {
        m_file.Rewind();
        return;
    }
    m_skipped += newest.skipped;
    std::reverse(newest.entries.begin(), newest.entries.end());
    for (RollLogEntry& e : newest.entries) out.push_back(std::move(e));
    // Older(): the same file, even once it is renamed.
    m_head = std::make_unique<CRegularFile>();
    const std::string path = JoinPath(m_folder, kRollLogName);
    const FileStamp head = m_head->Open(path) ? OpenFileStamp(m_head->Fd()) : FileStamp{};
    if (headEnd == 0 || !head.exists || head.inode != m_inode || head.device != m_device)
        m_head.reset();
    m_headEnd = headEnd;
}

std::vector<RollLogEntry> CRollLogFollower::Older() {
    RollLogContents contents;
    if (!m_head) return {};
    CForwardLines lines;
    std::string block(kReadBlock * 16, '\0');
    for (std::uintmax_t at = 0; at < m_headEnd;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), m_headEnd - at));
        const std::size_t got = m_head->ReadAt(at, block.data(), n);
        lines.Add(std::string_view(block.data(), got), contents);
        if (got < n) break;
        at += got;
    }
    lines.Finish(contents);
    return std::move(contents.entries);
}

void CRollLogFollower::DropOlder() { m_head.reset(); }
