// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempTree.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Creates a uniquely named folder, fills it and, on request, makes it the working directory until
// destruction. The working directory belongs to the whole process, so nested trees must be
// destroyed in reverse order.
TempTree::TempTree(const Files& files, Cwd cwd) : m_entered(cwd == Cwd::Enter) {
    std::string pattern = (fs::temp_directory_path() / "arvendo-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    for (const auto& [path, content] : files) {
        if (!path.empty() && path.back() == '/')
            MakeDir(path);
        else
            Write(path, content);
    }
    if (m_entered) {
        m_oldCwd = fs::current_path().string();
        fs::current_path(m_root);
    }
}

TempTree::~TempTree() {
    std::error_code ec;
    // Leaves the folder before deleting it; the error code keeps filesystem errors from throwing
    // out of the destructor.
    if (m_entered) fs::current_path(m_oldCwd, ec);
    fs::remove_all(m_root, ec);
}

void TempTree::Write(const std::string& relPath, const std::string& content) const {
    const fs::path p = fs::path(m_root) / relPath;
    fs::create_directories(p.parent_path());
    // Binary mode keeps "\r\n" and byte counts exactly as given.
    std::ofstream out(p, std::ios::binary);
    out << content;
}

void TempTree::MakeDir(const std::string& relPath) const {
    fs::create_directories(fs::path(m_root) / relPath);
}

void TempTree::Remove(const std::string& relPath) const {
    std::error_code ec;
    fs::remove_all(fs::path(m_root) / relPath, ec);
}

std::string SourceDir() {
    const char* dir = std::getenv("ARVENDO_SOURCE_DIR");
    return dir ? dir : ".";
}
