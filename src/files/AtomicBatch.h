// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Many files replaced whole or not at all, at the cost of one flush to the
// disk for all of them rather than one each. Commit writes every file added
// to a temporary beside its target (a file without a name, for a target that
// is new), on a few threads, flushes the file system once, then names each
// or renames it over its target. A crash at any point leaves every target
// either as it was or as written, never torn; a name given by a Commit
// reaches the disk with the next Commit's flush, or Sync's.
class CAtomicBatch {
  public:
    CAtomicBatch() = default;
    CAtomicBatch(const CAtomicBatch&) = delete;
    CAtomicBatch& operator=(const CAtomicBatch&) = delete;

    // `bytes` to replace what stands at `path` (whose folder exists).
    void Add(const std::string& path, std::string_view bytes);
    // `bytes` for a file that must not exist yet: Commit fails rather than
    // replace one that came meanwhile.
    void AddNew(const std::string& path, std::string_view bytes);

    // Puts every file added since the last Commit in place. False, with
    // Error() naming the first file that failed and why, when a step failed:
    // Placed() then says which are in place all the same (they are named at
    // once, on several threads), and no temporary is left.
    bool Commit();
    // For each file of the last Commit, in the order added: whether it is in
    // place, written whole.
    const std::vector<bool>& Placed() const { return m_placed; }
    // Flushes the names given so far to the disk.
    bool Sync();

    std::size_t Pending() const { return m_items.size(); }

    // Tests: false sends new files the way taken where /proc is missing (a
    // named temporary, renamed into place only if no file took the name
    // meanwhile); true, the default, writes them without a name where /proc
    // can name them.
    static void SetNamelessTemporaries(bool on);
    const std::string& Error() const { return m_error; }

  private:
    struct Item {
        std::string target;
        std::string bytes;
        bool isNew = false;
        std::string temp;  // the temporary's name; empty for one without a name
        int fd = -1;       // a temporary without a name, open until it is named
        int err = 0;       // why writing or naming it failed
        bool placed = false;
    };
    void Write(Item& item) const;
    void Place(Item& item) const;
    void Drop(Item& item) const;

    std::vector<Item> m_items;
    std::vector<bool> m_placed;
    std::string m_error;
    // A folder on the file system the files go to.
    std::string m_syncFolder = ".";
};
