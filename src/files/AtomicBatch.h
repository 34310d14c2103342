// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Many files replaced whole or not at all, at the cost of one flush to the
// disk for all of them rather than one each: every file goes to a temporary
// beside its target, Commit flushes the file system once, renames each over
// its target and flushes each folder touched. A crash at any point leaves
// every target either as it was or as written, never torn. Files added and
// not committed are dropped with the batch.
class CAtomicBatch {
  public:
    CAtomicBatch() = default;
    ~CAtomicBatch();
    CAtomicBatch(const CAtomicBatch&) = delete;
    CAtomicBatch& operator=(const CAtomicBatch&) = delete;

    // Writes `bytes` to a temporary beside `path` (the path as it stands, its
    // folder existing). False, with Error() saying why, when it cannot, or
    // when `path` is something other than a regular file.
    bool Add(const std::string& path, std::string_view bytes);
    // Puts every file added since the last Commit in place. False, with
    // Error() set, when a step failed; the files renamed before it stay, the
    // others are dropped.
    bool Commit();
    // Drops the files not yet committed.
    void Discard();

    std::size_t Pending() const { return m_items.size(); }
    const std::string& Error() const { return m_error; }

  private:
    struct Item {
        std::string target;
        std::string temp;
    };
    std::vector<Item> m_items;
    std::string m_error;
};
