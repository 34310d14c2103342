// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The bench's table: each row times one operation of ours beside its floors,
// the least the same job needs, written with plain calls and tools a user
// could pick instead, none of the program's code. Ours and the floors run in
// interleaved pairs (a pair: ours and every floor once, who goes first
// turning round from pair to pair). The strongest floor is the one with the
// lowest median; each pair gives the ratio of ours to it, and the row's ratio
// is the median of those, printed with their spread (the lowest and highest
// ratio). A row fails on its median; it is never run again.
//
// The timed calls do the work and keep its result; whether the result is
// right is checked after the clock stopped.
struct BenchFloor {
    std::string name;
    std::function<void()> run;
    // Untimed, after each run: false, with `why` set, when its result is wrong.
    std::function<bool(std::string& why)> check;
    // Untimed, before and after each run.
    std::function<void()> before;
    std::function<void()> after;
};

struct BenchRow {
    BenchRow(std::string operation_, std::string files_, double goal_, std::function<void()> ours_,
             std::function<bool(std::string& why)> check_, std::vector<BenchFloor> floors_)
        : operation(std::move(operation_)),
          files(std::move(files_)),
          goal(goal_),
          ours(std::move(ours_)),
          check(std::move(check_)),
          floors(std::move(floors_)) {}

    std::string operation;
    std::string files;  // what is read ("22 507 files of 100 000"), or "-"
    double goal = 1.0;  // the highest ratio allowed
    std::function<void()> ours;
    std::function<bool(std::string& why)> check;  // untimed, after each run of ours
    std::vector<BenchFloor> floors;
    // Untimed, before each run of ours (to put the window in its state).
    std::function<void()> beforeOurs;
    // Untimed, after each run of ours (to close what it opened).
    std::function<void()> afterOurs;
    // Untimed, before each run of ours and of every floor (to drop the
    // page cache, say).
    std::function<void()> beforeEach;
    // Untimed, before the row's first run (to enter its library, say).
    std::function<void()> enter;
    // When above 0: the most ours may take beyond the strongest floor
    // (medians, ms), the time its own work adds to the least the job needs,
    // whatever the ratio.
    double added = 0;
    // When above 0: the pairs of this row, in place of the table's.
    int pairs = 0;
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
    double ours = 0;        // median, ms (or the figure's unit)
    double floor = 0;       // median of the strongest floor
    std::string floorName;  // which floor that is
    double ratio = 0;       // median of the pairs' ratios
    double lowest = 0;      // their spread
    double highest = 0;
    std::string unit = "ms";
    double goal = 1.0;
    double added = 0;  // as in BenchRow
    bool checked = true;
    std::string why;
    int pairs = 0;
    bool Passed() const { return checked && ratio <= goal && (added <= 0 || ours - floor < added); }
};

class BenchTable {
  public:
    // `only`: when not empty, the rows whose operation does not contain it
    // are left out.
    BenchTable(int pairs, std::string only) : m_pairs(pairs), m_only(std::move(only)) {}

    // Whether a row called `operation` is run at all.
    bool Wanted(const std::string& operation) const {
        return m_only.empty() || operation.find(m_only) != std::string::npos;
    }
    // Runs the row and keeps its result.
    void Run(const BenchRow& row);
    void Add(const BenchFigure& figure);
    // A line printed under the table (a row left out, and why).
    void Note(std::string line);

    // Prints the table; the exit code: 0 when every row is within its goal.
    int Report() const;

  private:
    BenchResult Measure(const BenchRow& row) const;

    int m_pairs;
    std::string m_only;
    std::vector<BenchResult> m_results;
    std::vector<std::string> m_notes;
};

// `n` with its thousands apart: "22 507".
std::string Grouped(long n);
