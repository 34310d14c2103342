// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "books/GroupSpell.h"
#include "host/Profile.h"

// One spell of a book as its cards show it: every text as it stands in the
// spell file (bytes), the school as the Spell View shows it for the caster.
struct CardSpell {
    std::string name;    // as the book keeps it
    std::string caster;  // the group's caster folder
    std::string level;   // the group's level folder
    std::string school;
    bool reversible = false;
    // Range, components, duration, casting time, area of effect, saving
    // throw: the lines as they stand, labels included.
    std::array<std::string, 6> fields;
    // Its lines joined by "\n", without a last line end.
    std::string description;
    bool readable = true;
    // A memorized copy of the day already cast (the day's cards mark it).
    bool cast = false;
};

// The spells of a book to put on cards, in the book's order (its groups as
// they stand, each group's names in their order), and how many of them could
// not be read: such a spell keeps its name, caster and level, and its
// description says "(could not be read)".
struct BookCards {
    std::vector<CardSpell> spells;
    int unreadable = 0;
};

// Reads the book's spell files below the data folder. The school follows each
// caster's "school as Wizard school" switch in `profile`, as the Spell View
// does. Shows nothing: the caller reports the count.
BookCards CollectCardSpells(const std::vector<CGroupSpell>& groups, IProfile& profile);
