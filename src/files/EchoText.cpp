// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/EchoText.h"

#include <cstdint>

#include "files/Utf8.h"

namespace {

// Turns arbitrary bytes into text fit for an error message. Escaped takes code points from a
// CodePointReader, has Shown make each an escape or UTF-8, and counts the piece with Characters
// against the limit. EchoValue and EscapeControls differ only in that limit.
constexpr char kHex[] = "0123456789abcdef";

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
    // 0x1B splits into the digits 1 and b, giving \x1b.
    if (cp < 0x20 || cp == 0x7F) return {'\\', 'x', kHex[cp >> 4], kHex[cp & 0xF]};
    if (cp >= 0x80 && cp < 0xA0) return {'\\', 'u', '0', '0', kHex[cp >> 4], kHex[cp & 0xF]};
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

std::size_t Characters(std::string_view utf8) {
    std::size_t n = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// The escaped text, cut after `limit` shown characters; an escape is never
// split.
std::string Escaped(std::string_view bytes, std::size_t limit) {
    CodePointReader reader(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t shown = 0;
    std::uint32_t cp = 0;
    while (reader.Next(cp)) {
        const std::string piece = Shown(cp);
        const std::size_t width = Characters(piece);
        // Tested before appending, to keep pieces whole: at 198 of 200, a four-character \x1b
        // gives way to the ellipsis.
        if (shown + width > limit) {
            out += "…";
            break;
        }
        out += piece;
        shown += width;
    }
    return out;
}

}  // namespace

std::string EchoValue(std::string_view bytes) { return Escaped(bytes, kEchoedChars); }

std::string EscapeControls(std::string_view bytes) {
    return Escaped(bytes, static_cast<std::size_t>(-1));
}
