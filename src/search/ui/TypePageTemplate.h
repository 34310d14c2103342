// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The search sheet's "Type" page: caster type, levels, schools, reversible.
const DialogTemplate& TypePageTemplate();

// CTypePage looks its controls up by these ids, so each must differ within the page. They also
// stay clear of the String page's: the controls here end at 1084 and those there begin at 1085.
inline constexpr int IDD_SEARCH_TYPE = 101;
inline constexpr int IDC_SEARCH_CASTER_LABEL = 1069;
inline constexpr int IDC_SEARCH_CASTER = 1071;
inline constexpr int IDC_SEARCH_LEVEL_FRAME = 1079;
inline constexpr int IDC_SEARCH_LEVELS = 1073;
inline constexpr int IDC_LEVELS_ALL = 1077;
inline constexpr int IDC_LEVELS_CLEAR = 1078;
inline constexpr int IDC_SEARCH_SCHOOL_FRAME = 1080;
inline constexpr int IDC_SEARCH_SCHOOLS = 1075;
inline constexpr int IDC_SCHOOLS_ALL = 1081;
inline constexpr int IDC_SCHOOLS_CLEAR = 1082;
inline constexpr int IDC_ONLY_REVERSIBLE = 1084;
