// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ProfileFile.h"

#include <cstdint>
#include <cstdlib>

#include "cli/CliText.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "files/UserFolders.h"
#include "files/Utf8.h"

namespace {

// Bigger than any profile the window program writes.
constexpr std::size_t kMaxProfileBytes = 1 << 20;

// Gives 0 to 15, or -1 for any other character, so callers test the sign before they use the
// result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of a "%UXXXX" escape at `i`; false when there is none.
bool UnitEscapeAt(std::string_view text, std::size_t i, std::uint32_t& unit) {
    // The length test comes first because the loop below reads up to `i + 5`. It also makes a
    // start at or past the end a plain false, which Unescape relies on when it probes for a second
    // escape.
    if (i + 5 >= text.size() || text[i] != '%' || text[i + 1] != 'U') return false;
    unit = 0;
    for (std::size_t k = 2; k <= 5; ++k) {
        const int d = HexDigit(text[i + k]);
        // `unit` may hold a partial value here, so it counts only when the function returns true.
        if (d < 0) return false;
        unit = unit * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
}

// A key or section name as the settings file escapes it: "%XX" for a
// character up to U+00FF, "%UXXXX" for each UTF-16 unit of one beyond (two,
// a surrogate pair, past U+FFFF), "\" for a "/" inside a key.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::uint32_t unit = 0;
        std::uint32_t low = 0;
        if (c == '\\') {
            out += '/';
        } else if (UnitEscapeAt(text, i, unit)) {
            // Leaves `i` on the last hex digit, and the loop's own step moves past it. A following
            // escape therefore starts at `i + 1`.
            i += 5;
            if (unit >= 0xD800 && unit < 0xDC00 && UnitEscapeAt(text, i + 1, low) &&
                low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair into one code point: "%UD83D%UDE00" gives 0x10000 + (0x3D
                // << 10) + 0x200 = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            AppendUtf8(out, unit);
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            AppendUtf8(out,
                       static_cast<unsigned>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            // A "%" that starts no complete escape ends up here and is kept as it stands.
            out += c;
        }
    }
    return out;
}

// The result is a view into the caller's text, which must outlive it. Dropping '\r' matters
// because the file is read in binary mode, where a CRLF line keeps its '\r'.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A text value as the settings file escapes it: \\ \" \t \n \r and \xHHHH
// (a UTF-16 unit, two for a character past U+FFFF). Anything else after a
// backslash stands as it is.
std::string UnescapeValue(std::string_view text) {
    std::string out;
    // The unit of a \x escape at `i`, moved past; false when there is none.
    const auto unitAt = [&](std::size_t& i, std::uint32_t& unit) {
        if (i + 1 >= text.size() || text[i] != '\\' || text[i + 1] != 'x') return false;
        std::size_t k = i + 2;
        unit = 0;
        for (; k < text.size() && k < i + 6 && HexDigit(text[k]) >= 0; ++k)
            unit = unit * 16 + static_cast<std::uint32_t>(HexDigit(text[k]));
        if (k == i + 2) return false;
        i = k - 1;
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t unit = 0;
        if (unitAt(i, unit)) {
            std::size_t next = i + 1;
            std::uint32_t low = 0;
            if (unit >= 0xD800 && unit < 0xDC00 && unitAt(next, low) && low >= 0xDC00 &&
                low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            }
            AppendUtf8(out, unit);
            continue;
        }
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// A whole decimal integer, optionally quoted; false for anything else.
bool ParseInt(std::string_view text, int& value) {
    text = Trim(text);
    // The size test keeps a single quote mark from counting as both the opening and the closing
    // one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = Trim(text.substr(1, text.size() - 2));
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // Tested after each digit, so `v` cannot overflow however long the text is. 2147483648
        // itself passes because it is the magnitude of the lowest int.
        if (v > 2147483648LL) return false;
    }
    v = negative ? -v : v;
    // Only an unsigned or "+" 2147483648 is stopped here; "-2147483648" is accepted.
    if (v > 2147483647LL) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

CProfileFile::CProfileFile(const std::string& path) {
    std::string bytes;
    bool truncated = false;
    if (!IsRegularFile(path) || !ReadWholeFile(path, bytes, kMaxProfileBytes, &truncated)) return;
    // A line cut at the bound is no line.
    if (truncated) bytes.erase(bytes.rfind('\n') + 1);
    Parse(bytes);
}

CProfileFile CProfileFile::FromText(std::string_view text) {
    CProfileFile profile;
    profile.Parse(text.substr(0, kMaxProfileBytes));
    return profile;
}

void CProfileFile::Parse(std::string_view bytes) {
    std::string section;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        const std::string_view l = Trim(line);
        if (l.empty() || l.front() == ';' || l.front() == '#') continue;
        if (l.front() == '[') {
            const std::size_t close = l.find(']');
            section =
                Unescape(l.substr(1, close == std::string_view::npos ? l.size() - 1 : close - 1));
            continue;
        }
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key = Unescape(Trim(l.substr(0, eq)));
        // Keys outside any group belong to [General].
        const std::string full =
            section.empty() || section == "General" ? key : section + "/" + key;
        m_values[full] = std::string(Trim(l.substr(eq + 1)));
    }
}

std::string CProfileFile::DefaultPath() {
    const std::string base = UserBaseFolder(UserFolderKind::Config);
    return base.empty() ? std::string() : base + "/Dravik/arvendo.conf";
}

int CProfileFile::GetProfileInt(const std::string& section, const std::string& entry,
                                int defaultValue) {
    const auto it = m_values.find(ToUtf8(section) + "/" + ToUtf8(entry));
    int value = 0;
    // An entry that is missing and one whose text is not a whole int both give the caller's
    // default.
    if (it == m_values.end() || !ParseInt(it->second, value)) return defaultValue;
    return value;
}

bool CProfileFile::WriteProfileInt(const std::string&, const std::string&, int) { return false; }

std::string CProfileFile::GetProfileString(const std::string& section, const std::string& entry,
                                           const std::string& defaultValue) {
    const auto it = m_values.find(ToUtf8(section) + "/" + ToUtf8(entry));
    if (it == m_values.end()) return defaultValue;
    std::string_view value = it->second;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return UnescapeValue(value);
}
