// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/EchoText.h"

#include <gtest/gtest.h>

#include <string>

#include "files/Utf8.h"

namespace {

// Feeds byte strings through EchoValue and compares the printable form, then calls EscapeControls
// by itself. The table fixes how the work fits together: bytes that are not valid UTF-8 are read
// as Windows-1252, control characters become visible escapes, and text over 200 characters is cut
// and ends in an ellipsis.
TEST(EchoText, ControlCharactersAreShownAndLongValuesCut) {
    const std::string x200(200, 'x');
    const struct {
        const char* what;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", "Magic Missile", "Magic Missile"},
        {"UTF-8 as it is", "Palla di fuoco \xC3\xA0", "Palla di fuoco \xC3\xA0"},
        {"Windows-1252 read as such", "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"line ends and tab", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"NUL", std::string("a\0b", 3), "a\\0b"},
        {"escape sequence", "\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
        {"DEL", "\x7f", "\\x7f"},
        {"C1 control in UTF-8",
         "\xC2\x9B"
         "31m",
         "\\u009b31m"},
        {"C1 control of Windows-1252", "\x81\xE9", "\\u0081\xC3\xA9"},
        {"a backslash stays", "a\\nb", "a\\nb"},
        {"200 characters stay whole", x200, x200},
        {"201 are cut", x200 + "y", x200 + "…"},
        {"counted in characters, not bytes", std::string(100, 'x') + std::string(150, '\xE9'),
         std::string(100, 'x') +
             [] {
                 // std::string(n, c) repeats a single byte, so the two-byte character is appended
                 // in a loop.
                 std::string e;
                 for (int i = 0; i < 100; ++i) e += "\xC3\xA9";
                 return e;
             }() +
             "…"},
        {"an escape is not split by the cut", std::string(199, 'x') + "\n",
         std::string(199, 'x') + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit counts the escaped text: 199 x and a newline are 200 characters, but 201 once
        // escaped, so the whole escape goes.
        const std::string shown = EchoValue(c.bytes);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(IsValidUtf8(shown));
    }
    // EscapeControls does not cut: 401 characters go in and 404 come out.
    EXPECT_EQ(EscapeControls(x200 + "\x1b" + x200), x200 + "\\x1b" + x200);
}

}  // namespace
