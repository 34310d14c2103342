// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliText.h"

namespace {

// Measures and reshapes text for one-line messages and aligned columns. Both padding functions
// build on DisplayWidth, so they count characters rather than bytes, and they lengthen short texts
// but leave long ones uncut. The other two functions rework line breaks, by joining trimmed lines
// or by dropping the CR of a CR LF pair.
bool IsBreakSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (char ch : utf8) {
        // Bytes of the form 10xxxxxx continue a character and are skipped: a two-byte letter
        // counts as 1.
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
        // Steps over the line break; after the last line this passes the size and ends the loop.
        pos = end + 1;
    }
    return out;
}

std::string WithUnixLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR without an LF behind it is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}
