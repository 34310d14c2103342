// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dice/DiceStats.h"

// The law of an expression as bars: one per value, or, for a range wider
// than the bars allowed, one per range of equal width. The command line's
// --stats and --svg and the Roll Log's chart all group alike.

struct ValueBar {
    long long from = 0;
    long long to = 0;  // == from for a single value
    double probability = 0;
};

struct ValueBars {
    long long width = 1;  // of each range; 1 for single values
    std::vector<ValueBar> bars;
};

// The bars of the values from `lo` to `hi` (every value in between, those
// that cannot come up at 0) in at most `maxBars`.
ValueBars GroupValues(const DiceStats& stats, long long lo, long long hi, std::size_t maxBars);
// The same over the expression's own values: one bar for each value that
// can come up when they are few enough.
ValueBars GroupValues(const DiceStats& stats, std::size_t maxBars);

// The chance of a value of at least `value`.
double ChanceAtLeast(const DiceStats& stats, long long value);

// One expression of a chart: its canonical form and its law.
struct ChartSeries {
    std::string expression;
    DiceStats stats;
};

inline constexpr std::size_t kMaxChartBars = 200;

// The chart as an SVG document (plain text, no script): the bars of each
// series side by side over the values of all of them, each series' mean as
// a dashed line and one deviation either side as dotted lines, axes with a
// few values, and a legend naming each expression and whether its law is
// exact or estimated. Every text of the expressions is escaped.
std::string DiceChartSvg(const std::vector<ChartSeries>& series);
