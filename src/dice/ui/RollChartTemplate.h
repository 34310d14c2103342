// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The chart of the Roll Log: the window's caption, font and first size. Its
// controls are laid out in code, so that they follow the window.
const DialogTemplate& RollChartTemplate();

inline constexpr int IDD_ROLL_CHART = 220;
inline constexpr int IDC_ROLLCHART_FIRST_LABEL = 2420;
inline constexpr int IDC_ROLLCHART_FIRST = 2421;
inline constexpr int IDC_ROLLCHART_SECOND_LABEL = 2422;
inline constexpr int IDC_ROLLCHART_SECOND = 2423;
inline constexpr int IDC_ROLLCHART_SHOW = 2424;
inline constexpr int IDC_ROLLCHART_ERROR = 2425;
inline constexpr int IDC_ROLLCHART_VIEW = 2426;
inline constexpr int IDC_ROLLCHART_SUMMARY = 2427;
inline constexpr int IDC_ROLLCHART_POINTER = 2428;
inline constexpr int IDC_ROLLCHART_CLOSE = 2429;
