// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename F>
double TimeMs(F&& f, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

BenchResult BenchTable::Measure(const BenchRow& row) const {
    BenchResult r;
    r.operation = row.operation;
    r.files = row.files;
    r.goal = row.goal;
    r.added = row.added;
    if (row.enter) row.enter();
    std::vector<double> ours, floor;
    auto runOurs = [&] {
        if (row.beforeOurs) row.beforeOurs();
        bool ok = false;
        std::string why;
        ours.push_back(TimeMs([&] { return row.ours(why); }, ok));
        if (row.afterOurs) row.afterOurs();
        if (!ok && r.checked) {
            r.checked = false;
            r.why = "ours: " + why;
        }
    };
    auto runFloor = [&] {
        bool ok = false;
        std::string why;
        floor.push_back(TimeMs([&] { return row.floor(why); }, ok));
        if (row.afterFloor) row.afterFloor();
        if (!ok && r.checked) {
            r.checked = false;
            r.why = "floor: " + why;
        }
    };
    // One pair first, untimed in effect: it warms the caches for both.
    runOurs();
    runFloor();
    ours.clear();
    floor.clear();
    for (int i = 0; i < m_pairs; ++i) {
        if (i % 2 == 0) {
            runOurs();
            runFloor();
        } else {
            runFloor();
            runOurs();
        }
    }
    r.ours = Median(ours);
    r.floor = Median(floor);
    return r;
}

void BenchTable::Run(const BenchRow& row) {
    if (!m_only.empty() && row.operation.find(m_only) == std::string::npos) return;
    BenchResult r = Measure(row);
    std::fprintf(stderr, "%-48s %7s  %9.2f ms  %9.2f ms  %.2fx%s\n", r.operation.c_str(),
                 r.files.c_str(), r.ours, r.floor, r.Ratio(), r.Passed() ? "" : "  (over: again)");
    if (!r.Passed() && r.checked) {
        // The machine is shared: a row over its goal gets a second run.
        r = Measure(row);
        r.attempts = 2;
        std::fprintf(stderr, "%-48s %7s  %9.2f ms  %9.2f ms  %.2fx\n", r.operation.c_str(),
                     r.files.c_str(), r.ours, r.floor, r.Ratio());
    }
    m_results.push_back(r);
}

void BenchTable::Add(const BenchFigure& f) {
    if (!m_only.empty() && f.operation.find(m_only) == std::string::npos) return;
    BenchResult r;
    r.operation = f.operation;
    r.files = f.files;
    r.ours = f.ours;
    r.floor = f.floor;
    r.unit = f.unit;
    r.goal = f.goal;
    r.checked = f.checked;
    r.why = f.why;
    m_results.push_back(r);
}

int BenchTable::Report() const {
    bool allPassed = true;
    std::printf("\n| operation | files | ours | floor | ratio | goal | |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---|\n");
    for (const BenchResult& r : m_results) {
        const bool passed = r.Passed();
        allPassed = allPassed && passed;
        std::string verdict = passed ? "ok" : (r.checked ? "OVER" : "WRONG: " + r.why);
        if (r.attempts > 1) verdict += " (2nd run)";
        char goal[64];
        if (r.added > 0)
            std::snprintf(goal, sizeof goal, "%.2f, adds under %.1f %s", r.goal, r.added,
                          r.unit.c_str());
        else
            std::snprintf(goal, sizeof goal, "%.2f", r.goal);
        // Small figures keep their second decimal.
        const int digits = r.ours < 10 ? 2 : 1;
        std::printf("| %s | %s | %.*f %s | %.*f %s | %.2f | %s | %s |\n", r.operation.c_str(),
                    r.files.c_str(), digits, r.ours, r.unit.c_str(), digits, r.floor,
                    r.unit.c_str(), r.Ratio(), goal, verdict.c_str());
    }
    std::printf("\n%s\n", allPassed ? "every row within its goal" : "SOME ROWS FAILED");
    std::fflush(stdout);
    return allPassed ? 0 : 1;
}
