// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the user types into the spell finder, taken apart: words that must
// all match, in any field or (after "name:") in the name alone, and quoted
// phrases that must stand in that order.
struct FindTerm {
    std::string text;  // folded (FoldWords); a phrase's words joined by single spaces
    bool nameOnly = false;
    bool phrase = false;
};

struct FindQuery {
    std::vector<FindTerm> terms;
    // The query holds something, but no letter or digit to look for
    // ("?!", "--"): worth a note rather than every spell.
    bool onlyStops = false;
    // Every term's words in the order typed: what a name is compared with
    // for the ranking.
    std::string words;
};

FindQuery ParseFindQuery(std::string_view text);

// `text` as the finder compares it: ASCII letters in lower case, every run of
// characters that are not letters or digits a single space, an apostrophe
// dropped ("Mordo's" reads "mordos"), no space at either end. Bytes from 0x80
// on count as letters, so accented words keep together.
std::string FoldWords(std::string_view text);

// The typos a word of `length` letters may have: one per five.
inline std::size_t TypoAllowance(std::size_t length) { return length / 5; }

// Whether `a` turns into `b` with no more than `most` single-letter edits
// (inserted, removed, changed, or two neighbours swapped).
bool WithinEdits(std::string_view a, std::string_view b, std::size_t most);
