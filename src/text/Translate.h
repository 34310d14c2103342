// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The program's texts in the user's language. A text's source (its msgid) is
// the text as the program has always shown it; with no catalogue loaded, or
// one that lacks the text, the source comes back unchanged.

// Marks a text for the catalogue where it is only stored (a template table,
// a list of names); it is translated with Tr where it is shown.
#define N_(text) text
// A text shown or printed, in the chosen language.
#define _(text) Tr(text)
// The same for a text that reads alike in two places but may be translated
// apart: `context` tells them apart (the catalogue's msgctxt).
#define C_(context, text) TrC(context, text)

const char* Tr(const char* msgid);
const char* TrC(const char* context, const char* msgid);

// A text that counts something: `msgid` for a count of one, `msgidPlural`
// for any other, translated into the form for `n` that the catalogue's
// Plural-Forms rule chooses (French takes the singular for 0 too, Polish and
// Russian have three forms). Where the program's own text reads the same for
// every count, pass it twice.
const char* TrN(const char* msgid, const char* msgidPlural, unsigned long n);

// A text with values: %1 to %9 stand for the values in the order given, so a
// translation may move them; "%%" is one "%".
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);
