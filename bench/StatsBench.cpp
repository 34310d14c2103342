// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatsBench.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dice/DiceStats.h"

// Times the exact statistics of 100d100 against a plain loop that rolls the same dice
// kStatsSamples times and counts the totals. The two sides give different kinds of result, so each
// has its own check: ours must be exact and hold a probability for every possible total, the loop
// must have counted every sample.
void AddStatsRow(BenchTable& table) {
    constexpr int kDice = 100, kSides = 100;
    DiceParseError parseError;
    const std::optional<DiceExpr> expr = ParseDice("100d100", parseError);
    auto stats = std::make_shared<std::optional<DiceStats>>();
    auto counts = std::make_shared<std::vector<int>>();
    table.Run({"--stats 100d100, exact",
               "-",
               1.0,
               [stats, expr] {
                   std::string error;
                   *stats = ComputeDiceStats(*expr, error);
               },
               [stats](std::string& why) {
                   // The totals run from 100 to 10000, which makes 10000 - 100 + 1 = 9901 of them.
                   if (*stats && (*stats)->exact && (*stats)->probabilities.size() == 9901)
                       return true;
                   why = *stats ? "estimated" : "failed";
                   return false;
               },
               {{"its samples: 100 000 rolls of 100d100 counted",
                 [counts] {
                     std::mt19937 gen(1);
                     std::uniform_int_distribution<int> die(1, kSides);
                     // Clears the counts of the run before; the extra slot makes the highest
                     // total, 10000, a valid index.
                     counts->assign(kDice * kSides + 1, 0);
                     for (int s = 0; s < kStatsSamples; ++s) {
                         int total = 0;
                         for (int d = 0; d < kDice; ++d) total += die(gen);
                         ++(*counts)[static_cast<std::size_t>(total)];
                     }
                 },
                 [counts](std::string& why) {
                     long long n = 0;
                     for (const int c : *counts) n += c;
                     if (n == kStatsSamples) return true;
                     why = std::to_string(n) + " samples";
                     return false;
                 },
                 nullptr, nullptr}}});
}
