// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A parsed spell file. A plain value, owned by whoever parsed it.
struct SpellRecord {
    std::string title;       // line 1
    std::string schoolLine;  // line 2
    bool reversible = false;
    // The six field lines, shown as they stand (labels included).
    std::string range;
    std::string components;
    std::string duration;
    std::string castingTime;
    std::string areaOfEffect;
    std::string savingThrow;
    // Every remaining line, each followed by "\r\n"; empty when none remain.
    std::string description;
};
