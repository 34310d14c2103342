// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "library/SpellList.h"

// A listed spell as a spell file of the library: the name, the school line,
// the reversible line when it is one, an empty line, the six labelled field
// lines, an empty line, the description a paragraph a line, and the
// higher-level paragraphs after an empty line; LF line ends, UTF-8.
// `wizardSchools`: the caster names its spells by the wizard schools alone,
// "(School)"; any other gets "(School)(School)", so that its own section and
// the wizard schools both find it. A spell given with its file's lines is
// those lines, back in Windows-1252 when it was; false, with `error` set,
// when such a line cannot be.
bool ComposeSpellFile(const ListedSpell& spell, bool wizardSchools, std::string& bytes,
                      std::string& error);

// The spell's file title in a folder: its name without "/", "." or control
// characters (the lists cut names at the first "."), not empty, at most
// kMaxTitleBytes bytes cut at a character's end.
inline constexpr std::size_t kMaxTitleBytes = 200;
std::string SafeFileTitle(std::string_view name);

// `text` as one line: line ends and tabs become spaces, other control
// characters are dropped.
std::string OneFieldLine(std::string_view text);

// A description's line as written: as OneFieldLine, but a tab stays a tab.
std::string DescriptionLine(std::string_view text);

// Whether UTF-8 `text` holds a character that a file name must not: a
// control character (C0, DEL, C1) or one that turns or marks the direction
// of the text around it (U+202E and its kin), which would show a name other
// than the one on disk.
bool HasHiddenCharacters(std::string_view text);

// `text` without those characters.
std::string WithoutHiddenCharacters(std::string_view text);

// UTF-8 text back in Windows-1252: false when a character has no byte there.
bool Utf8ToWindows1252(std::string_view text, std::string& out);
