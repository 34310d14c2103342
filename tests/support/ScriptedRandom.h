// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "host/RandomSource.h"

// A random source for tests: returns the scripted values in order; past their
// end it returns 0 and counts the overrun.
class ScriptedRandom : public IRandomSource {
  public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::vector<int> values) : m_values(std::move(values)) {}

    void Seed(std::uint32_t seed) override {
        m_lastSeed = seed;
        ++m_seeds;
    }
    int Next() override {
        ++m_draws;
        if (m_next < m_values.size()) return m_values[m_next++];
        ++m_overruns;
        return 0;
    }
    void Push(int v) { m_values.push_back(v); }

    std::size_t draws() const { return m_draws; }
    std::size_t remaining() const { return m_values.size() - m_next; }
    std::size_t overruns() const { return m_overruns; }
    int seeds() const { return m_seeds; }
    std::uint32_t lastSeed() const { return m_lastSeed; }

  private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
    std::size_t m_draws = 0;
    std::size_t m_overruns = 0;
    int m_seeds = 0;
    std::uint32_t m_lastSeed = 0;
};
