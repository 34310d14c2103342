// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    std::string bytes;
    bool valid;
};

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
    for (std::uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0x1F3B2u}) AppendUtf8(out, cp);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2");
    EXPECT_TRUE(IsValidUtf8(out));
}

}  // namespace
