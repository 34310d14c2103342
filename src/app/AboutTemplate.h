// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The About box.
const DialogTemplate& AboutTemplate();

inline constexpr int IDD_ABOUTBOX = 114;
inline constexpr int IDC_PLAY_ANIMATION = 1022;
