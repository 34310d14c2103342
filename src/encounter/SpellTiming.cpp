// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/SpellTiming.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// Turns a spell's Duration and Casting Time text into numbers: rounds for an effect, segments for
// its caster. Both readers strip the label, lower the case and split the text into words; a
// duration is first cut at each "+" and its terms are added up, while a casting time is one number
// with at most one unit. The unit and level words are compared in lowercase, so text has to be
// lowered before it gets that far. A line that does not fit is refused as a whole; the terms that
// did read are not returned.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The line without its label ("Duration:"), when it has that label.
std::string_view Value(std::string_view line, std::string_view label) {
    line = Trim(line);
    // The label has to be passed in lowercase, since only the line is lowered here. Without a
    // colon after the label the line comes back whole, label included.
    if (line.size() >= label.size() && Lower(line.substr(0, label.size())) == label) {
        std::string_view rest = Trim(line.substr(label.size()));
        if (!rest.empty() && rest.front() == ':') return Trim(rest.substr(1));
    }
    return line;
}

// Splits "3 rounds" into its words; empty when a word is not plain.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Takes digits only, six at most, so signs, dice ("1d6") and ranges ("1-4") are refused and the
// products built on the result cannot overflow.
std::optional<long long> Number(std::string_view text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The rounds of one unit's word, 0 when it is not a unit.
int UnitRounds(std::string unit) {
    if (!unit.empty() && unit.back() == '.') unit.pop_back();
    if (unit == "round" || unit == "rounds" || unit == "rd" || unit == "rds" || unit == "rnd" ||
        unit == "rnds")
        return 1;
    if (unit == "turn" || unit == "turns" || unit == "tn" || unit == "tns") return kRoundsPerTurn;
    if (unit == "hour" || unit == "hours" || unit == "hr" || unit == "hrs") return kRoundsPerHour;
    if (unit == "day" || unit == "days") return kRoundsPerDay;
    return 0;
}

bool IsLevel(std::string word) {
    if (!word.empty() && word.back() == '.') word.pop_back();
    return word == "level" || word == "lvl" || word == "lev";
}

// One term, "1 rd./level", in rounds; empty when it does not read.
std::optional<long long> Term(std::string_view text, int level) {
    std::string term = Lower(Trim(text));
    // "/level" and "per level" both say: times the caster's level.
    bool perLevel = false;
    if (const std::size_t slash = term.find('/'); slash != std::string::npos) {
        const std::vector<std::string> after = Words(term.substr(slash + 1));
        if (after.size() != 1 || !IsLevel(after[0])) return std::nullopt;
        perLevel = true;
        term.erase(slash);
    }
    std::vector<std::string> words = Words(term);
    // "1 round per level" is four words; cutting it to two leaves the same shape as the slash
    // form. After a slash this step is skipped, so a term that names the level twice fails the
    // size test below.
    if (!perLevel && words.size() == 4 && words[2] == "per" && IsLevel(words[3])) {
        perLevel = true;
        words.resize(2);
    }
    if (words.size() != 2) return std::nullopt;
    const std::optional<long long> n = Number(words[0]);
    const int unit = UnitRounds(words[1]);
    if (!n || unit == 0) return std::nullopt;
    // At level 5, "1 rd./level" gives 1 * 1 * 5 = 5 and "2 turns" gives 2 * 10 * 1 = 20.
    return *n * unit * (perLevel ? level : 1);
}

}  // namespace

SpellDuration ReadSpellDuration(std::string_view line, int casterLevel) {
    // A level out of range makes any line Unreadable, even "Permanent". The cast dialog relies on
    // this and passes 0 when its level field holds no number.
    if (casterLevel < kMinCasterLevel || casterLevel > kMaxDurationCasterLevel) return {};
    const std::string value = Lower(Value(line, "duration"));
    if (value == "instantaneous" || value == "instant") return {DurationKind::Instantaneous, 0};
    if (value == "permanent") return {DurationKind::Permanent, 0};
    if (value == "special") return {DurationKind::Special, 0};
    long long rounds = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = value.find('+', start);
        const std::optional<long long> term =
            Term(std::string_view(value).substr(
                     start, plus == std::string::npos ? std::string::npos : plus - start),
                 casterLevel);
        if (!term) return {};
        rounds += *term;
        // Tested after each term, so the running sum stays small however many terms follow, and
        // the cast to int below loses nothing.
        if (rounds > kMaxEffectRounds) return {};
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    if (rounds <= 0) return {};
    return {DurationKind::Rounds, static_cast<int>(rounds)};
}

std::optional<int> ReadCastingTime(std::string_view line) {
    const std::vector<std::string> words = Words(Lower(Value(line, "casting time")));
    if (words.empty() || words.size() > 2) return std::nullopt;
    const std::optional<long long> n = Number(words[0]);
    if (!n) return std::nullopt;
    if (words.size() == 1) return static_cast<int>(*n);
    const int unit = UnitRounds(words[1]);
    // "1 round" gives 1 * 1 * 10 = 10 segments and "1 turn" 1 * 10 * 10 = 100; hours, days and
    // unknown units are refused.
    if (unit != 1 && unit != kRoundsPerTurn) return std::nullopt;
    return static_cast<int>(*n * unit * kSegmentsPerRound);
}
