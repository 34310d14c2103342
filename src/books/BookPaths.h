// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Where the books live and which names may become paths. Books are the files
// "SpellBook/<name>.bk" below the data folder; the exports go beside them.

inline constexpr const char* kBookFolder = "SpellBook";
inline constexpr const char* kBookExtension = ".bk";

// "SpellBook/<name>.bk", as it exists on disk when it does (any case).
std::string BookPath(std::string_view name);

// The book folder as it exists on disk ("SpellBook", "Spellbook", ...), made
// when there is none. False, with `error` in the system's words, when it is
// missing and cannot be made, or is not a folder.
bool EnsureBookFolder(std::string& folder, std::string& error);

// Names read from a book are used in paths only when they pass IsPlainName
// (files/Directory.h): one entry of a folder, never a way out of it.

// Why a typed book name cannot be used, or empty when it can. The empty name
// is not refused here: the dialog simply asks again.
std::string BookNameProblem(std::string_view name);
