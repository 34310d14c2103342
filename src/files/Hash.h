// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A quick 64-bit hash of bytes (FNV-1a): the same on every machine and in
// every run, so that two programs name one file alike. Not for secrets.
class CByteHash {
  public:
    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            m_value ^= static_cast<unsigned char>(c);
            m_value *= 0x100000001b3ULL;
        }
    }
    std::uint64_t Value() const { return m_value; }

  private:
    std::uint64_t m_value = 0xcbf29ce484222325ULL;
};

inline std::uint64_t HashBytes(std::string_view bytes) {
    CByteHash h;
    h.Add(bytes);
    return h.Value();
}

// A hash of a file's bytes, to tell within one run whether a file still holds
// what was read: word at a time, several times quicker than the byte-wise
// one above on a large book, but not the same across builds, so it is never
// written down or shared between programs.
inline std::uint64_t ContentHash(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// The hash as 16 lower-case hex digits: a name part of fixed length.
inline std::string HashName(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t v = HashBytes(bytes);
    std::string out(16, '0');
    for (std::size_t i = 16; i-- > 0; v >>= 4) out[i] = kDigits[v & 0xf];
    return out;
}
