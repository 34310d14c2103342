// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string_view>
#include <vector>

#include "dice/CriticalResolution.h"
#include "dice/RollLogEntry.h"

// The roll log's entries of the Dice Roller's own rolls and of a resolved
// critical hit.

// A roll of the Dice Roller: `values` of dice of `sides` sides, the d20's
// 18-20 marked C as its lines are. Expression "5d20", text
// "5d20: [3, 19C, 7, 1, 12] = 42"; `when` the time of the roll.
RollLogEntry MakeDiceRollerEntry(int sides, const std::vector<int>& values, std::time_t when);

// A resolved critical hit: the weapon's name, the damage text rolled for the
// hit points (the expression), the attack roll (read from a marked line or
// typed in), and the result. Total is the hit-point loss; "critical" says
// how it ended with the location, the severity and the description. Its
// dice are the attack roll, then the damage dice (none for a constant).
RollLogEntry MakeCriticalEntry(std::string_view weapon, std::string_view damageText, int roll,
                               const CriticalResult& result);
