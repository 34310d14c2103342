// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/StringArray.h"

// Holds entries as one run of bytes plus a running end offset for each; insert and erase edit the
// bytes, then shift each later offset by the entry's length so the two buffers stay in step.
CStringArray::CStringArray(std::initializer_list<std::string_view> names) {
    for (std::string_view s : names) push_back(s);
}

CStringArray::CStringArray(const std::vector<std::string>& names) {
    for (const std::string& s : names) push_back(s);
}

void CStringArray::insert(std::size_t i, std::string_view s) {
    if (i >= size()) {
        push_back(s);
        return;
    }
    const std::size_t at = Start(i);
    // With "ab" and "cde" the ends are 2 and 5; inserting "x" at 1 gives "abxcde" and ends 2, 3,
    // 6.
    m_bytes.insert(at, s);
    m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(i), at + s.size());
    for (std::size_t k = i + 1; k < m_ends.size(); ++k) m_ends[k] += s.size();
}

void CStringArray::erase(std::size_t i) {
    // `i` must be below size(); nothing here checks it.
    const std::size_t at = Start(i);
    const std::size_t width = m_ends[i] - at;
    m_bytes.erase(at, width);
    m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t k = i; k < m_ends.size(); ++k) m_ends[k] -= width;
}

void CStringArray::clear() {
    m_bytes.clear();
    m_ends.clear();
}
