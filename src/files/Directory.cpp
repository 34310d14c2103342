#include "files/Directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

class Walk {
  public:
    explicit Walk(IWalkVisitor& visitor) : m_visitor(visitor) {}

    // False when the visitor stopped the walk.
    bool Folder(const std::string& dir, int depth) {
        for (const DirEntry& entry : ListDirectory(dir)) {
            if (entry.isFolderLink) continue;
            const std::string path = JoinPath(dir, entry.name);
            const WalkItem item{path, entry.name, depth};
            if (entry.isDirectory) {
                if (m_visitor.OnFolder(item) == IWalkVisitor::Step::Stop) return false;
                if (!Folder(path, depth + 1)) return false;
                m_visitor.OnFolderDone(item);
            } else if (m_visitor.OnFile(item) == IWalkVisitor::Step::Stop) {
                return false;
            }
        }
        return true;
    }

  private:
    IWalkVisitor& m_visitor;
};

}  // namespace

std::string JoinPath(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + 1 + b.size());
    out += a;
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

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(a[i])) !=
            FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool HasExtensionNoCase(std::string_view name, std::string_view ext) {
    return name.size() >= ext.size() && EqualNoCase(name.substr(name.size() - ext.size()), ext);
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::vector<DirEntry> ListDirectory(const std::string& dir) {
    std::vector<DirEntry> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(dir.empty() ? std::string(".") : dir), ec);
    // Stepped with the non-throwing increment: an I/O error half way (a
    // failing disk, a vanishing folder) makes the folder unreadable, never
    // an exception.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code dec;
        const bool isDir = it->is_directory(dec);
        const bool isLink = isDir && it->is_symlink(dec);
        out.push_back({it->path().filename().string(), isDir, isLink});
    }
    if (ec) return {};
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
        return CompareNoCase(a.name, b.name) < 0;
    });
    return out;
}

std::vector<DirEntry> ScanFolder(const std::string& dir, std::string_view ext) {
    std::vector<DirEntry> entries = ListDirectory(dir);
    if (!ext.empty()) {
        std::erase_if(entries,
                      [ext](const DirEntry& e) { return !HasExtensionNoCase(e.name, ext); });
    }
    return entries;
}

bool WalkFolder(const std::string& startDir, IWalkVisitor& visitor) {
    return Walk(visitor).Folder(startDir, 0);
}
