// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The language the windows speak: the program's catalogue and Qt's own
// (qtbase_<lang>), and what the profile keeps of the user's choice.

// Shows every text in `language` ("en", "it", "" for the original texts)
// from now on, and has every open window retranslate itself at once: each
// top-level widget and its children receive QEvent::LanguageChange before
// this returns. Returns false when the language's catalogue could not be
// loaded (the original texts show then).
bool ApplyLanguage(const std::string& language);

// The same for a choice: "system" (the system's language), "en", "it" or
// "original"; remembered as the choice in use.
bool ApplyLanguageChoice(const std::string& choice);
// The choice last applied; "original" before any.
std::string CurrentLanguageChoice();

// The user's choice as the profile keeps it, in section [Interface], entry
// Language: "system", "en", "it" or "original"; "system" when it holds none
// or something else.
std::string ProfileLanguageChoice();
void SaveLanguageChoice(const std::string& choice);

// Whether the critical-hit tables show how they reached a description (the
// "DEBUG Info" box): always with the original texts, which have always
// shown it; in English and Italian only when the user asked for it, in
// section [Interface], entry ShowTablesWorking.
bool ShowsTablesWorking();
bool TablesWorkingChosen();
void SaveTablesWorkingChosen(bool show);
