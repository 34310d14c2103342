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

void ReadInto(const std::string& path, RollLogContents& contents) {
    CRegularFile file;
    if (!file.Open(path)) {
        if (StatStamp(path).exists) contents.error = path + ": cannot be read";
        return;
    }
    std::string bytes;
    const std::uintmax_t size = std::min(file.Size(), kRollLogReadLimit);
    bytes.resize(static_cast<std::size_t>(size));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    if (file.Failed()) contents.error = path + ": cannot be read";
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        TakeLine(std::string_view(bytes).substr(start, end - start), contents);
        start = end + 1;
    }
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

RollLogContents ReadRollLogFolder(const std::string& folder) {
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
    RollLogContents contents;
    for (const Rotated& r : rotated) ReadInto(JoinPath(folder, r.name), contents);
    ReadInto(JoinPath(folder, kRollLogName), contents);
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
    ReadAvailable(out);
    return out;
}
