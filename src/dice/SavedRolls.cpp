// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/SavedRolls.h"

#include <algorithm>
#include <memory>

namespace {

// Keeps a player's named rolls in a profile section as numbered pairs of name and expression, and
// looks them up by name. Names are compared with only A-Z folded, so "Attack" and "attack" are the
// same roll both when duplicates are dropped on loading and when a roll is looked up.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

bool IsSavedRollName(std::string_view name) {
    if (name.empty() || name.size() > kMaxSavedRollName) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// The first match wins. The pointer goes into `rolls` and holds only while that vector lives
// unchanged.
const SavedRoll* FindSavedRoll(const std::vector<SavedRoll>& rolls, std::string_view name) {
    for (const SavedRoll& roll : rolls)
        if (SameName(roll.name, name)) return &roll;
    return nullptr;
}

std::vector<SavedRoll> LoadSavedRolls(IProfile& profile) {
    std::vector<SavedRoll> rolls;
    // A stored count of -3 reads as 0 and one of 5000 as kMaxSavedRolls, so a bad number can't
    // drive the loop.
    const int count =
        std::clamp(profile.GetProfileInt(kSavedRollsSection, "Count", 0), 0, kMaxSavedRolls);
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        SavedRoll roll{profile.GetProfileString(kSavedRollsSection, "Name" + n, ""),
                       profile.GetProfileString(kSavedRollsSection, "Expression" + n, "")};
        // A missing key reads as "" and is dropped here as well. Later entries move up: if Name2
        // is refused, Name3 becomes the second roll of the list.
        if (!IsSavedRollName(roll.name) || FindSavedRoll(rolls, roll.name) ||
            roll.expression.empty() || roll.expression.size() > kMaxDiceTextLength)
            continue;
        rolls.push_back(std::move(roll));
    }
    return rolls;
}

bool StoreSavedRolls(IProfile& profile, const std::vector<SavedRoll>& rolls) {
    bool ok = true;
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // The write stands left of && so that it runs even after an earlier failure; the other way
        // round, the first failure would skip the remaining writes.
        ok = profile.WriteProfileString(kSavedRollsSection, "Name" + n, rolls[i].name) && ok;
        ok =
            profile.WriteProfileString(kSavedRollsSection, "Expression" + n, rolls[i].expression) &&
            ok;
    }
    // The count last, once the entries it counts are written.
    return profile.WriteProfileInt(kSavedRollsSection, "Count", static_cast<int>(rolls.size())) &&
           ok;
}

SavedRollLookup SavedRollsLookup(std::vector<SavedRoll> rolls) {
    // Copies of the lookup share this one constant list, which lives until the last of them is
    // gone.
    auto shared = std::make_shared<const std::vector<SavedRoll>>(std::move(rolls));
    return [shared](std::string_view name) -> std::optional<std::string> {
        const SavedRoll* roll = FindSavedRoll(*shared, name);
        if (!roll) return std::nullopt;
        return roll->expression;
    };
}
