// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dice/DiceLanguage.h"
#include "host/Profile.h"

// The rolls a player keeps by name ("attack" = "1d20+5"), in the order the
// player gave them, in the profile's [SavedRolls] section:
//   Count=2, Name1=attack, Expression1=1d20+5, Name2=bless, Expression2=1d4
// Entries past Count are left over from a longer list and not read.
struct SavedRoll {
    std::string name;
    std::string expression;
    bool operator==(const SavedRoll&) const = default;
};

inline constexpr const char* kSavedRollsSection = "SavedRolls";
// The most saved rolls kept.
inline constexpr int kMaxSavedRolls = 200;

// The list as the profile keeps it; an entry whose name is not a name, or
// that repeats an earlier one, is skipped.
std::vector<SavedRoll> LoadSavedRolls(IProfile& profile);
// Writes the list; false when the profile refuses.
bool StoreSavedRolls(IProfile& profile, const std::vector<SavedRoll>& rolls);

// Whether `name` may name a saved roll: 1..kMaxSavedRollName letters,
// digits and _.
bool IsSavedRollName(std::string_view name);
// The roll of that name, ASCII case ignored; null when none.
const SavedRoll* FindSavedRoll(const std::vector<SavedRoll>& rolls, std::string_view name);
// What ParseDice looks saved rolls up with: the list is copied.
SavedRollLookup SavedRollsLookup(std::vector<SavedRoll> rolls);
