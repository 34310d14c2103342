// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// Select Caster: the name of the book to add to.
const DialogTemplate& SelectCasterTemplate();

inline constexpr int IDD_SELECT_CASTER = 161;
inline constexpr int IDC_BOOK_NAME = 1116;
