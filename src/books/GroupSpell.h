// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "books/StringArray.h"

// One group of a spell book: the spells of the book that live in one level
// folder of one caster folder of the library, their names in ascending byte
// order without duplicates. In a .bk file it is an object of the class
// "CGroupSpell", schema 1.
struct CGroupSpell {
    std::string m_strCaster;
    std::string m_strLevel;
    CStringArray m_aSpells;

    bool operator==(const CGroupSpell&) const = default;
};

inline constexpr const char* kGroupSpellClass = "CGroupSpell";
inline constexpr unsigned kGroupSpellSchema = 1;
