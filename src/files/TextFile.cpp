#include "files/TextFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(a[i])) !=
            FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string JoinPath(std::string_view a, std::string_view b) {
    std::string out(a);
    out += kPathSep;
    out += b;
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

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
        std::string candidate = resolved.empty() || resolved.back() == kPathSep
                                    ? resolved + part
                                    : JoinPath(resolved, part);
        if (!Exists(candidate) && part != "." && part != "..") {
            bool found = false;
            for (const DirEntry& e : ListDirectory(base)) {
                if (EqualNoCase(e.name, part)) {
                    candidate = resolved.empty() || resolved.back() == kPathSep
                                    ? resolved + e.name
                                    : JoinPath(resolved, e.name);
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

std::vector<DirEntry> ListDirectory(const std::string& dir) {
    std::vector<DirEntry> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(dir.empty() ? std::string(".") : dir), ec);
    if (ec) return out;
    for (const fs::directory_entry& e : it) {
        std::error_code dec;
        const bool isDir = e.is_directory(dec);
        const bool isLink = isDir && e.is_symlink(dec);
        out.push_back({e.path().filename().string(), isDir, isLink});
    }
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
        return CompareNoCase(a.name, b.name) < 0;
    });
    return out;
}

bool HasExtensionNoCase(std::string_view name, std::string_view ext) {
    return name.size() >= ext.size() && EqualNoCase(name.substr(name.size() - ext.size()), ext);
}

bool CTextReader::Open(const std::string& path) {
    m_path = ResolveCaseTolerant(path);
    std::error_code ec;
    if (fs::is_directory(fs::path(m_path), ec)) {
        m_file.reset();
        return false;
    }
    m_file.reset(std::fopen(m_path.c_str(), "rb"));
    return m_file != nullptr;
}

bool CTextReader::OpenExact(const std::string& path) {
    m_path = path;
    m_file.reset(std::fopen(m_path.c_str(), "rb"));
    return m_file != nullptr;
}

void CTextReader::SeekToBegin() {
    if (m_file) std::rewind(m_file.get());
}

bool CTextReader::ReadLine(std::string& line) {
    line.clear();
    if (!m_file) return false;
    int c = std::getc(m_file.get());
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::getc(m_file.get());
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
    CAtomicFile file;
    if (!file.Open(path)) return false;
    file.Write(content);
    return file.Commit();
}
