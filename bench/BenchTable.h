// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The bench's table: each row times one operation of ours beside its floor,
// the least the same job needs, written here with plain calls and none of the
// program's code. The two run interleaved, the first of each pair
// alternating, and the row's ratio is the median of ours over the median of
// the floor. Every run checks its own result; a row over its goal is run
// once more before it counts as failed.
struct BenchRow {
    std::string operation;
    std::string files;  // the library size, or "-"
    double goal = 1.0;  // the highest ratio allowed
    // Each returns false, with `why` set, when its result is wrong.
    std::function<bool(std::string& why)> ours;
    std::function<bool(std::string& why)> floor;
    // Untimed, before each run of ours (to put the window in its state).
    std::function<void()> beforeOurs;
    // Untimed, after each run of ours (to close what it opened).
    std::function<void()> afterOurs;
    // Untimed, after each run of the floor.
    std::function<void()> afterFloor;
    // Untimed, before the row's first run (to enter its library, say).
    std::function<void()> enter;
    // When above 0: the most ours may take beyond the floor (medians, ms), the
    // time its own work adds to the least the job needs, whatever the ratio.
    double added = 0;
};

// A figure measured elsewhere (peak memory) that stands in the table too.
struct BenchFigure {
    std::string operation;
    std::string files;
    double ours = 0;
    double floor = 0;
    std::string unit;
    double goal = 1.0;
    bool checked = true;
    std::string why;
};

struct BenchResult {
    std::string operation;
    std::string files;
    double ours = 0;   // median, ms (or the figure's unit)
    double floor = 0;  // median
    std::string unit = "ms";
    double goal = 1.0;
    double added = 0;  // as in BenchRow
    bool checked = true;
    std::string why;
    int attempts = 1;
    double Ratio() const { return floor > 0 ? ours / floor : 0; }
    bool Passed() const {
        return checked && Ratio() <= goal && (added <= 0 || ours - floor < added);
    }
};

class BenchTable {
  public:
    // `only`: when not empty, the rows whose operation does not contain it
    // are left out.
    BenchTable(int pairs, std::string only) : m_pairs(pairs), m_only(std::move(only)) {}

    // Runs the row (and once more when it fails) and keeps its result.
    void Run(const BenchRow& row);
    void Add(const BenchFigure& figure);

    // Prints the table; the exit code: 0 when every row is within its goal.
    int Report() const;

  private:
    BenchResult Measure(const BenchRow& row) const;

    int m_pairs;
    std::string m_only;
    std::vector<BenchResult> m_results;
};
