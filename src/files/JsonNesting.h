// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// Where `text` first opens more than `bound` arrays or objects one inside
// another, outside its strings, or npos: a look at the bytes before any is
// parsed, so that a reader bounds the nesting of what it accepts without
// asking the parser to call back at every value. Says nothing of whether the
// text is JSON at all.
std::size_t JsonNestsDeeperAt(std::string_view text, int bound);
