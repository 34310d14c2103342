// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Text at the terminal's edge. The library's strings are bytes: names and
// spell texts written on Windows are Windows-1252, newer ones UTF-8. The
// terminal and JSON get UTF-8 either way (ToUtf8, files/Utf8.h).

// The width a UTF-8 text takes in a terminal, one column per character.
std::size_t DisplayWidth(std::string_view utf8);
// The text followed by spaces up to `width` columns.
std::string PadRight(std::string_view utf8, std::size_t width);
// Spaces up to `width` columns, then the text.
std::string PadLeft(std::string_view utf8, std::size_t width);

// A message box's text on one line: each line break becomes "; " after a
// line that ends without punctuation and " " after one that ends with it;
// blank lines and the spaces around a break are dropped.
std::string OneLine(std::string_view text);

// Text with its CR LF line ends as LF.
std::string WithUnixLineEnds(std::string_view text);
