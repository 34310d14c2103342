// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The Roll Log: the window's caption, font and first size. Its controls are
// laid out in code, so that they follow the window when it is resized.
const DialogTemplate& RollLogTemplate();

inline constexpr int IDD_ROLL_LOG = 170;
inline constexpr int IDC_ROLLLOG_EXPRESSION = 1200;
inline constexpr int IDC_ROLLLOG_ROLL = 1201;
inline constexpr int IDC_ROLLLOG_ERROR = 1202;
inline constexpr int IDC_ROLLLOG_UNAVAILABLE = 1203;
inline constexpr int IDC_ROLLLOG_LIST = 1204;
inline constexpr int IDC_ROLLLOG_EXPORT = 1205;
inline constexpr int IDC_ROLLLOG_CLEAR = 1206;
inline constexpr int IDC_ROLLLOG_CLOSE = 1207;
inline constexpr int IDC_ROLLLOG_LABEL = 1208;
// The saved rolls beside the log, the chart, and where an export went.
inline constexpr int IDC_ROLLLOG_SAVED_LABEL = 2400;
inline constexpr int IDC_ROLLLOG_SAVED_LIST = 2401;
inline constexpr int IDC_ROLLLOG_SAVED_NAME_LABEL = 2402;
inline constexpr int IDC_ROLLLOG_SAVED_NAME = 2403;
inline constexpr int IDC_ROLLLOG_SAVED_ADD = 2404;
inline constexpr int IDC_ROLLLOG_SAVED_RENAME = 2405;
inline constexpr int IDC_ROLLLOG_SAVED_DELETE = 2406;
inline constexpr int IDC_ROLLLOG_SAVED_UP = 2407;
inline constexpr int IDC_ROLLLOG_SAVED_DOWN = 2408;
inline constexpr int IDC_ROLLLOG_SAVED_ROLL = 2409;
inline constexpr int IDC_ROLLLOG_CHART = 2410;
inline constexpr int IDC_ROLLLOG_EXPORTED = 2411;

// The columns of the log.
inline constexpr int kRollLogColTime = 0;
inline constexpr int kRollLogColSource = 1;
inline constexpr int kRollLogColExpression = 2;
inline constexpr int kRollLogColDice = 3;
inline constexpr int kRollLogColTotal = 4;
inline constexpr int IDC_ROLLLOG_MODE_LABEL = 2390;
inline constexpr int IDC_ROLLLOG_MODE = 2391;
inline constexpr int IDC_ROLLLOG_REVEAL = 2392;
inline constexpr int IDC_ROLLLOG_GAPS = 2393;
