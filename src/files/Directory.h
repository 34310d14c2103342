// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Folders of the data folder: listings and the library walk. Every listing
// is sorted case-insensitively, so the order is the same on every machine and
// matches what libraries made on case-insensitive file systems expect. No
// listing throws: a folder that cannot be read, or whose reading fails half
// way, lists nothing.

// The path separator of this platform.
inline constexpr char kPathSep = '/';

// a + "/" + b.
std::string JoinPath(std::string_view a, std::string_view b);

// ASCII letters folded to lower case, then bytewise.
int CompareNoCase(std::string_view a, std::string_view b);
// Equal with ASCII letters folded.
bool EqualNoCase(std::string_view a, std::string_view b);

// True when `name` ends with `ext` (".txt"), compared case-insensitively.
bool HasExtensionNoCase(std::string_view name, std::string_view ext);

// A name that stays one component below the folder it is joined to: not
// empty, not "." or "..", no "/" and no NUL (so not absolute either).
bool IsPlainName(std::string_view name);

// Makes the one folder `folder` (its parent exists) with the user's usual
// permissions, as a folder of the data folder is; one there already is no
// failure. False, with `error` in the system's words, when it cannot.
bool MakeFolder(const std::string& folder, std::string& error);
// The same, `made` telling whether this call made it.
bool MakeFolder(const std::string& folder, bool& made, std::string& error);

// Whether `path` itself is a symbolic link (it is not followed).
bool IsSymbolicLink(const std::string& path);

// Whether the folder `path` lies on a file system whose changes the kernel's
// notification may miss, made by other machines: NFS, SMB, FUSE and the
// like. False when it cannot be told.
bool OnNetworkFileSystem(const std::string& path);

struct DirEntry {
    std::string name;
    bool isDirectory = false;
    // A symbolic link to a folder. The walk leaves these out: a link back up
    // the tree would make it endless.
    bool isFolderLink = false;
};

// Every entry of a directory except "." and "..", sorted by CompareNoCase.
// Anything that is not a folder (a regular file, a link to one, a pipe, a
// device) counts as a file.
std::vector<DirEntry> ListDirectory(const std::string& dir);

// One folder without entering its subfolders: the entries whose name ends
// with `ext` (case-insensitively; every entry when `ext` is empty), folders
// and folder links included, in listing order.
std::vector<DirEntry> ScanFolder(const std::string& dir, std::string_view ext = {});

// What the library walk hands its visitor for each entry.
struct WalkItem {
    const std::string& path;  // the folder walked + "/" + name
    std::string_view name;    // ends in a NUL, so name.data() is a C string
    int depth;                // 0 for the entries of the start folder
    // The open folder that holds the entry, valid during the call: the entry
    // opens relative to it (openat) without the path being looked up again.
    int folderFd;
};

// Told of every entry below a folder, depth-first: a subfolder is announced,
// walked and closed where it stands among its siblings.
class IWalkVisitor {
  public:
    enum class Step { Continue, Stop };
    virtual ~IWalkVisitor() = default;
    virtual Step OnFolder(const WalkItem& folder) = 0;
    virtual void OnFolderDone(const WalkItem& /*folder*/) {}
    virtual Step OnFile(const WalkItem& file) = 0;
};

// Walks `startDir` and all its subfolders, each folder's entries in listing
// order. Folder links are neither entered nor reported, so the walk always
// ends. False when the visitor stopped it.
bool WalkFolder(const std::string& startDir, IWalkVisitor& visitor);

// Makes `path` and any missing folder above it; the last one is kept
// private (0700, so also when it was there already), for state that holds
// secrets. False, with `error` in the system's words, when it cannot.
bool MakePrivateFolder(const std::string& path, std::string& error);
