// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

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

// The first whole number written in `text` ("1st Level" gives 1, "Level 11"
// gives 11), or -1 when it holds none.
int FirstWholeNumber(std::string_view text);
