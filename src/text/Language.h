// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which language the program's texts are shown in. A language is "en" or
// "it", the catalogues we ship; the empty language is the original texts,
// which need no catalogue.

// The choices a user can make, as the command line (--lang), the
// environment (ARVENDO_LANG) and the profile spell them.
inline constexpr std::string_view kLanguageSystem = "system";
inline constexpr std::string_view kLanguageOriginal = "original";
inline constexpr std::string_view kLanguageEnglish = "en";
inline constexpr std::string_view kLanguageItalian = "it";

// The environment variable that chooses the language for one run, below
// --lang and above the profile; the tests pin "original" with it.
inline constexpr const char* kLanguageVariable = "ARVENDO_LANG";

// The choice as written, when it is one of the four; nullopt otherwise.
std::optional<std::string> ParseLanguageChoice(std::string_view text);

// The language the system's settings ask for, as gettext reads them:
// LANGUAGE (a list, the first entry we have a catalogue for), else the first
// set of LC_ALL, LC_MESSAGES and LANG. "C", "POSIX" and a language we have
// no catalogue for give the original texts ("").
using GetEnv = std::function<const char*(const char*)>;
std::string SystemLanguage(const GetEnv& getEnv);
std::string SystemLanguage();

// The language of a choice: "system" the system's, "original" "".
std::string LanguageOf(std::string_view choice, const GetEnv& getEnv);

// The choice that rules one run: the command line's, else ARVENDO_LANG's
// (when valid), else the profile's (when valid), else "system".
std::string EffectiveChoice(std::string_view commandLine, std::string_view profile,
                            const GetEnv& getEnv);

// Shows the texts in `language` from now on: loads its catalogue from the
// first folder of CatalogueFolders() that has <language>/LC_MESSAGES/arvendo.mo.
// When none has it, or the language is "", the original texts show and it
// returns false (with `error` saying why, for a language that was asked for).
bool UseLanguage(const std::string& language, std::string* error = nullptr);

// The language whose catalogue is in use; "" for the original texts.
std::string CurrentLanguage();

// Where catalogues are looked for: beside the program in the build tree
// (<dir>/locale), below its installed prefix (<dir>/../share/locale), and the
// prefix it was built for.
std::vector<std::string> CatalogueFolders();
// Puts `folder` first in CatalogueFolders(): for programs that do not live
// where the catalogues were built, such as the tests.
void SetCatalogueFolder(const std::string& folder);
