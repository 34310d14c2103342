// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of byte strings: their bytes one after the other in one
// string, and where each ends. A book's group keeps its names in one, so a
// load fills two buffers per group rather than allocating each name. Entries
// are read as string_views, valid until the array next changes.
class CStringArray {
  public:
    class const_iterator {
      public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const CStringArray* a, std::size_t i) : m_a(a), m_i(i) {}
        std::string_view operator*() const { return (*m_a)[m_i]; }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }

      private:
        const CStringArray* m_a = nullptr;
        std::size_t m_i = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;

    CStringArray() = default;
    CStringArray(std::initializer_list<std::string_view> names);
    CStringArray(const std::vector<std::string>& names);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = Start(i);
        return std::string_view(m_bytes).substr(start, m_ends[i] - start);
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Room for `count` entries of `bytes` bytes in all.
    void reserve(std::size_t count, std::size_t bytes) {
        m_ends.reserve(count);
        m_bytes.reserve(bytes);
    }
    void push_back(std::string_view s) {
        m_bytes.append(s);
        m_ends.push_back(m_bytes.size());
    }
    // Puts `s` at position `i` (at the end when `i` is past it); later
    // entries move up by one.
    void insert(std::size_t i, std::string_view s);
    void erase(std::size_t i);
    void clear();

    bool operator==(const CStringArray&) const = default;

  private:
    std::size_t Start(std::size_t i) const { return i == 0 ? 0 : m_ends[i - 1]; }

    std::string m_bytes;
    std::vector<std::size_t> m_ends;
};
