// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>
#include <string>

#include "dice/RollLogEntry.h"

// The blind rolls this user made, which they may not see until the game
// master reveals them. The roll log keeps each one whole, marked "hidden"
// with its table id; this book, <state>/table/blind.json, says which of those
// ids were revealed since. Shared by every program of the user (windows,
// command line) under a lock; a roll missing from it stays hidden.
inline constexpr std::size_t kMaxBlindRolls = 20000;  // the oldest are forgotten

void AddBlindRoll(const std::string& folder, const std::string& id);

enum class RevealResult { Unknown, Revealed, Already };
// Marks `id` revealed; Unknown when it is no blind roll of this user.
RevealResult RevealBlindRoll(const std::string& folder, const std::string& id);

// The ids revealed so far.
std::set<std::string> RevealedBlindRolls(const std::string& folder);

// True for the user's own blind roll not revealed yet: shown as "?".
bool HiddenFromRoller(const RollLogEntry& entry, const std::set<std::string>& revealed);

// The entry as its roller sees it while hidden: no dice, no total, "?".
RollLogEntry MaskedBlindRoll(const RollLogEntry& entry);
