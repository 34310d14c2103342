// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A temporary folder filled from a table of (relative path, content); a path
// ending in "/" makes an empty folder. The folder is removed on destruction.
// With Cwd::Enter (the default), the process's working directory moves into it for the
// fixture's lifetime, since the data folder is the working directory.
class TempTree {
  public:
    using Files = std::vector<std::pair<std::string, std::string>>;

    enum class Cwd { Enter, Stay };
    TempTree() : TempTree(Files{}) {}
    explicit TempTree(const Files& files, Cwd cwd = Cwd::Enter);
    TempTree(std::initializer_list<std::pair<std::string, std::string>> files, Cwd cwd = Cwd::Enter)
        : TempTree(Files(files), cwd) {}
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    void Write(const std::string& relPath, const std::string& content) const;
    void MakeDir(const std::string& relPath) const;
    void Remove(const std::string& relPath) const;
    const std::string& root() const { return m_root; }

  private:
    std::string m_root;
    std::string m_oldCwd;
    bool m_entered;
};

// The repository's folder (for the sample data), from ARVENDO_SOURCE_DIR.
std::string SourceDir();
