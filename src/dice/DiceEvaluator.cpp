// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceEvaluator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <ostream>

#include "text/Translate.h"

namespace {

// The 128-bit product the modulo below takes its high half from (a compiler
// extension on every target we build for).
__extension__ using Wide = unsigned __int128;

// x % d for a d fixed beforehand, by two multiplications in place of a
// division (Lemire, Kaser and Kurz, "Faster remainder by direct computation",
// 2019): exact for every 32-bit x and d.
class FastModulo {
  public:
    // The multiplier is 2^64 / d rounded up. For d = 1 the sum wraps round to 0, which still gives
    // the right remainder, 0. d must not be 0, as the constructor divides by it.
    explicit FastModulo(std::uint32_t d) : m_d(d), m_m(~std::uint64_t{0} / d + 1) {}
    std::uint32_t operator()(std::uint32_t x) const {
        // This product is meant to wrap: what falls off the top is the whole quotient, and the 64
        // bits left are the remainder as a fraction of d. Multiplying by d and taking the high
        // half turns it back into a whole number. With d = 6 and x = 7 the fraction is just over
        // 1/6, and six times that gives 1.
        const std::uint64_t low = m_m * x;
        return static_cast<std::uint32_t>((static_cast<Wide>(low) * m_d) >> 64);
    }

  private:
    std::uint64_t m_d;
    std::uint64_t m_m;
};

// Thrown inside the evaluator only; EvaluateDice turns it into its error.
struct Stop {
    // Already translated, but without the expression; the callers that catch it put the expression
    // in front.
    std::string message;
};

// Random is IRandomSource, or CrtRandom itself, whose draws the compiler can
// then make in place.
template <class Random>
class Evaluator {
  public:
    Evaluator(const DiceExpr& expr, Random& random) : m_expr(expr), m_random(random) {}

    // `keep`: false for the value and the line alone, no die kept.
    RollOutcome RollOnce(bool keep = true) {
        RollOutcome outcome;
        m_keep = keep;
        // A non-null pointer is what makes Eval roll whole dice. Without `keep` it points to a
        // list that nothing is ever added to. With `keep` it points into the outcome being
        // returned, so it is stale after the return and each entry point sets it anew before
        // calling Eval.
        m_terms = keep ? &outcome.terms : &m_dropped;
        outcome.value = Eval(m_expr.root, &outcome.breakdown);
        outcome.breakdown += " = " + std::to_string(outcome.value);
        return outcome;
    }

    // One roll, its breakdown and " = value" appended to `text`, nothing kept.
    long long RollInto(std::string& text) {
        m_keep = false;
        m_terms = &m_dropped;
        const long long value = Eval(m_expr.root, &text);
        // 24 characters hold any long long: 19 digits and a sign at most.
        char digits[24];
        text += " = ";
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text.append(digits, static_cast<std::size_t>(end - digits));
        return value;
    }

    // The same draws, only the value kept.
    long long ValueOnce() {
        // The null pointer sends each dice term to TermValue. m_keep stays as an earlier call left
        // it, which is why RollDieOf tests the pointer as well as the flag.
        m_terms = nullptr;
        return Eval(m_expr.root, nullptr);
    }

    long long Draws() const { return m_draws; }
    // A die not kept stopped at kMaxExtraRolls.
    bool DroppedCapped() const { return m_droppedCapped; }

  private:
    // A fair face 0..sides-1; each generator call counts as a draw.
    int Face(int sides) {
        // Tested before the die is counted, so exactly kMaxDrawsPerExpression dice may be drawn
        // and the next one throws. m_dice is not reset between rolls: all repeats made with one
        // evaluator share the bound.
        if (m_dice >= kMaxDrawsPerExpression) TooManyDraws();
        ++m_dice;
        const int limit = FairDrawLimit(sides);
        for (;;) {
            ++m_draws;
            const int value = m_random.Next();
            // A draw at or above the limit is thrown away and made again. Such a draw adds to
            // m_draws but not to m_dice, so the two counts can differ.
            if (value < limit) return value % sides;
        }
    }

    // Face counts from 0: an ordinary die is moved up to 1..sides, a Fudge die down by one, so
    // that three sides give -1, 0 and 1.
    int Draw(const DiceTerm& term) { return Face(term.sides) + (term.fudge ? -1 : 1); }

    // Without a condition of its own a term explodes on its highest face. Callers pass the face as
    // rolled, before any penetration penalty or clamping, so neither can start or stop a chain.
    bool Explodes(const DiceTerm& term, int value) const {
        return term.explodeAt ? Meets(*term.explodeAt, value) : value == term.HighestFace();
    }

    // The index is shifted by one so that a Fudge die's -1 lands in slot 0. RollTerm must have
    // sized m_shown for this term first.
    bool ShownBefore(int face) const { return m_shown[static_cast<std::size_t>(face + 1)] != 0; }

    // One die, `extra` counting the extra rolls of the die it started from;
    // `face` is what it showed once rerolled.
    RolledDie RollDieOf(const DiceTerm& term, int& extra, bool isExtra, int& face) {
        // Rerolls come first, then the unique check, then compounding, all spending the same
        // `extra` allowance. The face settled by the first two is the one that decides critical,
        // fumble and explosion.
        RolledDie die;
        int value = Draw(term);
        if (m_terms && m_keep) die.rolls.push_back(value);
        // Rolls again while the condition holds, at most once in Once mode. When the allowance is
        // used up the die keeps the face it shows, even though that still meets the condition, and
        // is marked as capped.
        const auto again = [&](RerollMode mode, auto&& meets) {
            while (meets(value)) {
                if (extra >= kMaxExtraRolls) {
                    die.capped = true;
                    break;
                }
                value = Draw(term);
                if (m_terms && m_keep) die.rolls.push_back(value);
                die.rerolled = true;
                ++extra;
                if (mode == RerollMode::Once) break;
            }
        };
        if (term.reroll != RerollMode::None)
            again(term.reroll, [&](int v) { return Meets(term.rerollAt, v); });
        // Unique: a face an earlier die of the term shows is rolled again.
        if (term.unique != UniqueMode::None && !isExtra) {
            // The face this ends on is not tested against the term's reroll condition again, since
            // that step is already over.
            again(term.unique == UniqueMode::Once ? RerollMode::Once : RerollMode::Always,
                  [&](int v) { return ShownBefore(v); });
            // Marked only after the rerolls, so the faces passed over stay free for later dice.
            // Extra dice of an explosion neither consult the marks nor set them.
            m_shown[static_cast<std::size_t>(value + 1)] = 1;
        }
        face = value;
        die.value = value;
        // Judged on the first settled face: what compounding adds below does not change either
        // mark.
        die.critical = term.IsCritical(value);
        die.fumble = term.IsFumble(value);
        if (term.explode == ExplodeMode::Compound) {
            // Compounding adds each further roll to this one die and tests only the latest roll. A
            // d6 showing 6, 6, 3 becomes a single die worth 15, with all three rolls in its list
            // when rolls are kept.
            int last = value;
            while (Explodes(term, last)) {
                if (extra >= kMaxExtraRolls) {
                    die.capped = true;
                    break;
                }
                last = Draw(term);
                if (m_terms && m_keep) die.rolls.push_back(last);
                die.value += last;
                die.exploded = true;
                ++extra;
            }
        }
        return die;
    }

    // Rolls one die of the term and, for Explode and Penetrate, the chain of separate dice it sets
    // off, each appended in order. Compounding stays inside RollDieOf, so such a term adds exactly
    // one die here.
    void RollDiceOf(const DiceTerm& term, std::vector<RolledDie>& dice) {
        // Shared by the whole chain: rerolls and explosions of every die in it count together
        // towards kMaxExtraRolls. The next die of the term starts again from 0.
        int extra = 0;
        bool isExtra = false;
        const bool chain =
            term.explode == ExplodeMode::Explode || term.explode == ExplodeMode::Penetrate;
        const bool penetrate = term.explode == ExplodeMode::Penetrate;
        for (;;) {
            int face = 0;
            RolledDie die = RollDieOf(term, extra, isExtra, face);
            die.extra = isExtra;
            // A penetrating die's extra rolls count one less; whether they
            // roll on is still the face's to say.
            if (penetrate && isExtra) --die.value;
            // Clamped after the penetration penalty, and for a compounded die after its sum, so
            // the term's limits apply to what the die finally counts for. The two flags record
            // which way the value moved.
            const int counted = static_cast<int>(term.Clamp(die.value));
            die.raised = counted > die.value;
            die.lowered = counted < die.value;
            die.value = counted;
            // Asks about the face as rolled, not the counted value. A penetrating d6 chain of 6,
            // 6, 2 counts 6, 5 and 1: the second die rolls on although it counts only 5.
            const bool again = chain && Explodes(term, face);
            // The allowance may also have run out in a reroll, in which case RollDieOf has already
            // set the flag. Either way a capped die ends its chain.
            if (again && extra >= kMaxExtraRolls) die.capped = true;
            const bool more = again && !die.capped;
            die.exploded = die.exploded || more;
            die.penetrated = more && penetrate;
            dice.push_back(std::move(die));
            if (!more) return;
            ++extra;
            isExtra = true;
        }
    }

    void KeepOrDrop(const DiceTerm& term, std::vector<RolledDie>& dice) {
        if (term.keep == KeepMode::None) return;
        // By value, and among equal values in the order rolled.
        std::vector<std::size_t>& order = m_order;
        // Indices are sorted instead of the dice, so `dice` stays in the order rolled. The list
        // also holds the extra dice of explosions, so it can be longer than the term's count, and
        // each of them is kept or dropped on its own.
        order.resize(dice.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // The index settles ties, which makes the outcome definite although std::sort is not
            // stable. Of two equal low dice, dropping one lowest drops the one rolled first.
            return dice[a].value != dice[b].value ? dice[a].value < dice[b].value : a < b;
        });
        const std::size_t n = static_cast<std::size_t>(term.keepCount);
        const std::size_t size = dice.size();
        // The dice to drop: a run at the low or the high end of the order.
        std::size_t from = 0, to = 0;
        switch (term.keep) {
            case KeepMode::KeepHighest:
                // For 4 dice keeping the highest 3, the run is [0, 1): the single lowest die goes.
                // Keeping as many dice as there are, or more, leaves the run empty.
                to = size > n ? size - n : 0;
                break;
            case KeepMode::KeepLowest:
                from = std::min(n, size);
                to = size;
                break;
            case KeepMode::DropHighest:
                // Dropping as many dice as there are, or more, starts the run at 0 and drops them
                // all, which leaves the term worth 0.
                from = size > n ? size - n : 0;
                to = size;
                break;
            case KeepMode::DropLowest:
                to = std::min(n, size);
                break;
            case KeepMode::None:
                break;
        }
        // Dropped dice are only flagged, not removed, so the breakdown can still show them.
        for (std::size_t i = from; i < to; ++i) dice[order[i]].kept = false;
    }

    // What a kept die showing `value` adds to its term.
    static long long Worth(const DiceTerm& term, int value) {
        if (!term.success) return value;
        // Success is tested first, so a value that meets both conditions counts 1. A failure
        // condition has no effect on a term without a success condition.
        if (Meets(*term.success, value)) return 1;
        return term.failure && Meets(*term.failure, value) ? -1 : 0;
    }

    // A term's worth alone. Dice that neither reroll nor explode are drawn
    // straight into a list of values, as the full roll would draw them.
    long long TermValue(const DiceTerm& term) {
        if (term.reroll != RerollMode::None || term.explode != ExplodeMode::None ||
            term.unique != UniqueMode::None) {
            // The list keeps its capacity between calls. Sharing it is sound because a term is a
            // leaf of the expression: RollTerm evaluates no other node, so no nested call can
            // overwrite it.
            thread_local std::vector<RolledDie> dice;
            return RollTerm(term, dice);
        }
        // Refuses the term before any of its dice is drawn, where Face would stop partway. The
        // bound is the same: reaching it exactly is allowed, going past it is not.
        if (m_dice + term.count > kMaxDrawsPerExpression) TooManyDraws();
        // A few dice (the usual case) on the stack, many in a kept buffer.
        constexpr int kOnStack = 64;
        int local[kOnStack];
        thread_local std::vector<int> many;
        int* values = local;
        if (term.count > kOnStack) {
            many.resize(static_cast<std::size_t>(term.count));
            values = many.data();
        }
        const int offset = term.fudge ? -1 : 1;
        // Face's draws, the bound checked once for the term and the limit and
        // the division by the sides worked out once.
        m_dice += term.count;
        const int limit = FairDrawLimit(term.sides);
        // Gives the same faces as Face's value % sides. The accepted draws, their order and the
        // counting match too, so with the same random numbers this path and the full roll reach
        // the same value.
        const FastModulo modulo(static_cast<std::uint32_t>(term.sides));
        const auto face = [&] {
            for (;;) {
                ++m_draws;
                const int value = m_random.Next();
                if (value < limit)
                    return static_cast<int>(modulo(static_cast<std::uint32_t>(value)));
            }
        };
        // A plain sum needs no list at all. Every other case stores the values first, because
        // clamping has to come before choosing which dice to keep, as in the full roll.
        if (!term.minimum && !term.maximum && term.keep == KeepMode::None && !term.success) {
            long long value = 0;
            for (int i = 0; i < term.count; ++i) value += face() + offset;
            return value;
        }
        for (int i = 0; i < term.count; ++i) values[i] = face() + offset;
        if (term.minimum || term.maximum)
            for (int i = 0; i < term.count; ++i)
                values[i] = static_cast<int>(term.Clamp(values[i]));
        int from = 0, to = term.count;
        // This reorders the values, which is harmless here: only their sum or their count of
        // successes is used.
        if (term.keep != KeepMode::None) KeptRange(term, values, from, to);
        long long value = 0;
        if (!term.success) {
            for (int i = from; i < to; ++i) value += values[i];
        } else {
            for (int i = from; i < to; ++i) value += Worth(term, values[i]);
        }
        return value;
    }

    // Dice that every one count as they show, kept, in the order rolled.
    static bool PlainTerm(const DiceTerm& term) {
        return term.reroll == RerollMode::None && term.explode == ExplodeMode::None &&
               term.unique == UniqueMode::None && term.keep == KeepMode::None &&
               term.sort == SortMode::None && !term.minimum && !term.maximum && !term.success;
    }

    // Such a term drawn straight into its text, as FormatTermDice writes its
    // dice (only the critical and fumble marks can show); its worth.
    long long PlainTermText(const DiceTerm& term, std::string& text) {
        // Checked for the whole term before anything is written or drawn, as in TermValue.
        if (m_dice + term.count > kMaxDrawsPerExpression) TooManyDraws();
        m_dice += term.count;
        const int limit = FairDrawLimit(term.sides);
        const FastModulo modulo(static_cast<std::uint32_t>(term.sides));
        const int offset = term.fudge ? -1 : 1;
        long long value = 0;
        // Each die written into a block on the stack, the block appended
        // when full: no capacity check per character.
        char block[512];
        std::size_t used = 0;
        text += '[';
        for (int i = 0; i < term.count; ++i) {
            int face = 0;
            for (;;) {
                ++m_draws;
                const int drawn = m_random.Next();
                if (drawn < limit) {
                    face = static_cast<int>(modulo(static_cast<std::uint32_t>(drawn))) + offset;
                    break;
                }
            }
            // 32 bytes are held back for one die, more than it can need: a separator of 2, an int
            // of at most 11 characters and 2 marks.
            if (used > sizeof block - 32) {
                text.append(block, used);
                used = 0;
            }
            if (i > 0) {
                block[used++] = ',';
                block[used++] = ' ';
            }
            if (face >= 0 && face <= 9)
                block[used++] = static_cast<char>('0' + face);
            else
                used = static_cast<std::size_t>(
                    std::to_chars(block + used, block + sizeof block, face).ptr - block);
            // The same order of marks as in AppendDie. The two must change together, or a line's
            // text would depend on which path wrote it.
            if (term.IsCritical(face)) block[used++] = 'C';
            if (term.IsFumble(face)) block[used++] = 'F';
            value += face;
        }
        text.append(block, used);
        text += ']';
        return value;
    }

    // Moves the `k` lowest (or highest) of the values to the front.
    static void SelectToFront(int* values, int count, int k, bool lowest) {
        // A partial selection sort: after step i the first i + 1 places are final. It costs about
        // k times count comparisons, so KeptRange uses it only for a small k.
        for (int i = 0; i < k; ++i) {
            int best = i;
            for (int j = i + 1; j < count; ++j)
                if (lowest ? values[j] < values[best] : values[j] > values[best]) best = j;
            std::swap(values[i], values[best]);
        }
    }

    // Arranges the values so that the kept ones are [from, to): the few
    // dropped or the few kept picked out, many sorted.
    static void KeptRange(const DiceTerm& term, int* values, int& from, int& to) {
        const int count = term.count;
        // The count may ask for more dice than there are. Limiting it keeps both `dropped` and the
        // range within the values.
        const int n = std::min(term.keepCount, count);
        const bool keeping =
            term.keep == KeepMode::KeepHighest || term.keep == KeepMode::KeepLowest;
        const int dropped = keeping ? count - n : n;
        const bool dropLow =
            term.keep == KeepMode::KeepHighest || term.keep == KeepMode::DropLowest;
        constexpr int kPicked = 8;
        // Keeping the highest 3 of 10 drops 7, so the 7 lowest go to the front and the range is
        // [7, 10).
        if (dropped <= kPicked) {
            SelectToFront(values, count, dropped, dropLow);
            from = dropped;
            to = count;
        } else if (count - dropped <= kPicked) {
            SelectToFront(values, count, count - dropped, !dropLow);
            from = 0;
            to = count - dropped;
        } else {
            // Dropping the lowest 10 of 20 has more than kPicked on both sides, so all are sorted
            // upwards and the range is [10, 20).
            std::sort(values, values + count);
            from = dropLow ? dropped : 0;
            to = dropLow ? count : count - dropped;
        }
    }

    [[noreturn]] static void TooManyDraws() {
        throw Stop{Fill(_("more than %1 dice in one expression"),
                        {std::to_string(kMaxDrawsPerExpression)})};
    }

    // The term's dice into `dice` (emptied first), and their worth.
    long long RollTerm(const DiceTerm& term, std::vector<RolledDie>& dice) {
        dice.clear();
        // Faces from -1 (Fudge) to the sides, one flag each.
        if (term.unique != UniqueMode::None)
            m_shown.assign(static_cast<std::size_t>(term.sides) + 2, 0);
        dice.reserve(static_cast<std::size_t>(term.count));
        for (int i = 0; i < term.count; ++i) RollDiceOf(term, dice);
        KeepOrDrop(term, dice);
        long long value = 0;
        for (RolledDie& die : dice) {
            // A dropped die loses its critical and fumble marks, and its success mark is not set,
            // so it cannot show as one in the breakdown. Its capped mark stays.
            if (!die.kept) die.critical = die.fumble = false;
            if (!die.kept) continue;
            if (term.success) die.success = static_cast<int>(Worth(term, die.value));
            value += Worth(term, die.value);
        }
        return value;
    }

    static void Overflow() { throw Stop{_("a value too large to count")}; }

    static long long FloorDivide(long long a, long long b) {
        if (b == 0) throw Stop{_("a division by zero")};
        // Handled apart because the lowest long long divided by -1 does not fit and would be
        // undefined behaviour. Subtracting from 0 with a check finds that one case.
        if (b == -1) {
            long long negated = 0;
            if (__builtin_sub_overflow(0LL, a, &negated)) Overflow();
            return negated;
        }
        long long q = a / b;
        // C++ division rounds towards zero; this moves an inexact negative quotient down by one.
        // -7 / 2 gives -3 with remainder -1, the signs differ, and the result is -4.
        if (a % b != 0 && ((a < 0) != (b < 0))) --q;
        return q;
    }

    // max(...), min(...) or abs(...): each argument rolled in turn.
    long long Function(const DiceNode& node, std::string* text) {
        // Every argument is evaluated, even one that cannot change the result, so the number of
        // dice drawn does not depend on which argument wins.
        if (text)
            *text += node.kind == DiceNodeKind::Max   ? "max("
                     : node.kind == DiceNodeKind::Min ? "min("
                                                      : "abs(";
        long long r = 0;
        for (std::size_t i = 0; i < node.args.size(); ++i) {
            if (i > 0 && text) *text += ", ";
            const long long v = Eval(node.args[i], text);
            // The first argument replaces the starting 0 instead of being compared with it;
            // otherwise max(-3, -5) would give 0.
            if (i == 0)
                r = v;
            else
                r = node.kind == DiceNodeKind::Max ? std::max(r, v) : std::min(r, v);
        }
        if (text) *text += ')';
        if (node.kind == DiceNodeKind::Abs && r < 0) {
            // Only the lowest long long has no positive counterpart; it stops the roll instead of
            // wrapping.
            if (__builtin_sub_overflow(0LL, r, &r)) Overflow();
        }
        return r;
    }

    // The node's value; its part of the breakdown into `text` unless null.
    long long Eval(int index, std::string* text) {
        // Children are evaluated left to right, and text is appended as they go, so the draws and
        // the breakdown follow the order in which the expression is written.
        const DiceNode& node = m_expr.nodes[static_cast<std::size_t>(index)];
        const auto child = [&](int i, bool wrap) {
            if (wrap && text) *text += '(';
            const long long v = Eval(i, text);
            if (wrap && text) *text += ')';
            return v;
        };
        const auto precedence = [&](int i) {
            return DicePrecedence(m_expr.nodes[static_cast<std::size_t>(i)]);
        };
        long long r = 0;
        switch (node.kind) {
            case DiceNodeKind::Number:
                if (text) {
                    *text += std::to_string(node.number);
                    if (!node.label.empty()) *text += "[" + node.label + "]";
                }
                return node.number;
            case DiceNodeKind::Dice: {
                if (!m_terms) return TermValue(node.dice);
                // The shortcut is only for text without kept dice. It also skips the cap
                // bookkeeping below, which is right because a plain term never makes an extra
                // roll.
                if (!m_keep && text && PlainTerm(node.dice)) {
                    const long long v = PlainTermText(node.dice, *text);
                    if (!node.label.empty()) *text += "[" + node.label + "]";
                    return v;
                }
                // Not kept: the dice go into one reused list.
                TermResult local;
                // The reused term gets no canonical text, since nothing reads it. RollTerm empties
                // its dice, and its value and label are overwritten each time.
                TermResult& term = m_keep ? local : m_droppedTerm;
                if (m_keep) term.term = FormatDiceTerm(node.dice);
                term.value = RollTerm(node.dice, term.dice);
                if (node.dice.sort != SortMode::None) {
                    const bool down = node.dice.sort == SortMode::Descending;
                    // Sorting comes after the dice are kept or dropped and added up, so it changes
                    // only the order shown. Being stable, it leaves equal dice in the order
                    // rolled.
                    std::stable_sort(term.dice.begin(), term.dice.end(),
                                     [down](const RolledDie& a, const RolledDie& b) {
                                         return down ? a.value > b.value : a.value < b.value;
                                     });
                }
                term.label = node.label;
                if (text) {
                    AppendTermDice(*text, term);
                    if (!term.label.empty()) *text += "[" + term.label + "]";
                }
                // Read before the term is moved into the list below.
                const long long v = term.value;
                if (m_keep) {
                    m_terms->push_back(std::move(term));
                } else {
                    // These dice are overwritten by the next term, so whether one was capped is
                    // noted now for DiceResult::Capped. Dropped dice count here too.
                    for (const RolledDie& die : term.dice)
                        m_droppedCapped = m_droppedCapped || die.capped;
                }
                return v;
            }
            case DiceNodeKind::Negate: {
                if (text) *text += '-';
                // Only a child that binds more loosely than the minus sign gets parentheses, so
                // that the breakdown still reads as the value it stands for.
                const long long v = child(node.left, precedence(node.left) < 3);
                if (__builtin_sub_overflow(0LL, v, &r)) Overflow();
                return r;
            }
            case DiceNodeKind::Max:
            case DiceNodeKind::Min:
            case DiceNodeKind::Abs:
                return Function(node, text);
            case DiceNodeKind::Add:
            case DiceNodeKind::Subtract:
            case DiceNodeKind::Multiply:
            case DiceNodeKind::Divide:
                break;
        }
        const int p = precedence(index);
        const long long a = child(node.left, precedence(node.left) < p);
        const char* op = node.kind == DiceNodeKind::Add        ? " + "
                         : node.kind == DiceNodeKind::Subtract ? " - "
                         : node.kind == DiceNodeKind::Multiply ? " * "
                                                               : " / ";
        if (text) *text += op;
        // Equal precedence is wrapped on the right but not on the left, because the operators
        // group from the left: 10 - (4 - 3) is 9, and without the parentheses it would read as 3.
        const long long b = child(node.right, precedence(node.right) <= p);
        bool overflow = false;
        switch (node.kind) {
            case DiceNodeKind::Add:
                overflow = __builtin_add_overflow(a, b, &r);
                break;
            case DiceNodeKind::Subtract:
                overflow = __builtin_sub_overflow(a, b, &r);
                break;
            case DiceNodeKind::Multiply:
                overflow = __builtin_mul_overflow(a, b, &r);
                break;
            default:
                // Only Divide gets here. FloorDivide makes its own checks and throws by itself.
                return FloorDivide(a, b);
        }
        if (overflow) Overflow();
        return r;
    }

    const DiceExpr& m_expr;
    Random& m_random;
    std::vector<TermResult>* m_terms = nullptr;  // null: the value alone
    bool m_keep = true;                          // the dice and their rolls kept
    std::vector<TermResult> m_dropped;
    TermResult m_droppedTerm;
    bool m_droppedCapped = false;
    std::vector<std::size_t> m_order;
    std::vector<char> m_shown;  // the faces the term's dice show so far, for unique dice
    long long m_draws = 0;      // generator calls
    long long m_dice = 0;       // dice drawn, the bound's count
};

}  // namespace

bool DiceResult::Capped() const {
    // Set when the dice were not kept. Otherwise the marks are looked up in the dice, dropped ones
    // included.
    if (cappedDice) return true;
    for (const RollOutcome& roll : rolls)
        for (const TermResult& term : roll.terms)
            for (const RolledDie& die : term.dice)
                if (die.capped) return true;
    return false;
}

namespace {

// Rolls the expression Times() times with one evaluator and fills in the result. On any failure it
// sets `error` and returns nothing, so a partial result is never handed back.
template <class Random>
std::optional<DiceResult> Evaluate(const DiceExpr& expr, Random& random, std::string& error,
                                   bool keep, bool lines = false, std::ostream* stream = nullptr) {
    if (expr.root < 0 || static_cast<std::size_t>(expr.root) >= expr.nodes.size()) {
        error = _("an empty expression");
        return std::nullopt;
    }
    DiceResult result;
    result.expression = FormatDice(expr);
    result.comment = expr.comment;
    result.label = expr.Label();
    result.repeat = expr.repeat;
    Evaluator<Random> evaluator(expr, random);
    // Lines are written only for an expression with a repeat, and only when no dice are kept.
    // Otherwise each roll goes into `rolls`; in lines mode `rolls` stays empty.
    lines = lines && !keep && expr.repeat > 0;
    // The widest roll number plus an indent of two. With 12 rolls the width is 4, so 3 gets three
    // spaces before it and 12 gets two.
    const std::size_t width = std::to_string(expr.Times()).size() + 2;
    try {
        for (int i = 0; i < expr.Times(); ++i) {
            long long value = 0;
            if (lines) {
                char digits[16];
                const char* end = std::to_chars(digits, digits + sizeof digits, i + 1).ptr;
                const auto size = static_cast<std::size_t>(end - digits);
                if (size < width) result.lines.append(width - size, ' ');
                result.lines.append(digits, size);
                result.lines += "  ";
                value = evaluator.RollInto(result.lines);
                result.lines += '\n';
                // With a stream the text goes out in pieces of at least 64 KiB, which keeps memory
                // bounded over many repeats. If a later roll fails, the pieces already written
                // stay in the stream although the function returns nothing.
                if (stream && result.lines.size() >= 64 * 1024) {
                    stream->write(result.lines.data(),
                                  static_cast<std::streamsize>(result.lines.size()));
                    result.lines.clear();
                }
            } else {
                result.rolls.push_back(evaluator.RollOnce(keep));
                value = result.rolls.back().value;
            }
            long long total = 0;
            // Each roll may fit while their sum does not, so the running total has its own check.
            if (__builtin_add_overflow(result.total, value, &total))
                throw Stop{_("a value too large to count")};
            result.total = total;
        }
    } catch (const Stop& stop) {
        error = Fill(_("%1: %2"), {result.expression, stop.message});
        return std::nullopt;
    }
    // Writes what is left since the last full piece. Once streamed, `lines` comes back empty;
    // without a stream it holds the whole text.
    if (stream && lines) {
        stream->write(result.lines.data(), static_cast<std::streamsize>(result.lines.size()));
        result.lines.clear();
    }
    result.draws = evaluator.Draws();
    result.cappedDice = evaluator.DroppedCapped();
    return result;
}

}  // namespace

std::optional<DiceResult> EvaluateDice(const DiceExpr& expr, IRandomSource& random,
                                       std::string& error) {
    return Evaluate(expr, random, error, true);
}

// Keeps no dice: the rolls carry their value and breakdown but no terms, and a capped die shows
// only in `cappedDice`.
std::optional<DiceResult> EvaluateDiceText(const DiceExpr& expr, CrtRandom& random,
                                           std::string& error, bool lines, std::ostream* stream) {
    return Evaluate(expr, random, error, false, lines, stream);
}

// True is a promise that neither the dice bound, an overflow nor a division by zero can stop the
// roll. False only means that this cheap test cannot tell, so callers must still be ready for an
// error.
bool DiceCannotFail(const DiceExpr& expr) {
    if (expr.root < 0 || static_cast<std::size_t>(expr.root) >= expr.nodes.size()) return false;
    // Counted in doubles: exact far past the bounds checked.
    double dice = 0, magnitude = 0;
    for (const DiceNode& node : expr.nodes) {
        switch (node.kind) {
            case DiceNodeKind::Number:
                magnitude += std::abs(static_cast<double>(node.number));
                break;
            case DiceNodeKind::Dice: {
                const DiceTerm& term = node.dice;
                // Rerolls, explosions and unique dice can draw more than `count` dice, so the
                // number of draws is not known beforehand.
                if (term.reroll != RerollMode::None || term.explode != ExplodeMode::None ||
                    term.unique != UniqueMode::None || term.count < 0)
                    return false;
                double face = std::max(term.sides, 1);
                if (term.minimum) face = std::max(face, std::abs(double(*term.minimum)));
                if (term.maximum) face = std::max(face, std::abs(double(*term.maximum)));
                dice += term.count;
                // Adds the largest size the term can reach, with one to spare per die. For 3d6 + 4
                // the sum is 3 * 7 + 4 = 25.
                magnitude += double(term.count) * (face + 1);
                break;
            }
            case DiceNodeKind::Add:
            case DiceNodeKind::Subtract:
            case DiceNodeKind::Negate:
            case DiceNodeKind::Max:
            case DiceNodeKind::Min:
            case DiceNodeKind::Abs:
                // None of these can give a result larger in size than its operands' sizes added
                // together, so the sum over all nodes also bounds every value in between.
                break;
            default:
                // A product can outgrow the sum of its operands, and a division can meet a zero.
                return false;
        }
    }
    const double times = expr.Times();
    // Repeats share the dice bound and add to one total, so both figures are multiplied by them.
    // 2^52 lies far below the limit of a long long, and doubles are still exact there.
    return dice * times <= double(kMaxDrawsPerExpression) && magnitude * times < 0x1p52;
}

namespace {

// The cheapest way to a total: no text, no kept dice, and the expression is formatted only if an
// error has to name it. Capped dice are not reported on this path.
template <class Random>
std::optional<long long> TotalOf(const DiceExpr& expr, Random& random, std::string& error) {
    if (expr.root < 0 || static_cast<std::size_t>(expr.root) >= expr.nodes.size()) {
        error = _("an empty expression");
        return std::nullopt;
    }
    Evaluator<Random> evaluator(expr, random);
    long long total = 0;
    try {
        for (int i = 0; i < expr.Times(); ++i) {
            if (__builtin_add_overflow(total, evaluator.ValueOnce(), &total))
                throw Stop{_("a value too large to count")};
        }
    } catch (const Stop& stop) {
        error = Fill(_("%1: %2"), {FormatDice(expr), stop.message});
        return std::nullopt;
    }
    return total;
}

}  // namespace

std::optional<long long> EvaluateDiceTotal(const DiceExpr& expr, IRandomSource& random,
                                           std::string& error) {
    return TotalOf(expr, random, error);
}

std::optional<long long> EvaluateDiceTotal(const DiceExpr& expr, CrtRandom& random,
                                           std::string& error) {
    return TotalOf(expr, random, error);
}

// `error` holds either the parser's message about the text or the evaluator's about the roll. No
// random number is drawn unless the text parses.
std::optional<DiceResult> RollDiceText(std::string_view text, IRandomSource& random,
                                       std::string& error) {
    DiceParseError parseError;
    const std::optional<DiceExpr> expr = ParseDice(text, parseError);
    if (!expr) {
        error = DiceErrorLine(text, parseError);
        return std::nullopt;
    }
    return EvaluateDice(*expr, random, error);
}

namespace {

// The value comes first, then the marks in a fixed order: a dropped 6 that exploded reads "6!d".
// 16 characters are enough for any int.
void AppendDie(std::string& out, const RolledDie& die) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, die.value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
    if (die.rerolled) out += 'r';
    // `penetrated` matters only for a die that exploded, so it just changes the mark from "!" to
    // "!p".
    if (die.exploded) out += die.penetrated ? "!p" : "!";
    if (die.capped) out += '~';
    if (die.raised) out += '^';
    if (die.lowered) out += 'v';
    if (die.critical) out += 'C';
    if (die.fumble) out += 'F';
    if (die.success > 0) out += 's';
    if (die.success < 0) out += 'f';
    if (!die.kept) out += 'd';
}

}  // namespace

std::string FormatDie(const RolledDie& die) {
    std::string out;
    AppendDie(out, die);
    return out;
}

// Appends instead of returning a string, so Eval can build a long breakdown without a temporary
// for each term.
void AppendTermDice(std::string& out, const TermResult& term) {
    out += '[';
    for (std::size_t i = 0; i < term.dice.size(); ++i) {
        if (i > 0) out += ", ";
        AppendDie(out, term.dice[i]);
    }
    out += ']';
}

std::string FormatTermDice(const TermResult& term) {
    std::string out;
    AppendTermDice(out, term);
    return out;
}

std::string FormatRollResult(const DiceResult& result) {
    std::string_view expression = result.expression;
    const std::string tail = result.comment.empty() ? "" : " # " + result.comment;
    // The canonical expression may already end in the comment. It is cut off here and added after
    // the results, so "2d6 # fire" becomes "2d6: [3, 4] = 7 # fire" and the comment is not shown
    // twice.
    if (!tail.empty() && expression.ends_with(tail)) expression.remove_suffix(tail.size());
    std::string out = std::string(expression) + ": ";
    for (std::size_t i = 0; i < result.rolls.size(); ++i) {
        if (i > 0) out += "; ";
        out += result.rolls[i].breakdown;
    }
    // Tests for a repeat, not for several rolls, so an expression repeated once shows its total
    // too.
    if (result.repeat > 0) out += "; Total of all: " + std::to_string(result.total);
    if (result.Capped())
        out += " (a die stopped after " + std::to_string(kMaxExtraRolls) + " extra rolls)";
    return out + tail;
}
