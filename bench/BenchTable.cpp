// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Times one operation against its rival floors and judges it. Run filters a row by name, hands it
// to Measure and keeps the BenchResult; Add turns figures taken elsewhere into the same kind of
// result, so Report can treat both alike. Measure runs every contender once per pair, which keeps
// the samples lined up by index, and reduces them with Median, which sorts its own copy and gives
// 0 for no samples. Progress goes to stderr as rows finish, the final table to stdout, and
// Report's return value carries the verdict.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename F>
double TimeMs(F&& f) {
    // The steady clock cannot be set back, so a change of the system time during a run does not
    // distort the result.
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

std::string Grouped(long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in when the digits still to come are a multiple of three: for 22507, at i =
        // 2 three remain, giving "22 507". The test i > 0 keeps 123 from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

BenchResult BenchTable::Measure(const BenchRow& row) const {
    BenchResult r;
    r.operation = row.operation;
    r.files = row.files;
    r.goal = row.goal;
    r.added = row.added;
    if (row.enter) row.enter();
    const std::size_t floors = row.floors.size();
    std::vector<double> ours;
    std::vector<std::vector<double>> floor(floors);
    auto fail = [&r](const std::string& who, const std::string& why) {
        // The first failure wins; later ones must not overwrite its reason.
        if (!r.checked) return;
        r.checked = false;
        r.why = who + ": " + why;
    };
    // Slot 0 is ours, slot k the floor k-1.
    auto run = [&](std::size_t slot) {
        if (row.beforeEach) row.beforeEach();
        std::string why;
        if (slot == 0) {
            if (row.beforeOurs) row.beforeOurs();
            ours.push_back(TimeMs(row.ours));
            // The check comes after the clock stopped but before the after hook, which may close
            // the very thing the check looks at.
            const bool ok = !row.check || row.check(why);
            if (row.afterOurs) row.afterOurs();
            if (!ok) fail("ours", why);
            return;
        }
        const BenchFloor& f = row.floors[slot - 1];
        if (f.before) f.before();
        floor[slot - 1].push_back(TimeMs(f.run));
        const bool ok = !f.check || f.check(why);
        if (f.after) f.after();
        if (!ok) fail(f.name, why);
    };
    // One pair first, not counted: it warms the caches for all.
    for (std::size_t slot = 0; slot <= floors; ++slot) run(slot);
    // Dropping the warm-up times makes index i mean counted pair i in every list. A failed check
    // in the warm-up still stands, as r.checked is not reset.
    ours.clear();
    for (auto& f : floor) f.clear();
    const int pairs = row.pairs > 0 ? row.pairs : m_pairs;
    for (int i = 0; i < pairs; ++i) {
        // Who goes first turns round: ours first in one pair, a floor in the next.
        for (std::size_t k = 0; k <= floors; ++k)
            run((k + static_cast<std::size_t>(i)) % (floors + 1));
    }
    r.pairs = pairs;
    r.ours = Median(ours);
    if (floors == 0) return r;
    std::size_t strongest = 0;
    for (std::size_t k = 1; k < floors; ++k)
        if (Median(floor[k]) < Median(floor[strongest])) strongest = k;
    r.floor = Median(floor[strongest]);
    r.floorName = row.floors[strongest].name;
    // Each ratio compares two runs of the same pair, so a slowdown that hits a whole pair largely
    // cancels out. With ours 12 and 10 against 10 and 10, the ratios are 1.2 and 1.0 and their
    // median 1.1.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (floor[strongest][i] > 0) ratios.push_back(ours[i] / floor[strongest][i]);
    r.ratio = Median(ratios);
    // min_element of an empty list returns its end, which must not be dereferenced.
    if (!ratios.empty()) {
        r.lowest = *std::min_element(ratios.begin(), ratios.end());
        r.highest = *std::max_element(ratios.begin(), ratios.end());
    }
    return r;
}

void BenchTable::Run(const BenchRow& row) {
    if (!Wanted(row.operation)) return;
    const BenchResult r = Measure(row);
    std::fprintf(stderr, "%-60s %-22s %9.2f ms  %9.2f ms (%s)  %.2fx [%.2f-%.2f]%s\n",
                 r.operation.c_str(), r.files.c_str(), r.ours, r.floor, r.floorName.c_str(),
                 r.ratio, r.lowest, r.highest, r.Passed() ? "" : "  OVER");
    m_results.push_back(r);
}

void BenchTable::Add(const BenchFigure& f) {
    if (!Wanted(f.operation)) return;
    BenchResult r;
    r.operation = f.operation;
    r.files = f.files;
    r.ours = f.ours;
    r.floor = f.floor;
    // A zero floor gives ratio 0 instead of a division by zero.
    r.ratio = f.floor > 0 ? f.ours / f.floor : 0;
    r.lowest = r.highest = r.ratio;
    r.unit = f.unit;
    r.goal = f.goal;
    r.checked = f.checked;
    r.why = f.why;
    // One pair makes Report print "one measure" in place of a spread.
    r.pairs = 1;
    m_results.push_back(r);
}

void BenchTable::Note(std::string line) { m_notes.push_back(std::move(line)); }

int BenchTable::Report() const {
    bool allPassed = true;
    std::printf("\n| operation | files | ours | floor | ratio (median) | spread | goal | |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---|\n");
    for (const BenchResult& r : m_results) {
        const bool passed = r.Passed();
        allPassed = allPassed && passed;
        // A failed check outranks the ratio: the row reads WRONG with its reason even when it was
        // also too slow.
        const std::string verdict = passed ? "ok" : (r.checked ? "OVER" : "WRONG: " + r.why);
        char goal[64];
        if (r.added > 0)
            std::snprintf(goal, sizeof goal, "%.2f, adds under %.1f %s", r.goal, r.added,
                          r.unit.c_str());
        else
            std::snprintf(goal, sizeof goal, "%.2f", r.goal);
        char spread[64];
        if (r.pairs > 1)
            std::snprintf(spread, sizeof spread, "%.2f-%.2f (%d pairs)", r.lowest, r.highest,
                          r.pairs);
        else
            std::snprintf(spread, sizeof spread, "one measure");
        const std::string floorName = r.floorName.empty() ? "" : " " + r.floorName;
        // Small figures keep their second decimal.
        const int digits = r.ours < 10 ? 2 : 1;
        // The precision chosen from ours formats the floor too, so 4.2 beside 12.5 prints as 4.20
        // and 12.50.
        std::printf("| %s | %s | %.*f %s | %.*f %s%s | %.2f | %s | %s | %s |\n",
                    r.operation.c_str(), r.files.c_str(), digits, r.ours, r.unit.c_str(), digits,
                    r.floor, r.unit.c_str(), floorName.c_str(), r.ratio, spread, goal,
                    verdict.c_str());
    }
    for (const std::string& note : m_notes) std::printf("\n%s\n", note.c_str());
    std::printf("\n%s\n", allPassed ? "every row within its goal" : "SOME ROWS FAILED");
    std::fflush(stdout);
    return allPassed ? 0 : 1;
}
