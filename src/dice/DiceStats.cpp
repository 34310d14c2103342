// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceStats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "dice/DiceEvaluator.h"
#include "text/Translate.h"

namespace {

// The work the exact way may always do before it gives way to samples; more
// where the samples would cost more (kWorkPerDraw a die they draw).
constexpr long long kWorkBudget = 30000000;
// A die drawn and added, in the exact way's steps (multiply-adds): measured,
// 10 000 000 draws take about as long as 70 000 000 of them.
constexpr long long kWorkPerDraw = 7;
// The widest range of values a distribution may span.
constexpr long long kMaxSpan = 4000000;
// The most pools of unique dice told apart at once.
constexpr std::size_t kMaxPools = 200000;

// Thrown when the exact way would take too long: the samples take over.
struct TooMuch {};
// Thrown for a value that cannot be computed in any roll.
struct Impossible {
    std::string message;
};

// Probabilities of the values lo, lo + 1, ...
struct Dist {
    long long lo = 0;
    std::vector<double> p;
};

using Sparse = std::map<long long, double>;

class ExactStats {
  public:
    ExactStats(const DiceExpr& expr, long long budget) : m_expr(expr), m_budget(budget) {}

    Dist Run() { return Eval(m_expr.root); }

  private:
    void Spend(long long work) {
        m_work += work;
        if (m_work > m_budget) throw TooMuch{};
    }

    static Dist Point(long long v) { return {v, {1.0}}; }

    Dist Dense(const Sparse& s) {
        Dist d;
        if (s.empty()) return Point(0);
        d.lo = s.begin()->first;
        const long long span = s.rbegin()->first - d.lo + 1;
        if (span > kMaxSpan) throw TooMuch{};
        Spend(span);
        d.p.assign(static_cast<std::size_t>(span), 0.0);
        for (const auto& [v, p] : s) d.p[static_cast<std::size_t>(v - d.lo)] += p;
        return d;
    }

    Sparse ToSparse(const Dist& d) {
        Sparse s;
        Spend(static_cast<long long>(d.p.size()));
        for (std::size_t i = 0; i < d.p.size(); ++i)
            if (d.p[i] > 0) s[d.lo + static_cast<long long>(i)] = d.p[i];
        return s;
    }

    Dist Convolve(const Dist& a, const Dist& b) {
        const long long work =
            static_cast<long long>(a.p.size()) * static_cast<long long>(b.p.size());
        Spend(work);
        const std::size_t size = a.p.size() + b.p.size() - 1;
        if (static_cast<long long>(size) > kMaxSpan) throw TooMuch{};
        Dist out{a.lo + b.lo, std::vector<double>(size, 0.0)};
        for (std::size_t i = 0; i < a.p.size(); ++i) {
            if (a.p[i] == 0) continue;
            for (std::size_t j = 0; j < b.p.size(); ++j) out.p[i + j] += a.p[i] * b.p[j];
        }
        return out;
    }

    static Dist Negate(Dist d) {
        std::reverse(d.p.begin(), d.p.end());
        d.lo = -(d.lo + static_cast<long long>(d.p.size()) - 1);
        return d;
    }

    static long long FloorDivide(long long a, long long b) {
        long long q = a / b;
        if (a % b != 0 && ((a < 0) != (b < 0))) --q;
        return q;
    }

    Dist Combine(const Dist& a, const Dist& b, DiceNodeKind kind) {
        const Sparse sa = ToSparse(a), sb = ToSparse(b);
        Spend(static_cast<long long>(sa.size()) * static_cast<long long>(sb.size()));
        Sparse out;
        for (const auto& [x, px] : sa) {
            for (const auto& [y, py] : sb) {
                long long v = 0;
                if (kind == DiceNodeKind::Multiply) {
                    if (__builtin_mul_overflow(x, y, &v)) throw TooMuch{};
                } else {
                    if (y == 0) throw Impossible{_("it may divide by zero")};
                    if (y == -1 && x == INT64_MIN) throw TooMuch{};
                    v = FloorDivide(x, y);
                }
                out[v] += px * py;
            }
        }
        return Dense(out);
    }

    // The higher (or lower) of two independent values: for the higher,
    // P(max <= v) = P(a <= v) P(b <= v).
    Dist Extreme(const Dist& a, const Dist& b, bool higher) {
        const long long aHi = a.lo + static_cast<long long>(a.p.size()) - 1;
        const long long bHi = b.lo + static_cast<long long>(b.p.size()) - 1;
        const long long lo = higher ? std::max(a.lo, b.lo) : std::min(a.lo, b.lo);
        const long long hi = higher ? std::max(aHi, bHi) : std::min(aHi, bHi);
        Spend(static_cast<long long>(a.p.size() + b.p.size()) + (hi - lo + 1));
        const auto prefix = [](const Dist& d) {
            std::vector<double> sums(d.p.size());
            double running = 0;
            for (std::size_t i = 0; i < d.p.size(); ++i) sums[i] = running += d.p[i];
            return sums;
        };
        const std::vector<double> ca = prefix(a), cb = prefix(b);
        const auto below = [](const Dist& d, const std::vector<double>& sums, long long v) {
            if (v < d.lo) return 0.0;
            const auto i = static_cast<std::size_t>(v - d.lo);
            return i < sums.size() ? sums[i] : sums.back();
        };
        Dist out{lo, std::vector<double>(static_cast<std::size_t>(hi - lo + 1), 0.0)};
        const auto cumulative = [&](long long v) {
            const double fa = below(a, ca, v), fb = below(b, cb, v);
            return higher ? fa * fb : fa + fb - fa * fb;
        };
        double previous = cumulative(lo - 1);
        for (long long v = lo; v <= hi; ++v) {
            const double now = cumulative(v);
            out.p[static_cast<std::size_t>(v - lo)] = now - previous;
            previous = now;
        }
        return out;
    }

    Dist Abs(const Dist& d) {
        Sparse s;
        Spend(static_cast<long long>(d.p.size()));
        for (std::size_t i = 0; i < d.p.size(); ++i) {
            const long long v = d.lo + static_cast<long long>(i);
            if (v == INT64_MIN) throw TooMuch{};
            if (d.p[i] > 0) s[v < 0 ? -v : v] += d.p[i];
        }
        return Dense(s);
    }

    Dist Eval(int index) {
        const DiceNode& node = m_expr.nodes[static_cast<std::size_t>(index)];
        switch (node.kind) {
            case DiceNodeKind::Number:
                return Point(node.number);
            case DiceNodeKind::Dice:
                return TermDist(node.dice);
            case DiceNodeKind::Negate:
                return Negate(Eval(node.left));
            case DiceNodeKind::Add:
                return Convolve(Eval(node.left), Eval(node.right));
            case DiceNodeKind::Subtract:
                return Convolve(Eval(node.left), Negate(Eval(node.right)));
            case DiceNodeKind::Max:
            case DiceNodeKind::Min: {
                Dist d = Eval(node.args.front());
                for (std::size_t i = 1; i < node.args.size(); ++i)
                    d = Extreme(d, Eval(node.args[i]), node.kind == DiceNodeKind::Max);
                return d;
            }
            case DiceNodeKind::Abs:
                return Abs(Eval(node.args.front()));
            case DiceNodeKind::Multiply:
            case DiceNodeKind::Divide:
                break;
        }
        const Dist a = Eval(node.left);
        return Combine(a, Eval(node.right), node.kind);
    }

    // What a kept die showing `v` adds to its term.
    static long long Worth(const DiceTerm& term, long long v) {
        if (!term.success) return v;
        if (Meets(*term.success, v)) return 1;
        if (term.failure && Meets(*term.failure, v)) return -1;
        return 0;
    }

    static bool Explodes(const DiceTerm& term, long long v) {
        return term.explodeAt ? Meets(*term.explodeAt, v) : v == term.HighestFace();
    }

    // (value, extra rolls used) of one die drawn when `extra` were used
    // already: its rerolls, then its compounding, as the evaluator rolls.
    std::map<std::pair<long long, int>, double> DieOutcomes(const DiceTerm& term, int extra) {
        const int low = term.LowestFace(), high = term.HighestFace();
        const double face = 1.0 / term.sides;
        std::map<std::pair<long long, int>, double> drawn;
        double meeting = 0;  // the chance that one draw is rerolled
        for (int v = low; v <= high; ++v)
            if (term.reroll != RerollMode::None && Meets(term.rerollAt, v)) meeting += face;
        for (int v = low; v <= high; ++v) {
            const bool rerolled = term.reroll != RerollMode::None && Meets(term.rerollAt, v);
            Spend(1);
            if (term.reroll == RerollMode::None) {
                drawn[{v, extra}] += face;
            } else if (term.reroll == RerollMode::Once) {
                if (extra >= kMaxExtraRolls) {
                    drawn[{v, extra}] += face;
                    continue;
                }
                if (!rerolled) drawn[{v, extra}] += face;
                drawn[{v, extra + 1}] += meeting * face;
            } else {
                double run = 1;  // the chance that the first k draws were rerolled
                for (int k = 0; extra + k <= kMaxExtraRolls; ++k) {
                    Spend(1);
                    if (!rerolled || extra + k == kMaxExtraRolls)
                        drawn[{v, extra + k}] += run * face;
                    run *= meeting;
                    if (run == 0) break;
                }
            }
        }
        if (term.explode != ExplodeMode::Compound) return drawn;
        std::map<std::pair<long long, int>, double> done;
        // (total, extra) of the dice still rolling on.
        std::map<std::pair<long long, int>, double> rolling;
        for (const auto& [key, p] : drawn) {
            const auto [v, e] = key;
            if (Explodes(term, v) && e < kMaxExtraRolls)
                rolling[key] += p;
            else
                done[key] += p;
        }
        while (!rolling.empty()) {
            std::map<std::pair<long long, int>, double> next;
            for (const auto& [key, p] : rolling) {
                const auto [total, e] = key;
                for (int w = low; w <= high; ++w) {
                    Spend(1);
                    const long long t = total + w;
                    if (Explodes(term, w) && e + 1 < kMaxExtraRolls)
                        next[{t, e + 1}] += p * face;
                    else
                        done[{t, e + 1}] += p * face;
                }
            }
            rolling = std::move(next);
        }
        return done;
    }

    // The value of one die and the dice its explosions add: their values
    // when `valueOnly` (there are no explosions then), else what they add
    // to the term.
    Sparse ChainDist(const DiceTerm& term, bool valueOnly) {
        std::vector<Sparse> frontier(kMaxExtraRolls + 2);
        frontier[0][0] = 1.0;
        Sparse result;
        const bool chain =
            term.explode == ExplodeMode::Explode || term.explode == ExplodeMode::Penetrate;
        for (int e = 0; e <= kMaxExtraRolls; ++e) {
            if (frontier[static_cast<std::size_t>(e)].empty()) continue;
            const auto outcomes = DieOutcomes(term, e);
            for (const auto& [acc, p] : frontier[static_cast<std::size_t>(e)]) {
                for (const auto& [key, q] : outcomes) {
                    Spend(1);
                    const auto [t, e2] = key;
                    // frontier[0] holds the first die alone: the rest are extra
                    // dice, which count one less when penetrating.
                    const long long counted =
                        term.Clamp(t - (term.explode == ExplodeMode::Penetrate && e > 0 ? 1 : 0));
                    const long long add = valueOnly ? counted : Worth(term, counted);
                    if (chain && Explodes(term, t) && e2 < kMaxExtraRolls)
                        frontier[static_cast<std::size_t>(e2 + 1)][acc + add] += p * q;
                    else
                        result[acc + add] += p * q;
                }
            }
        }
        return result;
    }

    // Keeping `kept` dice of `n`, the highest or the lowest, each showing
    // a value of `die`.
    Dist KeepDist(const DiceTerm& term, const Sparse& die, int n, int kept, bool highest) {
        std::vector<std::pair<long long, double>> faces(die.begin(), die.end());
        if (highest) std::reverse(faces.begin(), faces.end());
        // dp[j]: the kept dice's worth when j dice are placed on the faces so far.
        std::vector<Sparse> dp(static_cast<std::size_t>(n) + 1);
        dp[0][0] = 1.0;
        for (const auto& [v, p] : faces) {
            std::vector<Sparse> next(static_cast<std::size_t>(n) + 1);
            const long long worth = Worth(term, v);
            for (int j = 0; j <= n; ++j) {
                for (const auto& [s, w] : dp[static_cast<std::size_t>(j)]) {
                    double weight = w;  // w * C(n - j, c) * p^c
                    for (int c = 0; j + c <= n; ++c) {
                        Spend(1);
                        const int keptHere = std::clamp(kept - j, 0, c);
                        next[static_cast<std::size_t>(j + c)][s + keptHere * worth] += weight;
                        weight *= static_cast<double>(n - j - c) / (c + 1) * p;
                        if (weight == 0) break;
                    }
                }
            }
            dp = std::move(next);
        }
        return Dense(dp[static_cast<std::size_t>(n)]);
    }

    // What the dice of the term add when their faces are `faces`, ascending.
    static long long PoolWorth(const DiceTerm& term, const std::vector<int>& faces) {
        std::vector<long long> values;
        values.reserve(faces.size());
        for (const int f : faces) values.push_back(term.Clamp(f));
        std::sort(values.begin(), values.end());
        const std::size_t size = values.size();
        const std::size_t n = std::min(static_cast<std::size_t>(term.keepCount), size);
        std::size_t from = 0, to = size;
        switch (term.keep) {
            case KeepMode::KeepHighest:
                from = size - n;
                break;
            case KeepMode::KeepLowest:
                to = n;
                break;
            case KeepMode::DropHighest:
                to = size - n;
                break;
            case KeepMode::DropLowest:
                from = n;
                break;
            case KeepMode::None:
                break;
        }
        long long worth = 0;
        for (std::size_t i = from; i < to; ++i) worth += Worth(term, values[i]);
        return worth;
    }

    // Unique dice, the pool's faces enumerated as a multiset: a die showing
    // a face already shown is rolled again (up to kMaxExtraRolls times, or
    // once), so its face is one of the others but for a run of repeats.
    Dist UniqueDist(const DiceTerm& term) {
        const int low = term.LowestFace(), high = term.HighestFace();
        const double sides = term.sides;
        std::map<std::vector<int>, double> pools{{{}, 1.0}};
        for (int i = 0; i < term.count; ++i) {
            std::map<std::vector<int>, double> next;
            for (const auto& [faces, p] : pools) {
                std::vector<int> shown(faces);
                shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
                const double k = static_cast<double>(shown.size());
                const double q = k / sides;    // one draw repeats a face
                double fresh = 0, repeat = 0;  // the chance of each fresh, each shown face
                if (term.unique == UniqueMode::Once) {
                    fresh = (1 + q) / sides;
                    repeat = q / sides;
                } else {
                    const double stuck = std::pow(q, kMaxExtraRolls + 1);
                    fresh = k < sides ? (1 - stuck) / (sides - k) : 0;
                    repeat = k > 0 ? stuck / k : 0;
                }
                for (int v = low; v <= high; ++v) {
                    Spend(static_cast<long long>(faces.size()) + 1);
                    const bool seen = std::binary_search(shown.begin(), shown.end(), v);
                    const double chance = seen ? repeat : fresh;
                    if (chance == 0) continue;
                    std::vector<int> grown(faces);
                    grown.insert(std::upper_bound(grown.begin(), grown.end(), v), v);
                    next[std::move(grown)] += p * chance;
                    // Many pools take more memory than is fair: the samples take over.
                    if (next.size() > kMaxPools) throw TooMuch{};
                }
            }
            pools = std::move(next);
        }
        Sparse out;
        for (const auto& [faces, p] : pools) {
            Spend(static_cast<long long>(faces.size()));
            out[PoolWorth(term, faces)] += p;
        }
        return Dense(out);
    }

    Dist TermDist(const DiceTerm& term) {
        const int n = term.count;
        if (term.unique != UniqueMode::None) {
            // Rerolls and explosions on top of uniqueness are for the samples.
            if (term.reroll != RerollMode::None || term.explode != ExplodeMode::None)
                throw TooMuch{};
            return UniqueDist(term);
        }
        if (term.keep != KeepMode::None) {
            // Explosions make the number of dice vary: that is for the samples.
            if (term.explode == ExplodeMode::Explode || term.explode == ExplodeMode::Penetrate)
                throw TooMuch{};
            const Sparse die = ChainDist(term, true);
            const int k = std::min(term.keepCount, n);
            switch (term.keep) {
                case KeepMode::KeepHighest:
                    return KeepDist(term, die, n, k, true);
                case KeepMode::KeepLowest:
                    return KeepDist(term, die, n, k, false);
                case KeepMode::DropLowest:
                    return KeepDist(term, die, n, n - k, true);
                case KeepMode::DropHighest:
                case KeepMode::None:
                    break;
            }
            return KeepDist(term, die, n, n - k, false);
        }
        const Dist one = Dense(ChainDist(term, false));
        Dist sum = one;
        for (int i = 1; i < n; ++i) sum = Convolve(sum, one);
        return sum;
    }

    const DiceExpr& m_expr;
    long long m_work = 0;
    long long m_budget;
};

DiceStats Summarise(const Sparse& counts, double total) {
    DiceStats stats;
    double mean = 0;
    for (const auto& [v, c] : counts) {
        const double p = c / total;
        stats.probabilities.emplace_back(v, p);
        mean += p * static_cast<double>(v);
    }
    double variance = 0;
    for (const auto& [v, p] : stats.probabilities)
        variance += p * (static_cast<double>(v) - mean) * (static_cast<double>(v) - mean);
    stats.mean = mean;
    stats.deviation = std::sqrt(variance);
    if (!counts.empty()) {
        stats.minimum = counts.begin()->first;
        stats.maximum = counts.rbegin()->first;
    }
    return stats;
}

// The chances of a critical and a fumble mark, into `stats`.
void MarkChances(const DiceExpr& expr, std::uint32_t seed, DiceStats& stats) {
    const std::vector<const DiceTerm*> terms = expr.Terms();
    bool written = false, simple = true;
    for (const DiceTerm* term : terms) {
        written = written || term->critical || term->fumble;
        simple = simple && term->keep == KeepMode::None && term->reroll == RerollMode::None &&
                 term->explode == ExplodeMode::None && term->unique == UniqueMode::None;
    }
    if (!written) return;
    bool anyFumble = false;
    for (const DiceTerm* term : terms) anyFumble = anyFumble || term->fumble;
    if (simple) {
        // No die marked: each die of each term misses the range.
        double noCritical = 1, noFumble = 1;
        for (const DiceTerm* term : terms) {
            int critical = 0, fumble = 0;
            for (int face = term->LowestFace(); face <= term->HighestFace(); ++face) {
                critical += term->IsCritical(face) ? 1 : 0;
                fumble += term->IsFumble(face) ? 1 : 0;
            }
            noCritical *= std::pow(1.0 - static_cast<double>(critical) / term->sides, term->count);
            noFumble *= std::pow(1.0 - static_cast<double>(fumble) / term->sides, term->count);
        }
        stats.critical = 1 - noCritical;
        if (anyFumble) stats.fumble = 1 - noFumble;
        return;
    }
    CrtRandom random;
    random.Seed(seed);
    int samples = 0, critical = 0, fumble = 0;
    long long draws = 0;
    std::string error;
    while (samples < kStatsSamples && draws < kStatsDrawBudget) {
        const std::optional<DiceResult> result = EvaluateDice(expr, random, error);
        if (!result) return;
        draws += std::max<long long>(result->draws, 1);
        ++samples;
        bool c = false, f = false;
        for (const TermResult& term : result->rolls.front().terms)
            for (const RolledDie& die : term.dice) {
                c = c || die.critical;
                f = f || die.fumble;
            }
        critical += c ? 1 : 0;
        fumble += f ? 1 : 0;
    }
    if (samples == 0) return;
    stats.marksExact = false;
    stats.marksSamples = samples;
    stats.critical = static_cast<double>(critical) / samples;
    if (anyFumble) stats.fumble = static_cast<double>(fumble) / samples;
}

std::optional<DiceStats> Distribution(const DiceExpr& expr, std::string& error, std::uint32_t seed);

}  // namespace

std::optional<DiceStats> ComputeDiceStats(const DiceExpr& expr, std::string& error,
                                          std::uint32_t seed) {
    std::optional<DiceStats> stats = Distribution(expr, error, seed);
    if (stats) MarkChances(expr, seed, *stats);
    return stats;
}

namespace {

std::optional<DiceStats> Distribution(const DiceExpr& expr, std::string& error,
                                      std::uint32_t seed) {
    if (expr.repeat > 0) {
        error = _("statistics are for one expression without a repetition (Kx)");
        return std::nullopt;
    }
    // What the samples would draw, from one roll of a generator of its own
    // (the samples' own rolls stay as they were).
    long long budget = kWorkBudget;
    {
        CrtRandom probe;
        probe.Seed(seed);
        std::string ignored;
        if (const std::optional<DiceResult> one = EvaluateDice(expr, probe, ignored))
            budget = std::max(
                budget, std::min(one->draws * kStatsSamples, kStatsDrawBudget) * kWorkPerDraw);
    }
    try {
        ExactStats exact(expr, budget);
        const Dist d = exact.Run();
        Sparse s;
        double total = 0;
        for (std::size_t i = 0; i < d.p.size(); ++i) {
            if (d.p[i] <= 0) continue;
            s[d.lo + static_cast<long long>(i)] = d.p[i];
            total += d.p[i];
        }
        DiceStats stats = Summarise(s, total);
        // The far ends of many dice are too unlikely for a double; they are
        // still the ends.
        stats.minimum = d.lo;
        stats.maximum = d.lo + static_cast<long long>(d.p.size()) - 1;
        return stats;
    } catch (const TooMuch&) {
    } catch (const Impossible& impossible) {
        error = Fill(_("%1: %2"), {FormatDice(expr), impossible.message});
        return std::nullopt;
    }
    CrtRandom random;
    random.Seed(seed);
    Sparse counts;
    int samples = kStatsSamples;
    // The first roll tells how many dice one takes: very many, fewer
    // samples, so that an answer still comes soon. The rest need only their
    // totals.
    const std::optional<DiceResult> first = EvaluateDice(expr, random, error);
    if (!first) return std::nullopt;
    counts[first->total] += 1;
    if (first->draws > 0)
        samples = static_cast<int>(std::clamp<long long>(kStatsDrawBudget / first->draws,
                                                         kStatsMinSamples, kStatsSamples));
    for (int i = 1; i < samples; ++i) {
        const std::optional<long long> total = EvaluateDiceTotal(expr, random, error);
        if (!total) return std::nullopt;
        counts[*total] += 1;
    }
    DiceStats stats = Summarise(counts, samples);
    stats.exact = false;
    stats.samples = samples;
    return stats;
}

}  // namespace
