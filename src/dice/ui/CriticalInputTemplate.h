// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The critical-hit input: attacker, weapon and target.
const DialogTemplate& CriticalInputTemplate();

// The dialog also uses this number, as text, for its object name.
inline constexpr int IDD_CRITICAL_INPUT = 115;
inline constexpr int IDC_THAC0_LABEL = 1025;
// This id and those of the other four edit boxes appear as plain numbers in kCriticalEditFields;
// change both together.
inline constexpr int IDC_THAC0 = 1026;
inline constexpr int IDC_ARMOR_CLASS_LABEL = 1027;
inline constexpr int IDC_ARMOR_CLASS = 1028;
inline constexpr int IDC_BONUS_HIT_LABEL = 1029;
inline constexpr int IDC_BONUS_HIT = 1030;
inline constexpr int IDC_BONUS_DAMAGE_LABEL = 1031;
inline constexpr int IDC_BONUS_DAMAGE = 1032;
inline constexpr int IDC_SAVE_VS_DEATH_LABEL = 1033;
inline constexpr int IDC_SAVE_VS_DEATH = 1034;
inline constexpr int IDC_TARGET_SIZE_LABEL = 1035;
// Not its label's id plus one, unlike the edit boxes above, so do not work out a list's id from
// its label.
inline constexpr int IDC_TARGET_SIZE = 1041;
inline constexpr int IDC_WEAPON_LABEL = 1037;
inline constexpr int IDC_WEAPON = 1038;
inline constexpr int IDC_TARGET_TYPE_LABEL = 1043;
inline constexpr int IDC_TARGET_TYPE = 1042;
inline constexpr int IDC_LOCATION_LABEL = 1039;
inline constexpr int IDC_LOCATION = 1040;
