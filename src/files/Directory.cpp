#include "files/Directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace {

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// An open folder, closed when it goes.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

DirHandle OpenFolder(const std::string& dir) {
    return DirHandle(::opendir(dir.empty() ? "." : dir.c_str()));
}

// Whether an entry is a folder, and a link to one, from its type in the
// listing; only a link or a file system that gives no type costs a stat.
void Classify(DIR* d, const struct dirent* e, DirEntry& out) {
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (S_ISDIR(st.st_mode))
            type = DT_DIR;
        else if (S_ISLNK(st.st_mode))
            type = DT_LNK;
        else
            return;
    }
    if (type == DT_DIR) {
        out.isDirectory = true;
    } else if (type == DT_LNK) {
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            out.isDirectory = true;
            out.isFolderLink = true;
        }
    }
}

// The entries of an open folder, sorted. Each name's folded form is made
// once, and the sort compares those: folding on every comparison of the
// sort costs more than the listing itself on a large folder.
std::vector<DirEntry> ReadSorted(DIR* d) {
    std::vector<DirEntry> entries;
    std::vector<std::string> keys;
    for (;;) {
        errno = 0;
        const struct dirent* e = ::readdir(d);
        if (!e) {
            // An I/O error half way (a failing disk, a vanishing folder)
            // makes the folder unreadable.
            if (errno != 0) return {};
            break;
        }
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        DirEntry& entry = entries.emplace_back();
        entry.name.assign(name);
        Classify(d, e, entry);
        std::string& key = keys.emplace_back(name);
        for (char& c : key) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
    }
    std::vector<std::uint32_t> order(entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // The folded keys compare as CompareNoCase's first steps do (first
    // differing folded byte, then length); equal keys fall back to the bytes.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        if (c != 0) return c < 0;
        return entries[a].name.compare(entries[b].name) < 0;
    });
    bool inOrder = true;
    for (std::uint32_t i = 0; i < order.size() && inOrder; ++i) inOrder = order[i] == i;
    if (inOrder) return entries;
    std::vector<DirEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::uint32_t i : order) sorted.push_back(std::move(entries[i]));
    return sorted;
}

class Walk {
  public:
    Walk(IWalkVisitor& visitor, const std::string& start) : m_visitor(visitor), m_path(start) {}

    // Walks the folder m_path names; false when the visitor stopped the
    // walk. The folder stays open while its entries are visited, so that a
    // visitor can open them relative to it.
    bool Folder(int depth) {
        const DirHandle d = OpenFolder(m_path);
        if (!d) return true;
        const std::vector<DirEntry> entries = ReadSorted(d.get());
        const int fd = ::dirfd(d.get());
        const std::size_t base = m_path.size();
        for (const DirEntry& entry : entries) {
            if (entry.isFolderLink) continue;
            m_path.resize(base);
            m_path += kPathSep;
            m_path += entry.name;
            const WalkItem item{m_path, entry.name, depth, fd};
            if (entry.isDirectory) {
                if (m_visitor.OnFolder(item) == IWalkVisitor::Step::Stop) return false;
                if (!Folder(depth + 1)) return false;
                m_path.resize(base);
                m_path += kPathSep;
                m_path += entry.name;
                m_visitor.OnFolderDone(item);
            } else if (m_visitor.OnFile(item) == IWalkVisitor::Step::Stop) {
                return false;
            }
        }
        m_path.resize(base);
        return true;
    }

  private:
    IWalkVisitor& m_visitor;
    // The path of the entry being visited; one buffer for the whole walk.
    std::string m_path;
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
    const DirHandle d = OpenFolder(dir);
    if (!d) return {};
    return ReadSorted(d.get());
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
    Walk walk(visitor, startDir.empty() ? std::string(".") : startDir);
    return walk.Folder(0);
}
