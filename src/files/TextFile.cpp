#include "files/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "files/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

// Bytes asked of the system per read.
constexpr std::size_t kChunk = 64 * 1024;

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

std::string Joined(const std::string& resolved, std::string_view part) {
    if (resolved.empty() || resolved.back() == kPathSep) return resolved + std::string(part);
    return JoinPath(resolved, part);
}

}  // namespace

std::string ResolveCaseTolerant(const std::string& path) {
    if (path.empty() || Exists(path)) return path;

    // Walk the components, keeping the longest prefix that exists as written
    // or by a case-insensitive match.
    std::string resolved;
    std::size_t pos = 0;
    if (path[0] == kPathSep) {
        resolved = std::string(1, kPathSep);
        pos = 1;
    }
    while (pos <= path.size()) {
        std::size_t next = path.find(kPathSep, pos);
        if (next == std::string::npos) next = path.size();
        const std::string part = path.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        const std::string base = resolved.empty() ? std::string(".") : resolved;
        std::string candidate = Joined(resolved, part);
        if (!Exists(candidate) && part != "." && part != "..") {
            bool found = false;
            for (const DirEntry& e : ListDirectory(base)) {
                if (EqualNoCase(e.name, part)) {
                    candidate = Joined(resolved, e.name);
                    found = true;
                    break;
                }
            }
            if (!found) return path;
        }
        resolved = candidate;
    }
    return resolved;
}

CTextReader::~CTextReader() { Close(); }

void CTextReader::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_pos = 0;
    m_consumed = 0;
    m_eof = false;
    m_truncated = false;
}

bool CTextReader::Open(const std::string& path) {
    Close();
    m_path = ResolveCaseTolerant(path);
    return OpenResolved();
}

bool CTextReader::OpenExact(const std::string& path) {
    Close();
    m_path = path;
    return OpenResolved();
}

bool CTextReader::OpenResolved() {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, forever.
    // Whatever is not a regular file is then refused as unopenable; reading
    // a regular file does not heed the flag.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CTextReader::SeekToBegin() {
    if (m_fd < 0) return;
    ::lseek(m_fd, 0, SEEK_SET);
    m_buffer.clear();
    m_pos = 0;
    m_consumed = 0;
    m_eof = false;
    m_truncated = false;
}

bool CTextReader::Fill() {
    if (m_eof || m_fd < 0) return false;
    if (m_consumed >= m_limit) {
        // Something is left only when one more byte can be read.
        char probe = 0;
        ssize_t got;
        do {
            got = ::read(m_fd, &probe, 1);
        } while (got < 0 && errno == EINTR);
        m_truncated = got > 0;
        m_eof = true;
        return false;
    }
    // Keep what is not handed out yet; drop the rest.
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    const std::size_t want = std::min(kChunk, m_limit - m_consumed);
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + want);
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data() + old, want);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        m_buffer.resize(old);
        m_eof = true;
        return false;
    }
    m_buffer.resize(old + static_cast<std::size_t>(got));
    m_consumed += static_cast<std::size_t>(got);
    return true;
}

bool CTextReader::ReadLine(std::string& line) {
    line.clear();
    if (m_fd < 0) return false;
    bool any = false;
    for (;;) {
        if (m_pos < m_buffer.size()) {
            any = true;
            const char* start = m_buffer.data() + m_pos;
            const std::size_t left = m_buffer.size() - m_pos;
            const void* nl = std::memchr(start, '\n', left);
            if (nl) {
                const auto n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
                line.append(start, n);
                m_pos += n + 1;
                break;
            }
            line.append(start, left);
            m_pos = m_buffer.size();
        }
        if (!Fill()) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

bool ReadWholeFile(const std::string& path, std::string& content, std::size_t limit,
                   bool* truncated) {
    content.clear();
    if (truncated) *truncated = false;
    CTextReader reader;
    if (!reader.Open(path)) return false;
    // Sized from the file's own size once; a file that grows meanwhile, or
    // reports no size, reads on in larger steps, never past the limit.
    struct stat st {};
    std::size_t size = kChunk;
    if (::fstat(reader.m_fd, &st) == 0 && st.st_size > 0)
        size = static_cast<std::size_t>(st.st_size) + 1;
    content.resize(std::min(size, limit));
    std::size_t have = 0;
    for (;;) {
        if (have == content.size()) {
            if (have >= limit) {
                char probe = 0;
                ssize_t got;
                do {
                    got = ::read(reader.m_fd, &probe, 1);
                } while (got < 0 && errno == EINTR);
                if (truncated) *truncated = got > 0;
                break;
            }
            content.resize(std::min(limit, std::max(have * 2, have + kChunk)));
        }
        ssize_t got;
        do {
            got = ::read(reader.m_fd, content.data() + have, content.size() - have);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    content.resize(have);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
    CAtomicFile file;
    if (!file.Open(path)) return false;
    file.Write(content);
    return file.Commit();
}
