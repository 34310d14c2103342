// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The mouse codes the notification-area icon passes to the main window.
inline constexpr int WM_LBUTTONDOWN = 513;
inline constexpr int WM_LBUTTONDBLCLK = 515;
