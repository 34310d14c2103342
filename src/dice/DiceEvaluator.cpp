// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceEvaluator.h"

#include <algorithm>
#include <numeric>

#include "dice/DiceRoll.h"
#include "text/Translate.h"

namespace {

// Thrown inside the evaluator only; EvaluateDice turns it into its error.
struct Stop {
    std::string message;
};

class Evaluator {
  public:
    Evaluator(const DiceExpr& expr, IRandomSource& random) : m_expr(expr), m_random(random) {}

    RollOutcome RollOnce() {
        RollOutcome outcome;
        m_terms = &outcome.terms;
        outcome.value = Eval(m_expr.root, outcome.breakdown);
        outcome.breakdown += " = " + std::to_string(outcome.value);
        return outcome;
    }

    long long Draws() const { return m_draws; }

  private:
    int Draw(const DiceTerm& term) {
        if (m_draws >= kMaxDrawsPerExpression)
            throw Stop{Fill(_("more than %1 dice in one expression"),
                            {std::to_string(kMaxDrawsPerExpression)})};
        ++m_draws;
        const int value = RollDie(term.sides, m_random);
        return term.fudge ? value - 2 : value;
    }

    bool Explodes(const DiceTerm& term, int value) const {
        return term.explodeAt ? Meets(*term.explodeAt, value) : value == term.HighestFace();
    }

    // One die and the dice its explosions add, `extra` counting the extra
    // rolls of the die it started from.
    RolledDie RollDieOf(const DiceTerm& term, int& extra) {
        RolledDie die;
        int value = Draw(term);
        die.rolls.push_back(value);
        if (term.reroll != RerollMode::None) {
            while (Meets(term.rerollAt, value)) {
                if (extra >= kMaxExtraRolls) {
                    die.capped = true;
                    break;
                }
                value = Draw(term);
                die.rolls.push_back(value);
                die.rerolled = true;
                ++extra;
                if (term.reroll == RerollMode::Once) break;
            }
        }
        die.value = value;
        die.critical = !term.fudge && term.sides == 20 && value >= 18;
        if (term.explode == ExplodeMode::Compound) {
            int last = value;
            while (Explodes(term, last)) {
                if (extra >= kMaxExtraRolls) {
                    die.capped = true;
                    break;
                }
                last = Draw(term);
                die.rolls.push_back(last);
                die.value += last;
                die.exploded = true;
                ++extra;
            }
        }
        return die;
    }

    void RollDiceOf(const DiceTerm& term, std::vector<RolledDie>& dice) {
        int extra = 0;
        bool isExtra = false;
        for (;;) {
            RolledDie die = RollDieOf(term, extra);
            die.extra = isExtra;
            const bool again = term.explode == ExplodeMode::Explode && Explodes(term, die.value);
            if (again && extra >= kMaxExtraRolls) die.capped = true;
            const bool more = again && !die.capped;
            die.exploded = die.exploded || more;
            dice.push_back(std::move(die));
            if (!more) return;
            ++extra;
            isExtra = true;
        }
    }

    static void KeepOrDrop(const DiceTerm& term, std::vector<RolledDie>& dice) {
        if (term.keep == KeepMode::None) return;
        std::vector<std::size_t> order(dice.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return dice[a].value < dice[b].value;
        });
        const std::size_t n = static_cast<std::size_t>(term.keepCount);
        const std::size_t size = dice.size();
        // The dice to drop: a run at the low or the high end of the order.
        std::size_t from = 0, to = 0;
        switch (term.keep) {
            case KeepMode::KeepHighest:
                to = size > n ? size - n : 0;
                break;
            case KeepMode::KeepLowest:
                from = std::min(n, size);
                to = size;
                break;
            case KeepMode::DropHighest:
                from = size > n ? size - n : 0;
                to = size;
                break;
            case KeepMode::DropLowest:
                to = std::min(n, size);
                break;
            case KeepMode::None:
                break;
        }
        for (std::size_t i = from; i < to; ++i) dice[order[i]].kept = false;
    }

    TermResult RollTerm(const DiceTerm& term) {
        TermResult result;
        result.term = FormatDiceTerm(term);
        result.dice.reserve(static_cast<std::size_t>(term.count));
        for (int i = 0; i < term.count; ++i) RollDiceOf(term, result.dice);
        KeepOrDrop(term, result.dice);
        for (RolledDie& die : result.dice) {
            if (!die.kept) die.critical = false;
            if (!die.kept) continue;
            if (term.success) {
                if (Meets(*term.success, die.value))
                    die.success = 1;
                else if (term.failure && Meets(*term.failure, die.value))
                    die.success = -1;
                result.value += die.success;
            } else {
                result.value += die.value;
            }
        }
        return result;
    }

    static void Overflow() { throw Stop{_("a value too large to count")}; }

    static long long FloorDivide(long long a, long long b) {
        if (b == 0) throw Stop{_("a division by zero")};
        if (b == -1) {
            long long negated = 0;
            if (__builtin_sub_overflow(0LL, a, &negated)) Overflow();
            return negated;
        }
        long long q = a / b;
        if (a % b != 0 && ((a < 0) != (b < 0))) --q;
        return q;
    }

    long long Eval(int index, std::string& text) {
        const DiceNode& node = m_expr.nodes[static_cast<std::size_t>(index)];
        const auto child = [&](int i, bool wrap) {
            if (wrap) text += '(';
            const long long v = Eval(i, text);
            if (wrap) text += ')';
            return v;
        };
        const auto precedence = [&](int i) {
            switch (m_expr.nodes[static_cast<std::size_t>(i)].kind) {
                case DiceNodeKind::Add:
                case DiceNodeKind::Subtract:
                    return 1;
                case DiceNodeKind::Multiply:
                case DiceNodeKind::Divide:
                    return 2;
                case DiceNodeKind::Negate:
                    return 3;
                case DiceNodeKind::Number:
                case DiceNodeKind::Dice:
                    break;
            }
            return 4;
        };
        long long r = 0;
        switch (node.kind) {
            case DiceNodeKind::Number:
                text += std::to_string(node.number);
                return node.number;
            case DiceNodeKind::Dice: {
                TermResult term = RollTerm(node.dice);
                text += FormatTermDice(term);
                const long long v = term.value;
                m_terms->push_back(std::move(term));
                return v;
            }
            case DiceNodeKind::Negate: {
                text += '-';
                const long long v = child(node.left, precedence(node.left) < 3);
                if (__builtin_sub_overflow(0LL, v, &r)) Overflow();
                return r;
            }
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
        text += op;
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
                return FloorDivide(a, b);
        }
        if (overflow) Overflow();
        return r;
    }

    const DiceExpr& m_expr;
    IRandomSource& m_random;
    std::vector<TermResult>* m_terms = nullptr;
    long long m_draws = 0;
};

}  // namespace

bool DiceResult::Capped() const {
    for (const RollOutcome& roll : rolls)
        for (const TermResult& term : roll.terms)
            for (const RolledDie& die : term.dice)
                if (die.capped) return true;
    return false;
}

std::optional<DiceResult> EvaluateDice(const DiceExpr& expr, IRandomSource& random,
                                       std::string& error) {
    if (expr.root < 0 || static_cast<std::size_t>(expr.root) >= expr.nodes.size()) {
        error = _("an empty expression");
        return std::nullopt;
    }
    DiceResult result;
    result.expression = FormatDice(expr);
    result.repeat = expr.repeat;
    Evaluator evaluator(expr, random);
    try {
        for (int i = 0; i < expr.Times(); ++i) {
            result.rolls.push_back(evaluator.RollOnce());
            long long total = 0;
            if (__builtin_add_overflow(result.total, result.rolls.back().value, &total))
                throw Stop{_("a value too large to count")};
            result.total = total;
        }
    } catch (const Stop& stop) {
        error = Fill(_("%1: %2"), {result.expression, stop.message});
        return std::nullopt;
    }
    result.draws = evaluator.Draws();
    return result;
}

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

std::string FormatDie(const RolledDie& die) {
    std::string out = std::to_string(die.value);
    if (die.rerolled) out += 'r';
    if (die.exploded) out += '!';
    if (die.capped) out += '~';
    if (die.critical) out += 'C';
    if (die.success > 0) out += 's';
    if (die.success < 0) out += 'f';
    if (!die.kept) out += 'd';
    return out;
}

std::string FormatTermDice(const TermResult& term) {
    std::string out = "[";
    for (std::size_t i = 0; i < term.dice.size(); ++i) {
        if (i > 0) out += ", ";
        out += FormatDie(term.dice[i]);
    }
    return out + "]";
}

std::string FormatRollResult(const DiceResult& result) {
    std::string out = result.expression + ": ";
    for (std::size_t i = 0; i < result.rolls.size(); ++i) {
        if (i > 0) out += "; ";
        out += result.rolls[i].breakdown;
    }
    if (result.repeat > 0)
        out += "; " + Fill(_("Total of all: %1"), {std::to_string(result.total)});
    if (result.Capped())
        out +=
            " " + Fill(_("(a die stopped after %1 extra rolls)"), {std::to_string(kMaxExtraRolls)});
    return out;
}
