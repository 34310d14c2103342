// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliText.h"

#include <cstdint>

#include "files/Utf8.h"

namespace {

// Windows-1252's 0x80..0x9F; the rest of the code page is Latin-1. The five
// bytes the code page leaves undefined keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsBreakSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::string ToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (char ch : utf8) {
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++width;
    }
    return width;
}

std::string PadRight(std::string_view utf8, std::size_t width) {
    std::string out(utf8);
    const std::size_t w = DisplayWidth(utf8);
    if (w < width) out.append(width - w, ' ');
    return out;
}

std::string PadLeft(std::string_view utf8, std::size_t width) {
    const std::size_t w = DisplayWidth(utf8);
    std::string out(w < width ? width - w : 0, ' ');
    out += utf8;
    return out;
}

std::string OneLine(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && IsBreakSpace(line.front())) line.remove_prefix(1);
        while (!line.empty() && IsBreakSpace(line.back())) line.remove_suffix(1);
        if (!line.empty()) {
            if (!out.empty()) {
                const char last = out.back();
                const bool punctuated =
                    last == '.' || last == '!' || last == '?' || last == ':' || last == ';';
                out += punctuated ? " " : "; ";
            }
            out += line;
        }
        pos = end + 1;
    }
    return out;
}

std::string WithUnixLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}
