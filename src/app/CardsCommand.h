// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

struct CommandLine;

// arvendo --cards BOOK [--day] --out FILE.pdf [--paper a4|letter], run in the data
// folder once the application object exists: writes the book's spell cards
// (with --day those of its day's memorized spells)
// and says what went wrong in one line on standard error. `startFolder` is
// where the program was started, which a relative --out is taken from.
// Returns the exit code: 0 written, 1 no such book or the file could not be
// written, 3 written but some spell files could not be read.
int RunCardsCommand(const CommandLine& args, const std::filesystem::path& startFolder);

inline constexpr int kExitUnreadableSpells = 3;
