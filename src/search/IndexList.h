// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <vector>

// The positions (0-based) selected in a multiple-selection list. The block of
// entries grows in steps of 5.
class IndexList {
  public:
    // Appends `value`, growing the block by 5 when it is full.
    void Add(int value);
    // Discards the content and makes room for exactly `n` entries (none for a
    // negative n); the size becomes 0.
    void Reallocate(int n);
    // Sets the size to `n`, kept within 0 and Capacity(), and returns the
    // entries in use, for a caller that receives the positions straight into
    // the block after Reallocate(n).
    std::span<int> SetCount(int n);
    // The entry at `i`; -1 outside the list.
    int GetAt(int i) const;
    int Size() const { return m_count; }
    int Capacity() const { return static_cast<int>(m_block.size()); }
    // Makes this list an exact copy of `other`.
    void Copy(const IndexList& other);

  private:
    std::vector<int> m_block;  // all allocated entries; the first m_count are in use
    int m_count = 0;
};
