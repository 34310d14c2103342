// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "text/Translate.h"

// The number boxes of the dialogs: what they accept, and what they say when
// a value will not do. The windows and the command line share them.

// Parses an integer as a number box accepts one: optional white space (space,
// tab, line feed, vertical tab, form feed, carriage return), an optional
// sign, decimal digits, optional white space; the value must fit an int.
bool ParseDialogInt(const std::string& text, int& value);

// What a number box says of a text that is no integer, and of one outside
// its range.
inline constexpr const char* kParseIntMessage = N_("Please enter an integer.");
std::string RangeIntMessage(int minVal, int maxVal);
