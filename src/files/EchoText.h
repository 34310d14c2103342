// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Values echoed in error messages: what the user typed, or a name read from
// the data folder. An error line on a terminal must stay one line, and what it
// echoes must not be able to steer the terminal (escape sequences) or cut the
// text short (a NUL).

// How many characters of a value an error shows before "…".
inline constexpr std::size_t kEchoedChars = 200;

// `bytes` as an error shows it: bytes that are valid UTF-8 as they are,
// anything else read as Windows-1252; control characters written as escapes
// (\0, \t, \n, \r, \x1b, ... and \u0085 for the C1 ones); cut after
// kEchoedChars characters with "…". The result is valid UTF-8.
std::string EchoValue(std::string_view bytes);

// A whole message's control characters written as EchoValue writes them,
// without the cut.
std::string EscapeControls(std::string_view bytes);
