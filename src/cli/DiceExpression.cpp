// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DiceExpression.h"

#include "cli/CliText.h"
#include "files/EchoText.h"

namespace {

// Reads dice texts into a count, sides and a modifier, and writes them back. ParseDiceExpression
// moves one position through the text, with ReadNumber taking the digits at each stage, and
// accepts the text only if that position reaches the end. Failures come back as an empty result
// with the reason in `error`. Numbers that are too large arrive as limit + 1, so the range checks
// can name the limit that was broken.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `pos`, moved past; -1 when there is none, and
// `limit` + 1 for a number above `limit`.
long long ReadNumber(std::string_view text, std::size_t& pos, long long limit) {
    const std::size_t start = pos;
    long long value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // The value stops growing once it is above the limit, but its digits are still passed
        // over. With limit 32767, "99999999" stops at 99999 and comes back as 32768.
        if (value <= limit) value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start) return -1;
    return value > limit ? limit + 1 : value;
}

}  // namespace

std::optional<DiceExpression> ParseDiceExpression(std::string_view text, std::string& error) {
    const std::string shown = "'" + EchoValue(text) + "'";
    const std::string form = ": write [N]dS[+M|-M], as 3d6, d20 or 2d4+1";
    DiceExpression dice;
    std::size_t pos = 0;

    // -1 means that no count was written, as in "d20"; this becomes 1 at the end, while a written
    // 0 is refused.
    const long long count = ReadNumber(text, pos, kMaxDiceInRoll);
    if (pos >= text.size() || (text[pos] != 'd' && text[pos] != 'D')) {
        error = "invalid dice " + shown + form;
        return std::nullopt;
    }
    ++pos;
    const long long sides = ReadNumber(text, pos, kMaxSides);
    if (sides < 0) {
        error = "invalid dice " + shown + ": the number of sides is missing" + form;
        return std::nullopt;
    }
    long long modifier = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool minus = text[pos] == '-';
        ++pos;
        // The sign is already passed, so "2d4+" and "2d4+-1" both find no digits here.
        modifier = ReadNumber(text, pos, kMaxModifier);
        if (modifier < 0) {
            error = "invalid dice " + shown + ": the modifier is missing" + form;
            return std::nullopt;
        }
        if (modifier > kMaxModifier) {
            error = "invalid dice " + shown + ": the modifier is larger than " +
                    std::to_string(kMaxModifier);
            return std::nullopt;
        }
        if (minus) modifier = -modifier;
    }
    // The form is checked before the ranges of count and sides: "0d6x" is reported as badly
    // written, not as having no dice.
    if (pos != text.size()) {
        error = "invalid dice " + shown + form;
        return std::nullopt;
    }
    if (count == 0) {
        error = "invalid dice " + shown + ": roll at least one die";
        return std::nullopt;
    }
    if (count > kMaxDiceInRoll) {
        error = "too many dice in " + shown + ": a roll has at most " +
                std::to_string(kMaxDiceInRoll) + " dice";
        return std::nullopt;
    }
    if (sides < 1 || sides > kMaxSides) {
        error =
            "invalid dice " + shown + ": a die has 1 to " + std::to_string(kMaxSides) + " sides";
        return std::nullopt;
    }
    dice.count = count < 0 ? 1 : static_cast<int>(count);
    dice.sides = static_cast<int>(sides);
    dice.modifier = static_cast<int>(modifier);
    return dice;
}

std::string FormatDiceExpression(const DiceExpression& dice) {
    std::string text = std::to_string(dice.count) + "d" + std::to_string(dice.sides);
    if (dice.modifier > 0) text += "+" + std::to_string(dice.modifier);
    // A negative number brings its own minus sign.
    if (dice.modifier < 0) text += std::to_string(dice.modifier);
    return text;
}
