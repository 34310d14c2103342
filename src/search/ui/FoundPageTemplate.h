// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The search sheet's "Found" page: the spells the last search found.
const DialogTemplate& FoundPageTemplate();

inline constexpr int IDD_SEARCH_FOUND = 143;
inline constexpr int IDC_FOUND_FRAME = 1103;
inline constexpr int IDC_FOUND_LIST = 1017;
