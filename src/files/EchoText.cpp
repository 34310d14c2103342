// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/EchoText.h"

#include <cstdint>

#include "files/Utf8.h"

namespace {

// Windows-1252's 0x80..0x9F; the rest of the code page is Latin-1. The five
// bytes the code page leaves undefined keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kHex[] = "0123456789abcdef";

// The code point at `i` of valid UTF-8 text, and the bytes it takes.
std::uint32_t DecodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto c = static_cast<unsigned char>(s[i]);
    length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = length == 1   ? c
                       : length == 2 ? (c & 0x1F)
                       : length == 3 ? (c & 0x0F)
                                     : (c & 0x07);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// What one code point shows as: its escape, or its UTF-8.
std::string Shown(std::uint32_t cp) {
    switch (cp) {
        case 0:
            return "\\0";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            break;
    }
    if (cp < 0x20 || cp == 0x7F) return {'\\', 'x', kHex[cp >> 4], kHex[cp & 0xF]};
    if (cp >= 0x80 && cp < 0xA0) return {'\\', 'u', '0', '0', kHex[cp >> 4], kHex[cp & 0xF]};
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

std::size_t Characters(std::string_view utf8) {
    std::size_t n = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// The escaped text, cut after `limit` shown characters; an escape is never
// split.
std::string Escaped(std::string_view bytes, std::size_t limit) {
    const bool utf8 = IsValidUtf8(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 1;
        std::uint32_t cp;
        if (utf8) {
            cp = DecodeAt(bytes, i, length);
        } else {
            const auto c = static_cast<unsigned char>(bytes[i]);
            cp = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
        }
        const std::string piece = Shown(cp);
        const std::size_t width = Characters(piece);
        if (shown + width > limit) {
            out += "…";
            break;
        }
        out += piece;
        shown += width;
        i += length;
    }
    return out;
}

}  // namespace

std::string EchoValue(std::string_view bytes) { return Escaped(bytes, kEchoedChars); }

std::string EscapeControls(std::string_view bytes) {
    return Escaped(bytes, static_cast<std::size_t>(-1));
}
