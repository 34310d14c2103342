// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SpellFileText.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "files/Utf8.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

namespace {

// Turns a ListedSpell into the bytes of a spell file and fits names for use as file titles.
// ComposeSpellFile takes one of two paths: a spell that carries its file's lines has them joined
// again, in Windows-1252 when flagged, while one without is built line by line from its fields. On
// the second path small helpers fold the material, concentration and ritual into the value texts,
// and FieldLine keeps a value from spilling onto a second line. No state lasts between calls
// except a constant table built on first use.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        char a = text[i], b = start[i];
        // Folding covers A to Z alone, so the bytes of a multi-byte UTF-8 character must match
        // exactly and the locale plays no part.
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The bound is written as a sum because text.size() - part.size() would wrap round when `part` is
// the longer one. An empty `part` is found in any text.
bool ContainsNoCase(std::string_view text, std::string_view part) {
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (StartsWithNoCase(text.substr(i), part)) return true;
    return false;
}

// The value is cleaned before the test, so one of nothing but spaces also gets the `none` text:
// "Range: -".
std::string Labelled(const char* label, const std::string& value, const char* none) {
    const std::string line = OneFieldLine(value);
    return std::string(label) + (line.empty() ? none : line);
}

// The material goes in brackets after the components: "V, S, M" with "a feather" gives "V, S, M (a
// feather)". With no components given, the material alone implies "M".
std::string ComponentsValue(const ListedSpell& s) {
    std::string value = OneFieldLine(s.components);
    const std::string material = OneFieldLine(s.material);
    if (!material.empty()) {
        if (value.empty()) value = "M";
        value += " (" + material + ")";
    }
    return value;
}

// Puts the concentration flag into words unless the value already starts with it. "Up to 1 minute"
// becomes "Concentration, up to 1 minute", the capital lowered because it now stands inside the
// phrase.
std::string DurationValue(const ListedSpell& s) {
    std::string value = OneFieldLine(s.duration);
    if (!s.concentration || StartsWithNoCase(value, "concentration")) return value;
    if (StartsWithNoCase(value, "up to ")) value[0] = 'u';
    return value.empty() ? "Concentration" : "Concentration, " + value;
}

// "1 action" becomes "1 action (ritual)". A value that mentions a ritual anywhere stays as it is,
// so the word is not written twice.
std::string CastingTimeValue(const ListedSpell& s) {
    std::string value = OneFieldLine(s.castingTime);
    if (s.ritual && !ContainsNoCase(value, "ritual"))
        value += value.empty() ? "ritual" : " (ritual)";
    return value;
}

}  // namespace

namespace {

// Works on bytes: those from 0x80 up pass through, which keeps UTF-8 characters whole. Runs of
// spaces inside are not merged, so "\r\n" leaves two. Trimming takes spaces alone, so with
// `keepTabs` a leading tab survives as an indent.
std::string FieldLine(std::string_view text, bool keepTabs) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\t' && keepTabs)
            out += c;
        else if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The length of the hidden character `text` starts with, or 0.
std::size_t HiddenAt(std::string_view text) {
    // Reads byte 0 without a length check, so `text` must not be empty; both callers stop before
    // the end.
    const auto b = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (b(0) < 0x20 || b(0) == 0x7F) return 1;
    // C1: U+0080..U+009F.
    if (text.size() >= 2 && b(0) == 0xC2 && b(1) >= 0x80 && b(1) <= 0x9F) return 2;
    // U+061C, the Arabic letter mark.
    if (text.size() >= 2 && b(0) == 0xD8 && b(1) == 0x9C) return 2;
    if (text.size() >= 3 && b(0) == 0xE2) {
        // U+200E, U+200F, U+202A..U+202E, U+2066..U+2069.
        if (b(1) == 0x80 && (b(2) == 0x8E || b(2) == 0x8F || (b(2) >= 0xAA && b(2) <= 0xAE)))
            return 3;
        if (b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9) return 3;
    }
    return 0;
}

}  // namespace

std::string OneFieldLine(std::string_view text) { return FieldLine(text, false); }

std::string DescriptionLine(std::string_view text) { return FieldLine(text, true); }

bool HasHiddenCharacters(std::string_view text) {
    // Stepping by single bytes cannot match inside a valid character: 0xC2, 0xD8 and 0xE2 are lead
    // bytes, never continuation bytes.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (HiddenAt(text.substr(i)) > 0) return true;
    return false;
}

std::string WithoutHiddenCharacters(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = HiddenAt(text.substr(i)); n > 0) {
            i += n;
            continue;
        }
        out += text[i++];
    }
    return out;
}

bool Utf8ToWindows1252(std::string_view text, std::string& out) {
    // The code point each byte 0x80..0x9F stands for: a lone high byte is
    // never UTF-8, so the reader takes it as Windows-1252.
    static const auto kHigh = [] {
        // Each byte is decoded by the same reader that reads lists, so this table is its exact
        // inverse. U+20AC, the euro sign, sits at index 0 and so goes back to byte 0x80.
        std::array<std::uint32_t, 32> high{};
        for (unsigned b = 0; b < high.size(); ++b) {
            const char byte = static_cast<char>(0x80 + b);
            CodePointReader(std::string_view(&byte, 1)).Next(high[b]);
        }
        return high;
    }();
    out.clear();
    CodePointReader reader(text);
    if (!reader.IsUtf8()) return false;
    std::uint32_t cp = 0;
    while (reader.Next(cp)) {
        // In these two ranges Windows-1252 gives a character the byte equal to its code point.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto at = std::find(kHigh.begin(), kHigh.end(), cp);
        // On failure `out` keeps what was converted so far, so a caller has to discard it.
        if (at == kHigh.end()) return false;
        out += static_cast<char>(0x80 + (at - kHigh.begin()));
    }
    return true;
}

std::string SafeFileTitle(std::string_view name) {
    std::string title;
    // OneFieldLine has to run first: it makes a tab a space, where WithoutHiddenCharacters would
    // drop it and join the words.
    for (const char c : WithoutHiddenCharacters(OneFieldLine(name)))
        title += c == '/' || c == '.' ? '-' : c;
    if (title.size() > kMaxTitleBytes) {
        // title[cut] is the first byte to go. If a two-byte character fills bytes 199 and 200,
        // byte 200 is a continuation, so the cut moves back to 199 and drops the character whole.
        std::size_t cut = kMaxTitleBytes;
        // Back to the start of a character: a continuation byte is 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
        title.resize(cut);
    }
    const auto last = title.find_last_not_of(' ');
    title.resize(last == std::string::npos ? 0 : last + 1);
    // A name of dots alone, "...", has become "---" and ends as "Spell---"; an empty one becomes
    // "Spell".
    if (title.empty() || title.find_first_not_of('-') == std::string::npos) title = "Spell" + title;
    return title;
}

bool ComposeSpellFile(const ListedSpell& s, bool wizardSchools, std::string& bytes,
                      std::string& error) {
    bytes.clear();
    if (s.lines) {
        std::string text;
        for (std::size_t i = 0; i < s.lines->size(); ++i) {
            if (i > 0) text += '\n';
            text += (*s.lines)[i];
        }
        // The loop puts line ends between lines only, so the last one is added here if the file
        // had it. An empty list of lines gives an empty file.
        if (s.endsWithLineEnd && !s.lines->empty()) text += '\n';
        if (!s.windows1252) {
            bytes = std::move(text);
            return true;
        }
        if (!Utf8ToWindows1252(text, bytes)) {
            error = _("a line has a character that Windows-1252 cannot hold");
            bytes.clear();
            return false;
        }
        return true;
    }
    auto line = [&bytes](std::string_view text) {
        bytes += text;
        bytes += '\n';
    };
    line(OneFieldLine(s.name));
    if (s.fieldsAreLines) {
        line(OneFieldLine(s.schoolLine));
    } else {
        const std::string school = "(" + OneFieldLine(s.school) + ")";
        line(wizardSchools ? school : school + school);
    }
    if (s.reversible) line(kReversibleMarker);
    line("");
    if (s.fieldsAreLines) {
        // The same six fields in the same order as the labelled ones below. An empty field still
        // writes its empty line, so the later ones keep their places.
        for (const std::string* f : {&s.range, &s.components, &s.duration, &s.castingTime,
                                     &s.areaOfEffect, &s.savingThrow})
            line(OneFieldLine(*f));
    } else {
        line(Labelled("Range: ", s.range, "-"));
        line(Labelled("Components: ", ComponentsValue(s), "-"));
        line(Labelled("Duration: ", DurationValue(s), "-"));
        line(Labelled("Casting Time: ", CastingTimeValue(s), "-"));
        line(Labelled("Area of Effect: ", s.areaOfEffect, "-"));
        line(Labelled("Saving Throw: ", s.savingThrow, "none"));
    }
    line("");
    // A line end inside a paragraph becomes a space, so each paragraph takes exactly one line of
    // the file.
    for (const std::string& p : s.description) line(DescriptionLine(p));
    if (!s.higherLevel.empty()) {
        line("");
        for (const std::string& p : s.higherLevel) line(DescriptionLine(p));
    }
    // The readers give UTF-8; a file is never left half in another code.
    if (!IsValidUtf8(bytes)) bytes = ToUtf8(bytes);
    return true;
}
