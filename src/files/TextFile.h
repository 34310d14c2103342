#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Files of the data folder, read the way the original platform read them:
// relative paths whose components match case-insensitively when the exact
// spelling does not exist, text lines that end at LF (a CR before it dropped,
// no length limit, bytes kept as they are), and directory listings in a
// stable, case-insensitive order.

// The path separator of this platform. Paths are joined with it wherever the
// original joined them with a backslash.
inline constexpr char kPathSep = '/';

// a + "/" + b.
std::string JoinPath(std::string_view a, std::string_view b);

// The path as it exists on disk: `path` itself when it exists, otherwise the
// path whose components match `path`'s case-insensitively (the first match in
// listing order). When nothing matches, `path` unchanged.
std::string ResolveCaseTolerant(const std::string& path);

// Sorts the way the original file system returned names: ASCII letters folded
// to lower case, then bytewise.
int CompareNoCase(std::string_view a, std::string_view b);
// Equal with ASCII letters folded.
bool EqualNoCase(std::string_view a, std::string_view b);

struct DirEntry {
    std::string name;
    bool isDirectory = false;
    // A symbolic link to a folder. The library walks leave these out: a link
    // back up the tree would make them endless.
    bool isFolderLink = false;
};

// Every entry of a directory except "." and "..", sorted by CompareNoCase.
// An unreadable or missing directory lists nothing.
std::vector<DirEntry> ListDirectory(const std::string& dir);

// True when `name` ends with `ext` (".txt"), compared case-insensitively.
bool HasExtensionNoCase(std::string_view name, std::string_view ext);

// A text file open for reading line by line.
class CTextReader {
  public:
    CTextReader() = default;
    explicit CTextReader(const std::string& path) { Open(path); }

    // Opens the file (case-tolerantly); false when it cannot be opened.
    bool Open(const std::string& path);
    // Opens `path` exactly as written, for a file name just taken from a
    // listing: no case-tolerant lookup, so walking a large tree costs one open
    // per file.
    bool OpenExact(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    void Close() { m_file.reset(); }
    // Back to the first line.
    void SeekToBegin();

    // The next line without its end. False at the end of the file, with `line`
    // empty. A reader that is not open yields no lines.
    bool ReadLine(std::string& line);

    // The path actually opened.
    const std::string& Path() const { return m_path; }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
    std::string m_path;
};

// Writes `content` to `path` through a temporary file beside it that is
// flushed to the disk and renamed over it (CAtomicFile), so a failed write or
// a crash never leaves half a file behind.
bool WriteFileAtomically(const std::string& path, std::string_view content);
