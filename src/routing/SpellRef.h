// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Names one spell between the tools. It travels by address in a synchronous
// message, so it lives on the sender's stack; receivers copy what they keep.
struct SpellRef {
    std::string caster;
    int schoolIndex = 0;  // read only by the receiver of a show-spell request
    std::string level;    // a level folder, or "Global"
    std::string spellName;
};
