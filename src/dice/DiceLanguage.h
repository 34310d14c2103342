// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The dice language: what a player writes to roll, read into a small tree and
// printed back in one canonical form.
//
//   dice       [N]dS (N 1..32767, default 1; S 1..32768), d% (= d100), dF
//              (Fudge: -1, 0 or +1)
//   modifiers  after a dice term, in any order, each once:
//              khN klN dhN dlN (kN = khN, dN = dlN; k kh kl dh dl alone keep
//                   or drop one)
//              !  !!  !p  with an optional compare point (!>=5): explode,
//                   compound, penetrate (each extra roll counts one less)
//              rCP  roCP: reroll while (once when) the die meets CP; a bare r
//                   or ro rerolls the lowest face (ones), rN is r=N
//              CP [fCP]: count successes (and failures); the term is worth
//                   successes - failures
//              minN maxN: a die below N counts as N, above N as N
//              u uo: reroll a die showing a face an earlier die of the term
//                   shows, until it is unique (once)
//              s sa sd: the dice shown sorted ascending (descending); the
//                   value is unchanged
//              csCP cfCP: the faces marked critical (C) and fumble (F), as
//                   cs>=19, cf<=1 (cs20 is cs=20); without cs a kept d20
//                   showing 18-20 is marked C, and no die F
//   saved      @name stands for the saved roll of that name (letters,
//              digits, _), as if written in parentheses; a saved roll may
//              use others, never itself. Only @name alone (and a comment)
//              may stand for one with a repetition. The tree holds what it
//              stands for: the canonical form has no @.
//   labels     [text] after a dice term or a number names it: 1d20[to hit];
//              # text to the end names the whole roll: 1d20+5 # to hit.
//              A label holds no "[", "]" or control character; each is at
//              most kMaxDiceLabelLength bytes, all of them kMaxDiceLabelsLength.
//   compare    =N <N <=N >N >=N with N an integer literal (a minus allowed)
//   arithmetic + - * / with the usual precedence, parentheses, unary minus;
//              / rounds towards minus infinity
//   functions  max(E, E, ...) min(E, E, ...) abs(E) of whole numbers
//   repetition KxEXPR rolls EXPR K times (1..1000), at the front only
//
// A bare d is one die: d20 is 1d20. Numbers are whole: a count 1..32767,
// sides 1..32768, a literal or compare value 0..1000000000 (with a minus
// where allowed); at most 1000 numbers, dice, operators and functions, 64
// nested parentheses, signs or functions, 100 000 characters.
//
// Letters may be written in either case, and spaces stand freely between
// terms and operators (not inside a dice term). A compare point right after
// ! or r belongs to it: 3d6!>=5 explodes on 5 and 6.
//
// The canonical form is lower case without spaces, counts always written,
// d% as 1d100, modifiers in the order reroll, unique, min, max, keep/drop,
// success, failure, explode, sort (so 8d6>=5! counts successes and explodes
// on sixes; sorting is written sa or sd), functions in lower case with ","
// between their arguments, and the fewest
// parentheses that keep the tree: "4d6kh3", "1dF", "(1d6+1)*2", "3x3d6".
// Labels are kept as written (spaces at their ends dropped) and a comment
// comes last, after " # ": "1d20[to hit]+5 # attack".

// The bounds of the language.
inline constexpr int kMaxDiceCount = 32767;
inline constexpr int kMaxDiceSides = 32768;
inline constexpr int kMaxRepeat = 1000;
// The most numbers, dice terms and operators one expression may have, and the
// longest text read at all. The canonical form of the largest tree is still
// shorter than the longest text, so it always reads back.
inline constexpr std::size_t kMaxDiceNodes = 1000;
inline constexpr std::size_t kMaxDiceTextLength = 100000;
// How deep parentheses and unary minus may nest.
inline constexpr int kMaxDiceNesting = 64;
// The longest name of a saved roll.
inline constexpr std::size_t kMaxSavedRollName = 40;
// The longest label or comment, and all of them together.
inline constexpr std::size_t kMaxDiceLabelLength = 200;
inline constexpr std::size_t kMaxDiceLabelsLength = 10000;

enum class CompareOp { Equal, Less, LessEqual, Greater, GreaterEqual };

struct ComparePoint {
    CompareOp op = CompareOp::Equal;
    int value = 0;
    bool operator==(const ComparePoint&) const = default;
};

// Whether `value` meets the compare point.
bool Meets(const ComparePoint& point, long long value);

enum class KeepMode { None, KeepHighest, KeepLowest, DropHighest, DropLowest };
enum class ExplodeMode { None, Explode, Compound, Penetrate };
enum class UniqueMode { None, Always, Once };
enum class SortMode { None, Ascending, Descending };
enum class RerollMode { None, Always, Once };

// One dice term with its modifiers.
struct DiceTerm {
    int count = 1;
    int sides = 6;       // 3 for Fudge dice (a d3 less 2)
    bool fudge = false;  // dF
    KeepMode keep = KeepMode::None;
    int keepCount = 0;
    RerollMode reroll = RerollMode::None;
    ComparePoint rerollAt;
    ExplodeMode explode = ExplodeMode::None;
    std::optional<ComparePoint> explodeAt;  // none: at the die's highest face
    std::optional<ComparePoint> success;
    std::optional<ComparePoint> failure;  // only with success
    std::optional<int> minimum;           // minN: a die below counts as N
    std::optional<int> maximum;           // maxN: a die above counts as N
    UniqueMode unique = UniqueMode::None;
    SortMode sort = SortMode::None;
    std::optional<ComparePoint> critical;  // cs: none for the d20's 18-20
    std::optional<ComparePoint> fumble;    // cf
    bool operator==(const DiceTerm&) const = default;

    // Whether a kept die showing `face` is marked critical, fumble.
    bool IsCritical(int face) const {
        return critical ? Meets(*critical, face) : !fudge && sides == 20 && face >= 18;
    }
    bool IsFumble(int face) const { return fumble && Meets(*fumble, face); }

    // What a die counts for once min and max have had their say.
    long long Clamp(long long value) const {
        if (minimum && value < *minimum) value = *minimum;
        if (maximum && value > *maximum) value = *maximum;
        return value;
    }

    // The lowest and highest face of one die.
    int LowestFace() const { return fudge ? -1 : 1; }
    int HighestFace() const { return fudge ? 1 : sides; }
};

enum class DiceNodeKind { Number, Dice, Negate, Add, Subtract, Multiply, Divide, Max, Min, Abs };

// A node of the tree; its children are indexes into DiceExpr::nodes.
struct DiceNode {
    DiceNodeKind kind = DiceNodeKind::Number;
    long long number = 0;  // Number
    DiceTerm dice;         // Dice
    int left = -1;         // the operand of Negate, the left one of the others
    int right = -1;
    std::vector<int> args;  // Max, Min, Abs: the arguments in order
    std::string label;      // Number, Dice: [text] after it
    bool operator==(const DiceNode&) const = default;
};

// How tightly a node binds: 1 for + and -, 2 for * and /, 3 for a unary
// minus, 4 for a number, a dice term or a function.
int DicePrecedence(const DiceNode& node);

// One expression: its tree, and its repetition (0 when written without Kx).
struct DiceExpr {
    int repeat = 0;
    std::vector<DiceNode> nodes;
    int root = -1;
    std::string comment;  // # text at the end
    bool operator==(const DiceExpr&) const = default;

    // What names the roll: its comment, else its labels joined by ", ".
    std::string Label() const;

    // How many times it is rolled: the repetition, or once.
    int Times() const { return repeat > 0 ? repeat : 1; }
    // The dice terms in the order they are rolled (left to right).
    std::vector<const DiceTerm*> Terms() const;
};

// Why a text is not an expression: the 1-based position of the character
// where the problem is (the text's length + 1 when it ended too soon), and
// what was expected there, as `a number after "kh"`.
struct DiceParseError {
    std::size_t position = 0;
    std::string message;
};

// A saved roll's expression by its name (without "@"); empty when there is
// none of that name.
using SavedRollLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The expression the text stands for; empty, with `error` set, when it is not
// one. Without `saved`, @name is refused.
std::optional<DiceExpr> ParseDice(std::string_view text, DiceParseError& error,
                                  const SavedRollLookup& saved = {});

// The expression in its canonical form; parsing it gives the same tree.
std::string FormatDice(const DiceExpr& expr);
// One dice term in its canonical form, as "4d6kh3".
std::string FormatDiceTerm(const DiceTerm& term);

// The error as one line: `4d6kh: a number after "kh" at 6`. The text is
// echoed safely (control characters escaped, cut when long).
std::string DiceErrorLine(std::string_view text, const DiceParseError& error);

// Dice in running text (a spell's description). A match starts with a dice
// term (with its modifiers, d% or dF) and may go on with + or - and further
// dice terms or integers; spaces are allowed only around + and -. Plain
// numbers, repetition and words never start one, and a match never ends
// inside a word: "1d6 per level (maximum 10d6)" holds two, "10-foot radius"
// and "1st level" none.
//
// The length of the longest match starting exactly at `pos`, 0 when none.
// It does not look at the character before `pos`.
std::size_t FindDiceAt(std::string_view text, std::size_t pos);

struct DiceSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const DiceSpan&) const = default;
};
// Every match of the text from left to right, each starting where no letter
// or digit stands before it.
std::vector<DiceSpan> FindDiceInText(std::string_view text);
