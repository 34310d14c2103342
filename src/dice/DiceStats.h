// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dice/DiceLanguage.h"

// The distribution of an expression's value (one roll, no repetition). It is
// exact, by enumeration and convolution, where the dice allow; otherwise it
// is estimated from kStatsSamples seeded rolls, or, for an expression of so
// many dice that they would draw more than kStatsDrawBudget dice, from as
// many as that allows (never fewer than kStatsMinSamples).

inline constexpr int kStatsSamples = 100000;
inline constexpr int kStatsMinSamples = 1000;
inline constexpr long long kStatsDrawBudget = 20000000;

struct DiceStats {
    bool exact = true;
    int samples = 0;  // when estimated: how many rolls
    long long minimum = 0;
    long long maximum = 0;
    double mean = 0;
    double deviation = 0;  // standard deviation
    // Each value that can come up, ascending, with its probability.
    std::vector<std::pair<long long, double>> probabilities;
    // With a critical or fumble range written (cs, cf): the chance that a
    // roll shows at least one die marked C (F), every term's marks counted;
    // exact for terms that neither keep, reroll, explode nor stay unique,
    // else estimated from seeded rolls (marksSamples of them).
    std::optional<double> critical;
    std::optional<double> fumble;
    bool marksExact = true;
    int marksSamples = 0;
};

// Empty, with `error` saying why, for an expression with a repetition or one
// that cannot be rolled (division by zero in every sample ...).
std::optional<DiceStats> ComputeDiceStats(const DiceExpr& expr, std::string& error,
                                          std::uint32_t seed = 1);
