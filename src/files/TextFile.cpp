// SPDX-License-Identifier: GPL-3.0-or-later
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

// Steps of ReadWholeFile past the file's own size.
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
    m_inMemory = false;
    m_bytes.clear();
    m_size = 0;
    m_pos = 0;
    m_consumed = 0;
    m_fileSize = 0;
    m_eof = false;
    m_truncated = false;
}

bool CTextReader::Open(const std::string& path) {
    Close();
    m_path = ResolveCaseTolerant(path);
    return OpenFile(AT_FDCWD, m_path.c_str());
}

bool CTextReader::OpenExact(const std::string& path) {
    Close();
    m_path = path;
    return OpenFile(AT_FDCWD, m_path.c_str());
}

bool CTextReader::OpenAt(int folderFd, const char* name) {
    Close();
    m_path.assign(name);
    return OpenFile(folderFd, m_path.c_str());
}

void CTextReader::OpenBytes(std::string bytes) {
    Close();
    m_path.clear();
    m_bytes = std::move(bytes);
    m_fileSize = m_bytes.size();
    m_inMemory = true;
}

bool CTextReader::OpenFile(int folderFd, const char* name) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, forever.
    // Whatever is not a regular file is then refused as unopenable; reading
    // a regular file does not heed the flag.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_fileSize = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return true;
}

void CTextReader::SeekToBegin() {
    if (!IsOpen()) return;
    if (m_fd >= 0) ::lseek(m_fd, 0, SEEK_SET);
    m_size = 0;
    m_pos = 0;
    m_consumed = 0;
    m_eof = false;
    m_truncated = false;
}

long CTextReader::ReadSome(char* to, std::size_t want) {
    if (m_inMemory) {
        const std::size_t left = m_bytes.size() - std::min(m_consumed, m_bytes.size());
        const std::size_t n = std::min(want, left);
        std::memcpy(to, m_bytes.data() + m_consumed, n);
        return static_cast<long>(n);
    }
    ssize_t got;
    do {
        got = ::read(m_fd, to, want);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool CTextReader::MoreLeft() {
    if (m_inMemory) return m_bytes.size() > m_consumed;
    char probe = 0;
    return ReadSome(&probe, 1) > 0;
}

bool CTextReader::Fill(std::size_t limit) {
    if (m_eof || !IsOpen()) return false;
    if (m_consumed >= limit) {
        m_truncated = MoreLeft();
        m_eof = true;
        return false;
    }
    // What the file's size says is left and one byte more, so that a read
    // that comes back short tells the end without another read; in one read
    // when it fits a step. Past the size (the file grew, or it reports none)
    // reads of a probe's size find out.
    constexpr std::size_t kProbe = 64 * 1024;
    const std::size_t bySize = m_fileSize > m_consumed ? m_fileSize - m_consumed + 1 : kProbe;
    const std::size_t want = std::min({kTextReadStep, limit - m_consumed, bySize});

    // Keep what is not handed out yet; drop the rest.
    const std::size_t kept = m_size - m_pos;
    if (kept + want > m_capacity) {
        const std::size_t capacity = std::max(kept + want, m_capacity * 2);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (kept > 0) std::memcpy(grown.get(), m_buffer.get() + m_pos, kept);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    } else if (kept > 0 && m_pos > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, kept);
    }
    m_size = kept;
    m_pos = 0;

    const long got = ReadSome(m_buffer.get() + m_size, want);
    if (got <= 0) {
        m_eof = true;
        return false;
    }
    m_size += static_cast<std::size_t>(got);
    m_consumed += static_cast<std::size_t>(got);
    // A regular file gives all that is asked unless it ends first.
    if (static_cast<std::size_t>(got) < want) m_eof = true;
    return true;
}

bool CTextReader::ReadLine(std::string& line) {
    line.clear();
    if (!IsOpen()) return false;
    bool any = false;
    for (;;) {
        if (m_pos < m_size) {
            any = true;
            const char* start = m_buffer.get() + m_pos;
            const std::size_t left = m_size - m_pos;
            const void* nl = std::memchr(start, '\n', left);
            if (nl) {
                const auto n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
                line.append(start, n);
                m_pos += n + 1;
                break;
            }
            line.append(start, left);
            m_pos = m_size;
        }
        if (!Fill(m_limit)) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

bool CTextReader::RestContains(std::string_view text) {
    if (!IsOpen()) return false;
    if (text.empty()) {
        std::string line;
        return ReadLine(line);
    }
    // A line never holds its line end.
    if (text.find('\n') != std::string_view::npos) return false;
    // A CR just before a line's end is not part of the line: a text that
    // ends in CR matches only where another byte than LF follows it.
    const bool endsInCr = text.back() == '\r';
    for (;;) {
        const std::string_view window(m_buffer.get() + m_pos, m_size - m_pos);
        for (std::size_t at = window.find(text); at != std::string_view::npos;
             at = window.find(text, at + 1)) {
            const std::size_t end = at + text.size();
            if (!endsInCr) return true;
            // The byte after it comes with the next step.
            if (end == window.size()) break;
            if (window[end] != '\n') return true;
        }
        // The last bytes stay, for a match that the next step completes.
        m_pos = m_size - std::min(text.size(), window.size());
        if (!Fill(static_cast<std::size_t>(-1))) return false;
    }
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

namespace {

bool WriteWhole(const std::string& path, std::string_view content, std::string& error,
                bool privateFile) {
    CAtomicFile file;
    if (privateFile ? file.OpenPrivate(path) : file.Open(path)) {
        file.Write(content);
        if (file.Commit()) return true;
    }
    error = file.Error();
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content) {
    std::string error;
    return WriteWhole(path, content, error, false);
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error) {
    return WriteWhole(path, content, error, false);
}

bool WritePrivateFileAtomically(const std::string& path, std::string_view content,
                                std::string& error) {
    return WriteWhole(path, content, error, true);
}
