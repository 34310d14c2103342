// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchTable.h"

// A round of the encounter: 200 combatants rolling initiative and put in
// order, 500 effects counted down, beside a plain roll and sort of the same
// data.
void AddEncounterRow(BenchTable& table);
