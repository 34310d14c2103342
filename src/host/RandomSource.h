// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The one source of randomness of dice, critical hits and pictures: values
// 0..32767, one call per draw, like the C runtime's rand().
inline constexpr int kRandMax = 32767;

class IRandomSource {
  public:
    virtual ~IRandomSource() = default;
    virtual void Seed(std::uint32_t seed) = 0;
    virtual int Next() = 0;  // 0..kRandMax
};

// The classic runtime generator (a linear congruential generator that keeps
// 15 bits of its state), the same sequence for the same seed on every machine.
class CrtRandom final : public IRandomSource {
  public:
    void Seed(std::uint32_t seed) override { m_state = seed; }
    int Next() override {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7fffu);
    }

  private:
    std::uint32_t m_state = 1;
};
