// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "encounter/Encounter.h"

// Two programs' changes to one saved encounter, combined: `base` is the
// encounter as this side read or last saved it, `mine` what this side made of
// it since, `theirs` what the file holds now. What wins, value by value:
//  - a combatant (matched by name) and an effect (by text and target, twins
//    in their order): each value (hit points, maximum, side, modifiers, notes,
//    action; an effect's start and length) is this side's where this side
//    changed it from `base`, else theirs;
//  - the round as a whole (its number, who acts, every initiative score):
//    this side's when this side started or walked a round, else theirs; the
//    initiative rule like a value;
//  - a weapon's speed factor like a value;
//  - one added on either side is kept (added on both: this side's values);
//    one removed here stays removed; one removed there is removed unless this
//    side changed it;
//  - the order is this side's, with theirs' additions after, in their order;
//  - the name is this side's.
CEncounter MergeEncounters(const CEncounter& base, const CEncounter& mine,
                           const CEncounter& theirs);
