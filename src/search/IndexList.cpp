// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/IndexList.h"

#include <algorithm>

namespace {
constexpr int kGrowth = 5;
}

void IndexList::Add(int value) {
    // After Reallocate(3) and three calls the block is full, so a fourth call makes it 8 entries.
    if (m_count == Capacity()) m_block.resize(m_block.size() + kGrowth);
    m_block[static_cast<std::size_t>(m_count)] = value;
    ++m_count;
}

void IndexList::Reallocate(int n) {
    m_block.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    m_block.shrink_to_fit();
    m_count = 0;
}

std::span<int> IndexList::SetCount(int n) {
    // SetCount(5) after Reallocate(3) gives 3, so the span never runs past the block's end.
    m_count = std::clamp(n, 0, Capacity());
    return std::span<int>(m_block.data(), static_cast<std::size_t>(m_count));
}

int IndexList::GetAt(int i) const {
    if (i < 0 || i >= m_count) return -1;
    return m_block[static_cast<std::size_t>(i)];
}

void IndexList::Copy(const IndexList& other) {
    // Copying onto itself would empty the source in Reallocate before it is read.
    if (&other == this) return;
    Reallocate(other.Size());
    for (int i = 0; i < other.Size(); ++i) Add(other.GetAt(i));
}
