#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A list of byte strings held in one buffer in the form a book file stores
// them (each string's length, then its bytes), with the place of each: a
// book's names take a few allocations instead of one per name, and a group
// of names moves between the file and memory in one copy. Entries are read
// as string_views, valid until the array next changes.
//
// The buffer may be shared with others, read-only: every group of a book
// read from a file keeps its names in the file's own bytes, so a load copies
// no name. The first change takes a copy of the array's own bytes and lets
// the shared buffer go.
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

    // Where an entry's stored form starts in the buffer; its length is read
    // from there. A book file is far below 4 GB, and so is any group of it.
    using Start = std::uint32_t;
    // Grown without zero-filling first, as a reader writes every start.
    struct StartAllocator : std::allocator<Start> {
        template <class U>
        struct rebind {
            using other =
                std::conditional_t<std::is_same_v<U, Start>, StartAllocator, std::allocator<U>>;
        };
        void construct(Start* p) { ::new (static_cast<void*>(p)) Start; }
        void construct(Start* p, Start v) { ::new (static_cast<void*>(p)) Start(v); }
    };
    using Starts = std::vector<Start, StartAllocator>;

    CStringArray() = default;
    CStringArray(std::initializer_list<std::string_view> names);
    CStringArray(const std::vector<std::string>& names);

    std::size_t size() const { return m_starts.size(); }
    bool empty() const { return m_starts.empty(); }
    std::string_view operator[](std::size_t i) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string_view s);
    // Puts `s` at position `i`; later entries move up by one.
    void insert(std::size_t i, std::string_view s);
    void erase(std::size_t i);
    void clear();

    // The strings in their stored form, one after the other, each length in
    // its shortest form.
    std::string_view Encoded() const { return m_shared ? m_sharedBytes : m_bytes; }
    // Takes strings already in that form, with where each starts, copying
    // their bytes.
    void AssignEncoded(std::string_view bytes, Starts starts);
    // The same without a copy: `bytes` lies in `buffer`, which the array
    // keeps alive and never writes to.
    void ShareEncoded(std::shared_ptr<const char[]> buffer, std::string_view bytes, Starts starts);

    // The bytes that store a string of `length` bytes ahead of it.
    static std::size_t PrefixSize(std::size_t length) {
        return length < 255 ? 1 : length <= 65533 ? 3 : 7;
    }
    static void AppendPrefix(std::string& out, std::size_t length);

    bool operator==(const CStringArray& o) const {
        return m_starts == o.m_starts && Encoded() == o.Encoded();
    }

  private:
    std::string Encode(std::string_view s) const;
    // The stored length at `start`, and the bytes it took.
    std::size_t LengthAt(std::size_t start, std::size_t& prefix) const;
    // Before a change: the shared bytes become the array's own.
    void Own();

    // The bytes when the array owns them.
    std::string m_bytes;
    // Otherwise the buffer they are shared in, and where in it they lie.
    std::shared_ptr<const char[]> m_shared;
    std::string_view m_sharedBytes;
    Starts m_starts;
};
