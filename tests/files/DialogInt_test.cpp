// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DialogInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

// Checks the strict reading of a number box: optional white space on both sides, at most one sign
// directly before decimal digits, and a value that fits an int. Anything left over, such as the x
// in "5x" or an embedded NUL, refuses the whole text, where AtoiLike would keep the leading number
// or clamp it.
TEST(DialogInt, WhatANumberBoxAccepts) {
    struct Case {
        std::string text;
        std::optional<int> value;  // none: refused
    };
    const Case cases[] = {
        {"18", 18},
        {"+7", 7},
        {"-10", -10},
        {"-0", 0},
        {" \t\n\v\f\r12 \t\n\v\f\r", 12},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"5x", std::nullopt},
        {"5 5", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"\xc2\xa0"
         "5",
         std::nullopt},  // a no-break space is no white space here
        {std::string("5\0", 2), std::nullopt},
    };
    for (const Case& c : cases) {
        // A marker no case uses: after a refusal it must still be there, so the caller's old value
        // survives bad input.
        int value = 12345;
        EXPECT_EQ(ParseDialogInt(c.text, value), c.value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value.value_or(12345)) << '"' << c.text << '"';
    }
}
