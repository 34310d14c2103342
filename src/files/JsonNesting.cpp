// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/JsonNesting.h"

// One pass counts open brackets of both kinds together, without matching their kinds, and skips
// what stands in strings.
std::size_t JsonNestsDeeperAt(std::string_view text, int bound) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The escaped byte is stepped over, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With bound 1, [{ gives 1, the index of the brace.
            if (++depth > bound) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}
