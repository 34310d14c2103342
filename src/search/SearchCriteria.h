// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

// The inputs of one spell search, as the search sheet's pages hold them when
// the search starts.
struct SearchCriteria {
    // The six field lines a condition can be set on, in file order.
    enum Field { Range, Component, Duration, CastingTime, AreaOfEffect, SavingThrow, kFieldCount };

    std::string caster;                // also the caster's folder; empty when none is chosen
    std::vector<std::string> levels;   // level folders, in the level list's order
    std::vector<std::string> schools;  // names of group 0 of the caster's school row
    bool allSchools = false;           // every entry of the school list is selected
    bool onlyReversible = false;
    std::string globalString;  // looked for in the body of the spell; empty for none
    std::array<std::string, kFieldCount> fieldConditions;  // empty: no condition
};
