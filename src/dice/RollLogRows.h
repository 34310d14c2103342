// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "dice/RollLogEntry.h"

// What the Roll Log's rows show of an entry, in the language chosen (the
// file keeps the stored words; exports keep them too).

// The source's word in the chosen language, with the name after it:
// "critical: Long sword", "command line".
std::string RollLogShownSource(const RollLogEntry& entry);

// The Dice column of a row that tells more than its dice, empty for the
// others (their dice are drawn):
//   a critical hit   "attack roll 19C; damage [4, 6], 12 hit points;
//                     critical, Torso, severity 3"
//   a repetition     "11, 9, 14" (each roll's value in turn)
std::string RollLogShownDice(const RollLogEntry& entry);
