// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// Spells of the Day, its Memorize dialog and the name of a set.
const DialogTemplate& SpellsOfDayTemplate();
const DialogTemplate& MemorizeSpellTemplate();
const DialogTemplate& DaySetNameTemplate();

// Each template carries its own ID as its first value, so these three must stay distinct.
inline constexpr int IDD_SPELLS_OF_DAY = 180;
inline constexpr int IDD_MEMORIZE_SPELL = 181;
inline constexpr int IDD_DAY_SET_NAME = 182;

inline constexpr int IDC_DAY_BOOK = 1800;
// In the template this is a placeholder, a strip of 242 by 14 kept free for the caster pages.
inline constexpr int IDC_DAY_CASTERS = 1801;
inline constexpr int IDC_DAY_LEVEL = 1802;
inline constexpr int IDC_DAY_ABILITY = 1803;
inline constexpr int IDC_DAY_APPLY = 1804;
inline constexpr int IDC_DAY_SCHOOL = 1805;
inline constexpr int IDC_DAY_HAND_SLOTS = 1806;
inline constexpr int IDC_DAY_SLOTS = 1807;
inline constexpr int IDC_DAY_SPELLS = 1808;
inline constexpr int IDC_DAY_MEMORIZE = 1809;
inline constexpr int IDC_DAY_CAST = 1810;
inline constexpr int IDC_DAY_FORGET = 1811;
inline constexpr int IDC_DAY_REST = 1812;
inline constexpr int IDC_DAY_SETS = 1813;
inline constexpr int IDC_DAY_SLOT_LEVEL = 1814;
inline constexpr int IDC_DAY_STATUS = 1815;

// Numbering restarts at a round value for each dialog, which leaves 1816 to 1819 free for the main
// window.
inline constexpr int IDC_MEM_SPELLS = 1820;
inline constexpr int IDC_MEM_COPIES = 1821;

inline constexpr int IDC_SET_NAME = 1830;

// The Sets menu's entries, and the Spell Book Manager's "Day..." entry.
inline constexpr int ID_DAY_OF_BOOK = 40050;
// The three set commands follow on from ID_DAY_OF_BOOK and lie far above the control IDs, so the
// two kinds cannot collide.
inline constexpr int ID_DAY_SET_SAVE = 40051;
inline constexpr int ID_DAY_SET_LOAD = 40052;
inline constexpr int ID_DAY_SET_DELETE = 40053;
