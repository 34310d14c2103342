// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The level folders the search offers for `caster`: its folders, each named
// before its first ".", in the order they are listed; no "Global", nothing
// deeper. A link to a folder is not a level of this library.
std::vector<std::string> SearchLevelFolders(const std::string& caster);
