// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The Spell Finder: the window's caption, font and first size. Its controls
// are laid out in code, so that the results and the spell follow the window
// when it is resized.
const DialogTemplate& SpellFinderTemplate();

inline constexpr int IDD_SPELL_FINDER = 190;
inline constexpr int IDC_FINDER_QUERY_LABEL = 1900;
inline constexpr int IDC_FINDER_QUERY = 1901;
inline constexpr int IDC_FINDER_CASTER_LABEL = 1902;
inline constexpr int IDC_FINDER_CASTER = 1903;
inline constexpr int IDC_FINDER_LEVEL_LABEL = 1904;
inline constexpr int IDC_FINDER_LEVEL = 1905;
inline constexpr int IDC_FINDER_SCHOOL_LABEL = 1906;
inline constexpr int IDC_FINDER_SCHOOL = 1907;
inline constexpr int IDC_FINDER_BOOK_LABEL = 1908;
inline constexpr int IDC_FINDER_BOOK = 1909;
inline constexpr int IDC_FINDER_REVERSIBLE = 1910;
inline constexpr int IDC_FINDER_VERBAL = 1911;
inline constexpr int IDC_FINDER_SOMATIC = 1912;
inline constexpr int IDC_FINDER_MATERIAL = 1913;
inline constexpr int IDC_FINDER_MEMORIZED = 1914;
inline constexpr int IDC_FINDER_RESULTS = 1915;
inline constexpr int IDC_FINDER_STATUS = 1916;
inline constexpr int IDC_FINDER_TITLE = 1917;
inline constexpr int IDC_FINDER_SPELL_SCHOOL = 1918;
inline constexpr int IDC_FINDER_RANGE = 1919;
inline constexpr int IDC_FINDER_COMPONENTS = 1920;
inline constexpr int IDC_FINDER_DURATION = 1921;
inline constexpr int IDC_FINDER_CASTING_TIME = 1922;
inline constexpr int IDC_FINDER_AREA = 1923;
inline constexpr int IDC_FINDER_SAVING_THROW = 1924;
inline constexpr int IDC_FINDER_SPELL_REVERSIBLE = 1925;
inline constexpr int IDC_FINDER_DESCRIPTION = 1926;
inline constexpr int IDC_FINDER_OPEN = 1927;
inline constexpr int IDC_FINDER_ADD_TO_BOOK = 1928;
inline constexpr int IDC_FINDER_MEMORIZE = 1929;
inline constexpr int IDC_FINDER_CLOSE = 1930;

// The columns of the results.
inline constexpr int kFinderColName = 0;
inline constexpr int kFinderColCaster = 1;
inline constexpr int kFinderColLevel = 2;
inline constexpr int kFinderColSchool = 3;
