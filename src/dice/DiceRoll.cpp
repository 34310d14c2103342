// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceRoll.h"

#include <climits>

// Rolls dice, writes a result as a line of text and reads numbers back out of text, keeping no
// state of its own. FormatRollLine and ParseRollFromLine depend on the same column layout, so a
// change to one needs the other. Both parsers share ReadDigits, which does the clamping. RollDie
// draws before it looks at the sides, so the generator advances by one even for an invalid die; a
// draw of 27 on 20 sides gives 8.
int RollDie(int sides, IRandomSource& random) {
    const int draw = random.Next();
    if (sides < 1) return 0;
    return draw % sides + 1;
}

int ReadSidesFromRadios(std::optional<int> checkedIndex) {
    if (!checkedIndex || *checkedIndex < 0 || *checkedIndex >= static_cast<int>(kDieKinds.size()))
        return 100;
    return kDieKinds[static_cast<std::size_t>(*checkedIndex)].sides;
}

int ReadSidesFromRadios(const std::array<bool, kDieKinds.size()>& checked) {
    // The test comes before the decrement, so the unsigned index runs 7..0 without wrapping. If
    // several are checked, the highest index wins.
    for (std::size_t i = kDieKinds.size(); i-- > 0;) {
        if (checked[i]) return kDieKinds[i].sides;
    }
    return 100;
}

bool IsCriticalMark(int value, int sides) { return sides == 20 && value >= 18; }

std::string FormatRollLine(int n, int value, int sides) {
    std::string line = std::to_string(n);
    line += "\t\t    ";
    line += std::to_string(value);
    if (IsCriticalMark(value, sides)) line += "\t    C";
    return line;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Accumulates the digits at `pos` as a non-negative magnitude, stopping at
// `limit` so nothing overflows.
long long ReadDigits(std::string_view text, std::size_t pos, long long limit) {
    long long value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        // Once the limit is reached, further digits are skipped but still consumed, so the value
        // stays far inside long long.
        if (value < limit) value = value * 10 + (text[pos] - '0');
    }
    return value < limit ? value : limit;
}

}  // namespace

int ParseRollFromLine(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return 0;
    // Six characters are the two TABs and four spaces. In "3\t\t    17" the TAB is at 1 and the
    // value starts at 7; a critical's trailing TAB ends the digits.
    const std::size_t start = tab + 6;
    if (start >= line.size()) return 0;
    return static_cast<int>(ReadDigits(line, start, INT_MAX));
}

int AtoiLike(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The negative limit is one larger than INT_MAX, so INT_MIN can be reached; the sign is
    // applied in long long, before narrowing.
    if (negative) return static_cast<int>(-ReadDigits(text, pos, -static_cast<long long>(INT_MIN)));
    return static_cast<int>(ReadDigits(text, pos, INT_MAX));
}

int DiceCountFromText(std::string_view text) {
    const int count = AtoiLike(text);
    return count < 0 ? 0 : count;
}

std::optional<int> StepDiceCount(std::string_view text, ScrollCode code) {
    // Wider than int, so that a step up from INT_MAX does not overflow before the clamp below.
    long long count = AtoiLike(text);
    switch (code) {
        case ScrollCode::LineUp:
            ++count;
            break;
        case ScrollCode::LineDown:
            --count;
            break;
        case ScrollCode::Other:
            return std::nullopt;
    }
    if (count <= 0) return 1;
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}
