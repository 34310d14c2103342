// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Utf8.h"

#include <cstddef>

namespace {

// Windows-1252's 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80..0x9F goes through the table: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
std::uint32_t Cp1252CodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            // 0xC0 and 0xC1 could only start overlong forms of ASCII, hence the lower bound of
            // 0xC2.
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        // The whole sequence must fit, which also keeps s[i + 1] below in range.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        // Overlong three- and four-byte forms, surrogates and code points
        // past U+10FFFF are not text.
        const auto c1 = static_cast<unsigned char>(s[i + 1]);
        // For example, E0 9F BF would decode to U+07FF, which fits in two bytes, and ED A0 80 to
        // the surrogate U+D800.
        if (c == 0xE0 && c1 < 0xA0) return false;
        if (c == 0xED && c1 >= 0xA0) return false;
        if (c == 0xF0 && c1 < 0x90) return false;
        if (c == 0xF4 && c1 >= 0x90) return false;
        i += extra + 1;
    }
    return true;
}

// The lead byte takes the top bits and each further byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The encoding is settled once for all the bytes, so a single malformed sequence makes Next read
// every byte as Windows-1252.
CodePointReader::CodePointReader(std::string_view bytes)
    : m_bytes(bytes), m_utf8(IsValidUtf8(bytes)) {}

bool CodePointReader::Next(std::uint32_t& cp) {
    if (m_pos >= m_bytes.size()) return false;
    const auto c = static_cast<unsigned char>(m_bytes[m_pos++]);
    if (!m_utf8 || c < 0x80) {
        cp = m_utf8 ? c : Cp1252CodePoint(c);
        return true;
    }
    // Valid UTF-8: the lead byte says how many continuation bytes follow.
    const std::size_t extra = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC starts as 2, then becomes 0x82, then 0x20AC. The loop needs no
    // bounds check because the constructor validated the sequences.
    cp = c & (0x3Fu >> extra);
    for (std::size_t k = 0; k < extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(m_bytes[m_pos++]) & 0x3Fu);
    return true;
}

std::string ToUtf8(std::string_view bytes) {
    CodePointReader reader(bytes);
    if (reader.IsUtf8()) return std::string(bytes);
    std::string out;
    // Only a first estimate: a Windows-1252 byte can take up to three bytes in UTF-8, so the
    // string may still grow.
    out.reserve(bytes.size() + bytes.size() / 2);
    std::uint32_t cp = 0;
    while (reader.Next(cp)) AppendUtf8(out, cp);
    return out;
}
