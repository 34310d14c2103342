// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/Prompter.h"
#include "host/RandomSource.h"

// Takes values off the front of a fuzzer's input; past its end every value
// is 0 and every string empty, so any input is a valid one.
class FuzzBytes {
  public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Left() const { return m_size - m_pos; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Four bytes, little-endian, as a signed int.
    int Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{Byte()} << (8 * i);
        return static_cast<int>(v);
    }
    // A small signed value, -128..127: indices near a table's bounds.
    int Small() { return static_cast<int>(static_cast<std::int8_t>(Byte())); }
    // A string of up to `n` bytes.
    std::string Take(std::size_t n) {
        n = std::min(n, Left());
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }
    // A string whose length comes first, in two bytes.
    std::string Block() {
        const std::size_t n = Byte();
        return Take(n | std::size_t{Byte()} << 8);
    }
    std::string Rest() { return Take(Left()); }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Answers every box with OK and counts them.
class FuzzPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override {
        ++m_boxes;
        return IDOK;
    }
    int Boxes() const { return m_boxes; }

  private:
    int m_boxes = 0;
};

// Draws taken from the input, two bytes each, within 0..kRandMax; 0 once the
// input is used up.
class FuzzRandom : public IRandomSource {
  public:
    explicit FuzzRandom(FuzzBytes& bytes) : m_bytes(bytes) {}
    void Seed(std::uint32_t /*seed*/) override {}
    int Next() override {
        ++m_draws;
        const int low = m_bytes.Byte();
        return (low | m_bytes.Byte() << 8) & kRandMax;
    }
    long Draws() const { return m_draws; }

  private:
    FuzzBytes& m_bytes;
    long m_draws = 0;
};

// A property of a reader that must hold for every input.
inline void FuzzRequire(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}
