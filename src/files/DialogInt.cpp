// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DialogInt.h"

#include <climits>

#include "text/Translate.h"

namespace {

// White space as the C locale has it, whatever locale the program runs in.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// `value` is written only on success.
bool ParseDialogInt(const std::string& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t digitsStart = i;
    long long v = 0;
    while (i < text.size() && IsDigit(text[i])) {
        v = v * 10 + (text[i] - '0');
        // Stopping here keeps v far from overflowing, however many digits follow. One more than
        // INT_MAX is let through because "-2147483648" needs it; without the minus the range test
        // below refuses it.
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
        ++i;
    }
    // Refuses an empty text, a lone sign and "- 5", where a space parts the sign from its digits.
    if (i == digitsStart) return false;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i != text.size()) return false;
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    value = static_cast<int>(v);
    return true;
}

std::string RangeIntMessage(int minVal, int maxVal) {
    return Fill(_("Please enter an integer between %1 and %2."),
                {std::to_string(minVal), std::to_string(maxVal)});
}
