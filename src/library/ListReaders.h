// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/SpellList.h"

// Reads a spell list from its bytes: the 5e SRD data set's JSON, Open5e's
// JSON, CSV with a header row (UTF-8 or Windows-1252), or an export of ours.
// With ListFormat::Auto the form is told by the list's shape, and `format`
// of the result says which was taken. Never throws: a list that cannot be
// read at all has `fatal` set, a record that cannot be used is left out
// with a message in `errors` naming it (its number from 1, and its name
// when it has one).
SpellList ReadSpellList(std::string_view bytes, ListFormat format = ListFormat::Auto);

// Reads the list file at `path`: a regular file of at most kMaxListBytes.
SpellList ReadSpellListFile(const std::string& path, ListFormat format = ListFormat::Auto);

// Reads several list files (the pages of one list, or lists of different
// kinds) as one list: their spells in the order given, each message of a
// file's records naming the file when there are several. One file that
// cannot be read makes the whole list unreadable, naming it.
SpellList ReadSpellListFiles(const std::vector<std::string>& paths,
                             ListFormat format = ListFormat::Auto);

// `n` with its digits in groups of three ("67 108 865").
std::string GroupedDigits(std::uintmax_t n);

// The first whole number written in `text` ("1st Level" gives 1, "Level 11"
// gives 11), or -1 when it holds none.
int FirstWholeNumber(std::string_view text);
