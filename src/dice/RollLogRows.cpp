// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLogRows.h"

#include <string_view>
#include <vector>

#include "text/Translate.h"

namespace {

// Builds the texts a log row shows, translating the stored words without changing the entry. A
// source is matched against the known constants; a critical's stored outcome is cut at "; ",
// translated part by part and joined again with ", ". An entry that is a critical with an attack
// roll is described as such before its results are looked at, and one that is neither a critical
// nor a repetition gives an empty text.
std::string ShownSourceWord(std::string_view source) {
    if (source == kSourceDiceRoller) return _("Dice Roller");
    if (source == kSourceCritical) return _("critical");
    if (source == kSourceExpression) return _("expression");
    if (source == kSourceSpell) return _("spell");
    if (source == kSourceCli) return _("command line");
    return std::string(source);  // a source of a later program, as it stands
}

// Gives at least one part, even for an empty text, and ShownOutcome relies on that when it takes
// the front. `by` must not be empty: it would be found at 0 each time and the loop would never
// end.
std::vector<std::string> Split(std::string_view text, std::string_view by) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(by);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + by.size());
    }
}

// "critical; Torso; severity 3; ..." as the roll log keeps it, in the chosen
// language: the outcome and the severity translated, the rest (from the
// tables) as it stands.
std::string ShownOutcome(const std::string& critical) {
    std::vector<std::string> parts = Split(critical, "; ");
    // Only the first part is compared with the outcome words, so a later part that happens to read
    // "saved" stays as it is.
    std::string& outcome = parts.front();
    if (outcome == "critical")
        outcome = _("critical");
    else if (outcome == "saved")
        outcome = _("saved");
    else if (outcome == "no critical")
        outcome = _("no critical");
    std::string out;
    for (std::string& part : parts) {
        constexpr std::string_view kSeverity = "severity ";
        // Looked for in each part, not at a fixed place, because the location before it may be
        // left out.
        if (part.starts_with(kSeverity))
            part = Fill(_("severity %1"), {part.substr(kSeverity.size())});
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

std::string Listed(const std::vector<std::string>& dice) {
    std::string out = "[";
    for (std::size_t i = 0; i < dice.size(); ++i) out += (i > 0 ? ", " : "") + dice[i];
    return out + "]";
}

}  // namespace

std::string RollLogShownSource(const RollLogEntry& entry) {
    const std::string word = ShownSourceWord(entry.source);
    return entry.name.empty() ? word : Fill(_("%1: %2"), {word, entry.name});
}

std::string RollLogShownDice(const RollLogEntry& entry) {
    if (entry.source == kSourceCritical && entry.roll) {
        // The stored die is preferred because it keeps its mark ("19C"); the bare number stands in
        // when the first term is missing or empty.
        const std::string roll = entry.dice.empty() || entry.dice[0].empty()
                                     ? std::to_string(*entry.roll)
                                     : entry.dice[0][0];
        const std::string points = std::to_string(entry.total);
        // The second term holds the damage dice. Constant damage has none, so the wording without
        // a dice list is used.
        std::string out = entry.dice.size() > 1
                              ? Fill(_("attack roll %1; damage %2, %3 hit points"),
                                     {roll, Listed(entry.dice[1]), points})
                              : Fill(_("attack roll %1; %2 hit points"), {roll, points});
        if (!entry.critical.empty()) out += "; " + ShownOutcome(entry.critical);
        return out;
    }
    if (!entry.results.empty()) {
        std::string out;
        for (const long long v : entry.results)
            out += (out.empty() ? "" : ", ") + std::to_string(v);
        return out;
    }
    return {};
}
