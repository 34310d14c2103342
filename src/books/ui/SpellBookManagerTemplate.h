// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The Spell Book Manager.
const DialogTemplate& SpellBookManagerTemplate();

inline constexpr int IDD_BOOK_MANAGER = 159;
// The ids tie the rows of the template to the code that handles the controls, so a value must not
// be used twice in this window. IDC_STATIC and IDCANCEL, also used there, are not defined here.
inline constexpr int IDC_BOOK_LIST = 1112;
inline constexpr int IDC_BOOK_TREE = 1113;
inline constexpr int IDC_SPELL_ADD = 1115;
inline constexpr int IDC_SPELL_DELETE = 1116;
inline constexpr int IDC_SPELL_VIEW = 1117;
inline constexpr int IDC_BOOK_ADD = 1118;
inline constexpr int IDC_BOOK_DELETE = 1119;
inline constexpr int IDC_TO_RTF = 1120;
inline constexpr int IDC_TO_HTML = 1121;
inline constexpr int IDC_BOOK_PRINT = 1122;
inline constexpr int IDC_AUTOVIEW = 1123;
inline constexpr int IDC_MODIFIED = 1124;
