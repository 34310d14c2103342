// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/Prompter.h"
#include "spells/SpellRecord.h"

class CTextReader;

// Spell files and their paths in the library, which lies below the data folder
// (the working directory) as <caster>/<level>/<spellName>.txt, with any depth
// of folders allowed below a level.

// The box for a spell file that cannot be opened: "Unable to open the file:\n"
// + path, the application's name as caption, a stop icon and OK.
void ReportUnopenableFile(const std::string& path, IPrompter& prompter);

// What a listing reads of each spell file: enough for lines 1 and 2 of any
// real spell, and a bound on what a file without line ends can cost.
inline constexpr std::size_t kSpellHeadBytes = 8 * 1024;

// The last line of the description of a file cut at the reader's limit.
inline constexpr char kCutMark[] =
    "[... The file goes on past its first 16 MB, which is all that is shown. ...]";

// Reads and parses a spell file, no more than its first kMaxTextFileBytes;
// a file cut there ends its description with kCutMark. When it cannot be
// opened (missing, or not a regular file), shows ReportUnopenableFile's box
// and yields nothing. Missing lines read as empty.
std::optional<SpellRecord> ParseSpellFile(const std::string& path, IPrompter& prompter);
// The same parse over a spell file's bytes held in memory: the same lines,
// the same limit and cut mark.
SpellRecord ParseSpellBytes(std::string bytes);
// Parses from an open reader, from its current line on.
SpellRecord ParseSpellLines(CTextReader& reader);

// caster/level/spellName.txt, whether or not it exists.
std::string BuildSpellPath(std::string_view caster, std::string_view level,
                           std::string_view spellName);

// The path, relative to the data folder, of the first file named exactly
// `fileName` anywhere below `directory`, searched depth-first in listing
// order; empty when there is none, when `fileName` is empty, or when
// `directory` is empty.
//
// A match whose path cannot be expressed below the data folder (a `directory`
// outside it) shows the box "ERRORE in ricerca file!!" / "ERRORE DI RICERCA"
// and is kept as a provisional result (its absolute path) while the search
// goes on; a subfolder searched after it replaces it with its own result,
// even an empty one.
std::string FindSpellFile(const std::string& directory, std::string_view fileName,
                          IPrompter& prompter);

// FindSpellFile(caster, spellName + ".txt") when `level` is "Global",
// otherwise BuildSpellPath(caster, level, spellName).
std::string ResolveSpellPath(const std::string& caster, std::string_view level,
                             std::string_view spellName, IPrompter& prompter);

// With `wantWizardPart`, the text before the first ")(" (empty when there is
// none); otherwise the text from the "(" of the first ")(" to the end (the
// whole line when there is none).
std::string SchoolLinePart(std::string_view schoolLine, bool wantWizardPart);
std::string_view SchoolLinePartView(std::string_view schoolLine, bool wantWizardPart);

// The school shown for a spell: the text between the first "(" and the first
// ")" of the line, or of its sphere part when `useSpherePart`.
std::string SchoolDisplayName(std::string_view schoolLine, bool useSpherePart);

// A file's title: its name without the extension (the text before the last
// "."; the whole name when it has none).
std::string_view FileTitle(std::string_view fileName);
// A name cut before its first "." (the whole name when it has none), the way
// the lists show files.
std::string_view NameBeforeFirstDot(std::string_view fileName);
