// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// What a listing knows of one entry.
struct EntryKind {
    bool isDirectory = false;
    bool isFolderLink = false;
};

// Whether an entry is a folder or a link to one, from its type in the
// listing; only a link or a file system that gives no type costs a stat.
EntryKind Classify(DIR* d, const struct dirent* e) {
    EntryKind kind;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return kind;
        if (S_ISDIR(st.st_mode))
            type = DT_DIR;
        else if (S_ISLNK(st.st_mode))
            type = DT_LNK;
        else
            return kind;
    }
    if (type == DT_DIR) {
        kind.isDirectory = true;
    } else if (type == DT_LNK) {
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            kind.isDirectory = true;
            kind.isFolderLink = true;
        }
    }
    return kind;
}

// The sorted entries of one folder. The names and their folded forms lie in
// one buffer, so a folder of thousands of files costs a few allocations, not
// a few per file; each name is folded once, and the sort compares the folded
// forms: folding on every comparison costs more than the listing itself.
class Listing {
  public:
    struct Item {
        std::uint32_t offset;  // of the name in m_text; its folded form follows it
        std::uint32_t size;
        EntryKind kind;
    };

    // False when the folder could not be read to its end.
    bool Read(DIR* d) {
        for (;;) {
            errno = 0;
            const struct dirent* e = ::readdir(d);
            if (!e) {
                // An I/O error half way (a failing disk, a vanishing folder)
                // makes the folder unreadable.
                if (errno != 0) return false;
                break;
            }
            const std::string_view name(e->d_name);
            if (name == "." || name == "..") continue;
            const auto offset = static_cast<std::uint32_t>(m_text.size());
            m_text.append(name);
            m_text.push_back('\0');
            for (const char c : name)
                m_text.push_back(static_cast<char>(FoldAscii(static_cast<unsigned char>(c))));
            m_text.push_back('\0');
            m_items.push_back({offset, static_cast<std::uint32_t>(name.size()), Classify(d, e)});
        }
        // The folded forms compare as CompareNoCase's first steps do (first
        // differing folded byte, then length); equal ones fall back to the
        // bytes.
        std::sort(m_items.begin(), m_items.end(), [this](const Item& a, const Item& b) {
            const int c = Key(a).compare(Key(b));
            if (c != 0) return c < 0;
            return Name(a).compare(Name(b)) < 0;
        });
        return true;
    }

    const std::vector<Item>& Items() const { return m_items; }
    // Ends in a NUL.
    std::string_view Name(const Item& i) const { return {m_text.data() + i.offset, i.size}; }

  private:
    std::string_view Key(const Item& i) const {
        return {m_text.data() + i.offset + i.size + 1, i.size};
    }

    std::string m_text;
    std::vector<Item> m_items;
};

class Walk {
  public:
    Walk(IWalkVisitor& visitor, const std::string& start) : m_visitor(visitor), m_path(start) {}

    // Walks the folder m_path names; false when the visitor stopped the
    // walk. The folder stays open while its entries are visited, so that a
    // visitor can open them relative to it.
    bool Folder(int depth) {
        const DirHandle d = OpenFolder(m_path);
        if (!d) return true;
        Listing listing;
        if (!listing.Read(d.get())) return true;
        const int fd = ::dirfd(d.get());
        const std::size_t base = m_path.size();
        for (const Listing::Item& entry : listing.Items()) {
            if (entry.kind.isFolderLink) continue;
            const std::string_view name = listing.Name(entry);
            m_path.resize(base);
            m_path += kPathSep;
            m_path += name;
            const WalkItem item{m_path, name, depth, fd};
            if (entry.kind.isDirectory) {
                if (m_visitor.OnFolder(item) == IWalkVisitor::Step::Stop) return false;
                if (!Folder(depth + 1)) return false;
                m_path.resize(base);
                m_path += kPathSep;
                m_path += name;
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
    Listing listing;
    if (!d || !listing.Read(d.get())) return {};
    std::vector<DirEntry> out;
    out.reserve(listing.Items().size());
    for (const Listing::Item& i : listing.Items()) {
        out.push_back({std::string(listing.Name(i)), i.kind.isDirectory, i.kind.isFolderLink});
    }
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
    Walk walk(visitor, startDir.empty() ? std::string(".") : startDir);
    return walk.Folder(0);
}

bool MakeFolder(const std::string& folder, bool& made, std::string& error) {
    made = ::mkdir(folder.c_str(), 0777) == 0;
    if (made || errno == EEXIST) return true;
    error = std::strerror(errno);
    return false;
}

bool MakeFolder(const std::string& folder, std::string& error) {
    bool made = false;
    return MakeFolder(folder, made, error);
}

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool OnNetworkFileSystem(const std::string& path) {
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0) return false;
    switch (static_cast<std::uint32_t>(fs.f_type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x65735546:  // FUSE (sshfs, rclone, ...)
        case 0x01021997:  // 9P
        case 0x00C36400:  // Ceph
        case 0x6B414653:  // AFS
        case 0x73757245:  // Coda
            return true;
        default:
            return false;
    }
}

bool MakePrivateFolder(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = std::strerror(ENOENT);
        return false;
    }
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), i == path.size() ? 0700 : 0755) != 0 && errno != EEXIST) {
            error = std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = std::strerror(ENOTDIR);
        return false;
    }
    if (::chmod(path.c_str(), 0700) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
