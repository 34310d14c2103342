// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The Dice Roller.
const DialogTemplate& DiceRollerTemplate();

// Numbers that tie the Dice Roller's template to the code that handles its controls; each control
// that is addressed needs its own number within the dialog.
inline constexpr int IDD_DICE_ROLLER = 111;
inline constexpr int IDC_DICE_COUNT = 1024;
inline constexpr int IDC_DICE_SPIN = 1019;
// The dice run without a gap from 1009 to 1016, in the template's order from d100 down to d4.
inline constexpr int IDC_RADIO_D100 = 1009;
inline constexpr int IDC_RADIO_D30 = 1010;
inline constexpr int IDC_RADIO_D20 = 1011;
inline constexpr int IDC_RADIO_D12 = 1012;
inline constexpr int IDC_RADIO_D10 = 1013;
inline constexpr int IDC_RADIO_D8 = 1014;
inline constexpr int IDC_RADIO_D6 = 1015;
inline constexpr int IDC_RADIO_D4 = 1016;
inline constexpr int IDC_RESULTS = 1017;
inline constexpr int IDC_CRITICAL_HIT = 1020;
inline constexpr int IDC_ROLL = 4;
inline constexpr int IDC_CLEAR = 3;
inline constexpr int IDC_EXIT = 1066;
inline constexpr int IDC_TOTAL = 1053;
inline constexpr int IDC_TOTAL_LABEL = 1054;
// The results list's column header, a label.
inline constexpr int IDC_RESULTS_HEADER = 2520;
