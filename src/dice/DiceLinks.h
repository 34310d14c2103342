// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A dice expression found in running text: where it starts and how many
// bytes it takes.
struct DiceLink {
    std::size_t pos = 0;
    std::size_t len = 0;
    bool operator==(const DiceLink&) const = default;
};

// The dice expressions of a spell's description, in order. A link starts with
// a dice term ("[N]dS" with its modifiers, "d%", "dF") at the start of a word
// and goes on with "+" or "-" and further dice terms or integers; spaces are
// allowed only around the signs. Plain numbers, "x" repetition and words never
// start one, so "1st level", "10-foot radius" and "10 x 10 feet" hold none.
// At most `maxLinks` are returned: a description of nothing but dice would
// otherwise be laid out with hundreds of thousands of links.
std::vector<DiceLink> FindDiceLinks(std::string_view text, std::size_t maxLinks = 2000);
