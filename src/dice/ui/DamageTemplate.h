// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The critical-hit result; the four empty statics only mark where it draws.
const DialogTemplate& DamageTemplate();

inline constexpr int IDD_DAMAGE = 141;
inline constexpr int IDC_DAMAGE_FRAME = 1049;
inline constexpr int IDC_DAMAGE_PICTURE = 1047;
inline constexpr int IDC_DAMAGE_HP_LABEL = 1050;
inline constexpr int IDC_DAMAGE_LOCATION_LABEL = 1051;
inline constexpr int IDC_DAMAGE_HP = 1052;
inline constexpr int IDC_DAMAGE_LOCATION = 1053;
inline constexpr int IDC_DAMAGE_DESCRIPTION = 1054;
