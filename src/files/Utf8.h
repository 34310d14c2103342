// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Whether `s` is well-formed UTF-8: no overlong forms, no UTF-16 surrogates,
// nothing past U+10FFFF, no sequence cut short. Text from files is shown as
// UTF-8 when it is, and as Windows-1252 otherwise.
bool IsValidUtf8(std::string_view s);

// Appends code point `cp` (at most U+10FFFF) to `out` in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);

// Reads bytes as the program shows them, one code point at a time: as UTF-8
// when all of them are valid UTF-8, else each byte as Windows-1252 (the five
// bytes the code page leaves undefined keep their C1 code points).
class CodePointReader {
  public:
    explicit CodePointReader(std::string_view bytes);

    // Whether the bytes read as UTF-8.
    bool IsUtf8() const { return m_utf8; }
    // The next code point; false at the end.
    bool Next(std::uint32_t& cp);

  private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_utf8;
};

// The bytes in UTF-8: as they are when they are valid UTF-8, else converted
// from Windows-1252.
std::string ToUtf8(std::string_view bytes);
