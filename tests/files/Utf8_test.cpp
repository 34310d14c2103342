// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks UTF-8 in both directions: which byte strings are valid, how code points are written, and
// how text that may be Windows-1252 is read and converted. The choice between the two encodings is
// made once for a whole text, so CodePointReader and ToUtf8 have to agree on it. Whatever ToUtf8
// returns must pass IsValidUtf8.
struct Case {
    const char* what;
    std::string bytes;
    bool valid;
};

// Well-formed means more than the right lead and continuation bytes: C0 AF would decode to 0x2F,
// which fits in one byte, ED A0 80 to the surrogate U+D800, and F4 90 80 80 to U+110000, one past
// the last code point.
TEST(Utf8, ValidOnlyForWellFormedText) {
    const Case cases[] = {
        {"ASCII", "Magic Missile", true},
        {"two bytes", "Palla di fuoco \xC3\xA0", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x8E\xB2", true},
        {"Windows-1252 byte", "Caf\xE9", false},
        {"cut short", "\xE2\x82", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"stray continuation", "\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
}

TEST(Utf8, AppendWritesEachLength) {
    std::string out;
    // One code point for each length, from one byte to four, so the result has 1 + 2 + 3 + 4 = 10
    // bytes.
    for (std::uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0x1F3B2u}) AppendUtf8(out, cp);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2");
    EXPECT_TRUE(IsValidUtf8(out));
}

// Each text as the reader reads it, and what ToUtf8 makes of it.
TEST(Utf8, ReadAsUtf8OrWindows1252) {
    struct ReadCase {
        const char* what;
        std::string bytes;
        bool utf8;
        std::vector<std::uint32_t> codePoints;
        // In Windows-1252 each byte is a character of its own: ED A0 80 gives three code points
        // and 2 + 2 + 3 bytes of UTF-8.
        std::string inUtf8;
    };
    const ReadCase cases[] = {
        {"empty", "", true, {}, ""},
        {"ASCII with a NUL", std::string("a\0b", 3), true, {'a', 0, 'b'}, std::string("a\0b", 3)},
        {"every length",
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2",
         true,
         {0x41, 0xE9, 0x20AC, 0x1F3B2},
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2"},
        {"highest", "\xF4\x8F\xBF\xBF", true, {0x10FFFF}, "\xF4\x8F\xBF\xBF"},
        {"Windows-1252 letters",
         "Fl\xE8"
         "che \x80\x9F\xFF",
         false,
         {'F', 'l', 0xE8, 'c', 'h', 'e', ' ', 0x20AC, 0x178, 0xFF},
         "Fl\xC3\xA8"
         "che \xE2\x82\xAC\xC5\xB8\xC3\xBF"},
        {"undefined bytes keep C1",
         "\x81\x8D\x8F\x90\x9D",
         false,
         {0x81, 0x8D, 0x8F, 0x90, 0x9D},
         "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        // One bad sequence makes the whole text Windows-1252, its good ones too.
        {"surrogate", "\xED\xA0\x80", false, {0xED, 0xA0, 0x20AC}, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"mixed", "\xC3\xA9\xE9", false, {0xC3, 0xA9, 0xE9}, "\xC3\x83\xC2\xA9\xC3\xA9"},
        {"cut short", "\xE2\x82", false, {0xE2, 0x201A}, "\xC3\xA2\xE2\x80\x9A"},
    };
    for (const ReadCase& c : cases) {
        CodePointReader reader(c.bytes);
        EXPECT_EQ(reader.IsUtf8(), c.utf8) << c.what;
        std::vector<std::uint32_t> read;
        // The end is told by Next's return value, since 0 is a code point a text may hold.
        std::uint32_t cp = 0;
        while (reader.Next(cp)) read.push_back(cp);
        EXPECT_EQ(read, c.codePoints) << c.what;
        // Once at the end, the reader stays there.
        EXPECT_FALSE(reader.Next(cp)) << c.what;
        EXPECT_EQ(ToUtf8(c.bytes), c.inUtf8) << c.what;
        EXPECT_TRUE(IsValidUtf8(ToUtf8(c.bytes))) << c.what;
    }
}

}  // namespace
