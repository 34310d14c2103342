// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dice/DiceLanguage.h"
#include "host/RandomSource.h"

// Rolling an expression of the dice language. Every die is a fair draw of
// the generator (value % S + 1; a Fudge die is a d3 less 2), taken left to
// right, so "3d6" and "3d6+1d4" start with the same three dice for the same
// seed. Fair: a value at or above the largest multiple of S the generator
// reaches (FairDrawLimit) is drawn again, so that no face comes up more often
// than another; the Dice Roller's own draw (RollDie) keeps value % S alone.

// The values below which a draw stands for a die of `sides` faces.
inline constexpr int FairDrawLimit(int sides) { return (kRandMax + 1) - (kRandMax + 1) % sides; }

// A die stops exploding or rerolling after this many extra rolls.
inline constexpr int kMaxExtraRolls = 100;
// The most dice one expression may draw, its repetitions, rerolls and
// explosions included (a value drawn again for fairness is no further die).
inline constexpr long long kMaxDrawsPerExpression = 1000000;

// One die of a result.
struct RolledDie {
    int value = 0;            // what it counts for (a compounded die: its rolls added)
    std::vector<int> rolls;   // every draw in order: the rerolled ones, then the kept one and
                              // its compounded ones
    bool kept = true;         // false when dropped by kh/kl/dh/dl
    bool exploded = false;    // it rolled again: the extra die follows it, or is added into it
    bool extra = false;       // a die added by an explosion
    bool rerolled = false;    // its first draws were rerolled
    bool capped = false;      // it stopped after kMaxExtraRolls extra rolls
    bool critical = false;    // kept, its face in the critical range (cs; a d20's 18-20)
    bool fumble = false;      // kept, its face in the fumble range (cf)
    bool penetrated = false;  // it exploded as a penetrating die: the extra dice count one less
    bool raised = false;      // below minN, it counts as N
    bool lowered = false;     // above maxN, it counts as N
    int success = 0;          // with success counting: +1 a success, -1 a failure
    bool operator==(const RolledDie&) const = default;
};

// The dice of one dice term, in the order rolled, and what the term is worth.
struct TermResult {
    std::string term;   // canonical, as "4d6kh3"
    std::string label;  // [text] written after it
    std::vector<RolledDie> dice;
    long long value = 0;
};

// One roll of an expression.
struct RollOutcome {
    std::vector<TermResult> terms;  // left to right
    long long value = 0;
    std::string breakdown;  // "[3] + 1 = 4", see FormatRollResult
};

// All the rolls of an expression: one, or one per repetition.
struct DiceResult {
    std::string expression;  // canonical
    std::string comment;     // # text, also at the end of `expression`
    std::string label;       // the comment, else the labels: see DiceExpr::Label
    int repeat = 0;          // as written; 0 without Kx
    std::vector<RollOutcome> rolls;
    long long total = 0;      // of every roll
    long long draws = 0;      // generator calls made, the ones drawn again included
    bool cappedDice = false;  // from EvaluateDiceText: a die stopped at kMaxExtraRolls
    // From EvaluateDiceText with `lines`, for a repetition: each roll's line,
    // its number right-aligned and its breakdown, "   1  [3] = 3\n"; `rolls`
    // is then left empty.
    std::string lines;
    bool Capped() const;  // some die stopped at kMaxExtraRolls
};

// Rolls the expression. Empty, with `error` saying why, when it draws more
// than kMaxDrawsPerExpression dice, divides by zero or a value goes beyond
// the 64-bit range; the dice drawn until then stay drawn.
std::optional<DiceResult> EvaluateDice(const DiceExpr& expr, IRandomSource& random,
                                       std::string& error);

// The same roll, the same draws, its total alone: for many rolls at once
// (statistics), without the breakdown's cost.
std::optional<long long> EvaluateDiceTotal(const DiceExpr& expr, IRandomSource& random,
                                           std::string& error);

// The same roll, the same draws, each roll's value and breakdown alone: its
// terms are left empty (Capped() still tells), for printing many dice. With
// `lines`, a repetition's rolls are written as lines into `result.lines`
// as they are drawn instead of kept one by one; with `stream` as well, they
// go on to it in blocks as they come and `result.lines` ends empty (for an
// expression that cannot fail, see DiceCannotFail: nothing to take back).
std::optional<DiceResult> EvaluateDiceText(const DiceExpr& expr, CrtRandom& random,
                                           std::string& error, bool lines = false,
                                           std::ostream* stream = nullptr);

// True when rolling the expression can give no error: no division, no die
// drawn again, and its dice and values bounded well inside the limits.
bool DiceCannotFail(const DiceExpr& expr);

// Parses and rolls a text; a parse error is given as DiceErrorLine writes it.
std::optional<DiceResult> RollDiceText(std::string_view text, IRandomSource& random,
                                       std::string& error);

// A die as the result line shows it: its value followed by its marks,
//   d  dropped            !  exploded (rolled again)    r  rerolled
//   !p exploded, penetrating      ^  raised by min      v  lowered by max
//   C  a critical: a d20's natural 18-20 (kept), or the face cs names
//   F  a fumble: the face cf names     s  a success      f  a failure
//   ~  stopped after kMaxExtraRolls extra rolls
// as "6", "1d", "6!", "19C", "4r", "5s", "3^", "6!p".
std::string FormatDie(const RolledDie& die);

// A term's dice: "[6, 5, 3, 1d]".
std::string FormatTermDice(const TermResult& term);
void AppendTermDice(std::string& out, const TermResult& term);

// The one-line text of a result: the canonical expression, ": ", and each
// roll as the expression with every dice term replaced by its dice and a
// space around each binary operator, then " = " and the value:
//   "1d4+1: [3] + 1 = 4"
//   "4d6kh3: [6, 5, 3, 1d] = 14"
//   "(1d6+1)*2: ([4] + 1) * 2 = 10"
//   "max(1d20,1d20): max([7], [15]) = 15"
// A repetition gives each roll in turn, "; " between them, and the total:
//   "2x1d6: [3] = 3; [5] = 5; Total of all: 8"
// A die stopped at the bound adds " (a die stopped after 100 extra rolls)".
// A label follows its term's dice or its number ("[15][to hit]"), and a
// comment closes the line: "1d20+5: [15] + 5 = 20 # to hit".
// The line goes into the roll log as it is: it is never translated.
std::string FormatRollResult(const DiceResult& result);
