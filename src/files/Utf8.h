// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether `s` is well-formed UTF-8: no overlong forms, no UTF-16 surrogates,
// nothing past U+10FFFF, no sequence cut short. Text from files is shown as
// UTF-8 when it is, and as Windows-1252 otherwise.
bool IsValidUtf8(std::string_view s);

// Appends code point `cp` (at most U+10FFFF) to `out` in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);
