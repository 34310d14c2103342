// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FindQuery.h"

#include <algorithm>
#include <numeric>

namespace {

// Bytes from 0x80 up count as word bytes, so a multi-byte UTF-8 letter is never split in the
// middle.
bool IsWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Adds one piece of the query, folded, to both `words` and `terms`. A quoted piece stays a single
// term with its inner spaces. A piece that folds to nothing, such as "--", adds no term and only
// sets `onlyStops`; an empty one, as from "" or a bare name:, changes nothing.
void AddTerms(FindQuery& query, std::string_view raw, bool nameOnly, bool phrase) {
    std::string folded = FoldWords(raw);
    if (folded.empty()) {
        if (!raw.empty()) query.onlyStops = true;
        return;
    }
    if (!query.words.empty()) query.words += ' ';
    query.words += folded;
    if (phrase) {
        query.terms.push_back({std::move(folded), nameOnly, true});
        return;
    }
    // "fire-ball" is two words, each of which must match.
    std::size_t start = 0;
    // FoldWords leaves single spaces and none at either end, so no empty term can come out of this
    // split.
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        query.terms.push_back({folded.substr(start, end - start), nameOnly, false});
        start = end + 1;
    }
}

}  // namespace

// Only ASCII capitals are lowered; accented letters keep their case. "Mage's  Fire-Ball!" gives
// "mages fire ball".
std::string FoldWords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool gap = false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\'') continue;
        if (!IsWordByte(c)) {
            gap = true;
            continue;
        }
        // The space is written only when another word follows, which keeps separators at the end
        // from leaving one behind.
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : ch;
    }
    return out;
}

FindQuery ParseFindQuery(std::string_view text) {
    FindQuery query;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            ++i;
            continue;
        }
        bool nameOnly = false;
        constexpr std::string_view kName = "name:";
        // The prefix holds only for the piece touching it: in "name: fire" the word fire is an
        // ordinary term.
        if (text.size() - i >= kName.size() &&
            std::equal(kName.begin(), kName.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                       [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); })) {
            nameOnly = true;
            i += kName.size();
        }
        if (i < text.size() && text[i] == '"') {
            // An unclosed quote runs to the end: the user is still typing it.
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            AddTerms(query, text.substr(i + 1, end - i - 1), nameOnly, true);
            i = close == std::string_view::npos ? text.size() : close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        AddTerms(query, text.substr(i, end - i), nameOnly, false);
        i = end;
    }
    // One usable term is enough to clear the flag that an earlier or later piece set.
    if (!query.terms.empty()) query.onlyStops = false;
    return query;
}

// Counts insertions, deletions, replacements and swaps of neighbours, in bytes: "fierball" is one
// edit from "fireball".
bool WithinEdits(std::string_view a, std::string_view b, std::size_t most) {
    const std::size_t n = a.size(), m = b.size();
    if ((n > m ? n - m : m - n) > most) return false;
    if (most == 0) return a == b;
    // Three rows of the distance table are enough for a swap of neighbours.
    std::vector<std::size_t> before(m + 1), prev(m + 1), row(m + 1);
    std::iota(prev.begin(), prev.end(), std::size_t{0});
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + cost});
            // A swap reaches back two rows, yet stopping early stays right: a row's minimum
            // exceeds the previous one's by at most 1, so a swap past a failed row also ends above
            // `most`.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
            best = std::min(best, row[j]);
        }
        // Every way on is already past the bound.
        if (best > most) return false;
        std::swap(before, prev);
        std::swap(prev, row);
    }
    // The last finished row was swapped into `prev`; with `a` empty it is still the starting row.
    return prev[m] <= most;
}
