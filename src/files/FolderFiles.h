// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files named within folders held open, in the order they are to be read:
// what a read-ahead is given. Each file opens relative to its folder's
// descriptor (openat), so a reader neither builds nor looks up its path. The
// folders' descriptors belong to the list and close with it or with Clear.
class CFolderFiles {
  public:
    CFolderFiles() = default;
    ~CFolderFiles();
    CFolderFiles(const CFolderFiles&) = delete;
    CFolderFiles& operator=(const CFolderFiles&) = delete;

    // Opens the folder `path` for the files added next; false, holding
    // nothing new, when it cannot be opened as a folder.
    bool OpenFolder(const std::string& path);
    // Holds a duplicate of the open folder `fd`, whose path is `path`, for
    // the files added next; false when no descriptor is left to be had.
    bool HoldFolder(int fd, std::string_view path);
    // A file of the folder opened last; `name` is one component.
    void Add(std::string_view name);

    std::size_t Size() const { return m_files.size(); }
    bool Empty() const { return m_files.empty(); }
    std::size_t FolderCount() const { return m_folders.size(); }
    // The open folder of file `i`.
    int FolderFd(std::size_t i) const { return m_folders[m_files[i].folder].fd; }
    // The name of file `i`; it ends in a NUL, so data() is a C string.
    std::string_view Name(std::size_t i) const {
        return {m_text.data() + m_files[i].offset, m_files[i].size};
    }
    // Its folder's path + "/" + its name.
    std::string Path(std::size_t i) const;

    // Forgets every file and closes every folder.
    void Clear();

  private:
    struct Folder {
        int fd;
        std::string path;
    };
    struct File {
        std::uint32_t folder;  // index into m_folders
        std::uint32_t offset;  // of the name in m_text
        std::uint32_t size;
    };

    std::vector<Folder> m_folders;
    std::vector<File> m_files;
    // Every name, each followed by a NUL: one buffer, not one per file.
    std::string m_text;
};
