// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The typed-in attack roll, when no result line is chosen.
const DialogTemplate& ExternRollTemplate();

inline constexpr int IDD_EXTERN_ROLL = 118;
inline constexpr int IDC_EXTERN_ROLL_LABEL = 1044;
inline constexpr int IDC_EXTERN_ROLL = 1045;
