// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The Global View: the whole spell library as one tree.
const DialogTemplate& GlobalViewTemplate();

inline constexpr int IDD_GLOBAL_VIEW = 149;
inline constexpr int IDC_LIBRARY_TREE = 1106;
inline constexpr int IDC_ADD_SPELL = 1107;
