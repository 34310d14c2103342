// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FolderFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/Directory.h"

// Keeps folders open and lists the files to read in them. OpenFolder or HoldFolder must succeed
// before the first Add, which ties each file to the folder added last. Names share one buffer and
// are found by offset, so it may grow freely.
CFolderFiles::~CFolderFiles() { Clear(); }

bool CFolderFiles::OpenFolder(const std::string& path) {
    const int fd = ::open(path.empty() ? "." : path.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    m_folders.push_back({fd, path});
    return true;
}

bool CFolderFiles::HoldFolder(int fd, std::string_view path) {
    // The duplicate has its own lifetime: the caller may close fd while the list goes on using the
    // folder.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0) return false;
    m_folders.push_back({held, std::string(path)});
    return true;
}

void CFolderFiles::Add(std::string_view name) {
    m_files.push_back({static_cast<std::uint32_t>(m_folders.size() - 1),
                       static_cast<std::uint32_t>(m_text.size()),
                       static_cast<std::uint32_t>(name.size())});
    m_text.append(name);
    m_text.push_back('\0');
}

std::string CFolderFiles::Path(std::size_t i) const {
    return JoinPath(m_folders[m_files[i].folder].path, Name(i));
}

void CFolderFiles::Clear() {
    for (const Folder& folder : m_folders) ::close(folder.fd);
    m_folders.clear();
    m_files.clear();
    m_text.clear();
}
