// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookArchive.h"

#include <gtest/gtest.h>

namespace {

// Checks the byte format of a saved book in both directions, along with the name array its groups
// hold. The tests spell out expected bytes as hex text, compare them with what WriteBookArchive
// produces, and pass them through Read to get groups back. Damaged copies of one 53-byte example
// show what the reader must refuse. Offsets in the tests count from that layout: group count,
// object tag, class record, then each group's two strings, name count and names.
std::string Hex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Two groups: Wizard/1 with Sleep and Wizard/2 with Web.
const std::string kExample =
    Hex("02 00 FF FF 01 00 0B 00 43 47 72 6F 75 70 53 70 65 6C 6C 06 57 69 7A 61 72 64 01 31 01 00 "
        "05 53 6C 65 65 70 01 80 06 57 69 7A 61 72 64 01 32 01 00 03 57 65 62");

// The second group's tag, 01 80, refers back to the class record that the first group carried, so
// the class name appears once in the bytes.
const std::vector<CGroupSpell> kExampleGroups = {{"Wizard", "1", {"Sleep"}},
                                                 {"Wizard", "2", {"Web"}}};

// The result starts with a stale group, so a reader that merely appends, or leaves its output
// alone on failure, is caught. Success and an empty error text must go together.
std::vector<CGroupSpell> Read(std::string_view bytes, std::string* error = nullptr) {
    std::vector<CGroupSpell> groups{{"stale", "x", {"y"}}};
    std::string why;
    const bool ok = ReadBookArchive(bytes, groups, why);
    if (error) *error = why;
    EXPECT_EQ(ok, why.empty());
    return groups;
}

}  // namespace

TEST(BookArchive, TheFiftyThreeByteExampleBothWays) {
    // The first group takes 34 bytes with its class record and the second 17, which with the
    // 2-byte count makes 53. A mistyped example stops the test here.
    ASSERT_EQ(kExample.size(), 53u);
    EXPECT_EQ(WriteBookArchive(kExampleGroups), kExample);
    std::string error;
    EXPECT_EQ(Read(kExample, &error), kExampleGroups);
    EXPECT_EQ(error, "");
}

// With no group there is no class record either, just the count.
TEST(BookArchive, AnEmptyBookIsTwoZeroBytes) {
    EXPECT_EQ(WriteBookArchive({}), std::string(2, '\0'));
    EXPECT_TRUE(Read(std::string(2, '\0')).empty());
}

// The writer picks the shortest length form; the reader takes it back.
TEST(BookArchive, StringLengthForms) {
    // Lengths up to 254 fit one byte. FF announces 16 bits, and FF FF FF announces 32. 65534
    // already needs the long form, because FF FE FF marks a wide-character string. 70000 is
    // 0x11170, stored low byte first as 70 11 01 00.
    const struct {
        std::size_t length;
        std::string prefix;
    } cases[] = {
        {0, Hex("00")},
        {1, Hex("01")},
        {254, Hex("FE")},
        {255, Hex("FF FF 00")},
        {65533, Hex("FF FD FF")},
        {65534, Hex("FF FF FF FE FF 00 00")},
        {70000, Hex("FF FF FF 70 11 01 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name(c.length, 'n');
        const std::vector<CGroupSpell> groups{{"W", "1", {name}}};
        const std::string bytes = WriteBookArchive(groups);
        // count, tag and class record, "W", "1", count 1, then the name.
        const std::size_t at = 2 + 6 + 11 + 2 + 2 + 2;
        ASSERT_GE(bytes.size(), at + c.prefix.size());
        EXPECT_EQ(bytes.substr(at, c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.size(), at + c.prefix.size() + c.length);
        EXPECT_EQ(Read(bytes), groups);
    }
}

// A 16-bit count of FF FF announces a 32-bit count, so 65535 itself cannot be written short.
TEST(BookArchive, CountsOf0xFFFFTakeThe32BitForm) {
    std::vector<std::string> names;
    for (int i = 0; i < 0xFFFF; ++i) names.push_back(std::to_string(i));
    const std::vector<CGroupSpell> oneGroup{{"W", "1", names}};
    const std::string bytes = WriteBookArchive(oneGroup);
    EXPECT_EQ(bytes.substr(2 + 6 + 11 + 2 + 2, 6), Hex("FF FF FF FF 00 00"));
    EXPECT_EQ(Read(bytes), oneGroup);

    std::vector<CGroupSpell> manyGroups;
    for (int i = 0; i < 0xFFFF; ++i) manyGroups.push_back({"W", std::to_string(i), {"s"}});
    const std::string many = WriteBookArchive(manyGroups);
    EXPECT_EQ(many.substr(0, 6), Hex("FF FF FF FF 00 00"));
    // The long group count pushes the first object tag from byte 2 to byte 6.
    EXPECT_EQ(many.substr(6, 2), Hex("FF FF"));
    EXPECT_EQ(Read(many), manyGroups);

    // One below stays in 16 bits.
    names.pop_back();
    // Byte 23 is where the name count starts: 19 bytes of count, tag and class record, then two
    // for "W" and two for "1".
    EXPECT_EQ(WriteBookArchive({{"W", "1", names}}).substr(23, 2), Hex("FE FF"));
}

// Longer forms than needed, as another writer may have chosen them.
TEST(BookArchive, ReadsEveryCountAndStringForm) {
    // Both counts and the strings "Wizard", "1" and "Web" use longer forms than they need, while
    // "Sleep" keeps the short one, so the forms may be mixed in one file.
    const std::string longForms =
        Hex("FF FF 01 00 00 00 FF FF 01 00 0B 00 43 47 72 6F 75 70 53 70 65 6C 6C "
            "FF 06 00 57 69 7A 61 72 64 FF FF FF 01 00 00 00 31 FF FF 02 00 00 00 "
            "05 53 6C 65 65 70 FF 03 00 57 65 62");
    EXPECT_EQ(Read(longForms), (std::vector<CGroupSpell>{{"Wizard", "1", {"Sleep", "Web"}}}));
}

TEST(BookArchive, RefusesWhatIsNotABookAndKeepsNothing) {
    std::string wrongClass = kExample;
    // Byte 18 is the last letter of the class name, which fills bytes 8 to 18.
    wrongClass[18] = 'X';
    std::string wrongSchema = kExample;
    wrongSchema[4] = 2;
    std::string wrongFirstTag = kExample;
    // The tag 01 80 is valid only after a class record, and here it comes first.
    wrongFirstTag[2] = 0x01;
    wrongFirstTag[3] = static_cast<char>(0x80);
    std::string wrongLaterTag = kExample;
    // A second new-class tag at byte 36 is refused, even though the first group must have one.
    wrongLaterTag[36] = static_cast<char>(0xFF);
    wrongLaterTag[37] = static_cast<char>(0xFF);
    std::string wrongNameLength = kExample;
    wrongNameLength[6] = 10;
    // Each error text need only occur within the message, so the reader may add details such as
    // the byte position. For a single byte that position is 0, the start of the incomplete count.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty file", "", "the file ends too early at byte 0"},
        {"one byte", Hex("01"), "the file ends too early at byte 0"},
        {"cut in the class record", kExample.substr(0, 10), "the file ends too early"},
        {"cut in the last name", kExample.substr(0, 52), "the file ends too early"},
        {"a group missing", Hex("03") + kExample.substr(1), "the file ends too early"},
        {"another class", wrongClass, "unknown class"},
        {"another class name length", wrongNameLength, "unknown class"},
        {"another schema", wrongSchema, "unknown schema 2"},
        {"first tag not a new class", wrongFirstTag, "unexpected object tag"},
        {"later tag not the class", wrongLaterTag, "unexpected object tag"},
        {"bytes after the last group", kExample + "x", "unexpected bytes after the last group"},
        {"wide-character string", Hex("01 00 FF FF 01 00 0B 00") + "CGroupSpell" + Hex("FF FE FF"),
         "wide-character string"},
        {"a huge name count",
         Hex("01 00 FF FF 01 00 0B 00") + "CGroupSpell" + Hex("01 57 01 31 FF FF FF FF FF 7F"),
         "the file ends too early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_TRUE(Read(c.bytes, &error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Every cut of the example is refused.
    for (std::size_t n = 0; n < kExample.size(); ++n) {
        std::string error;
        EXPECT_TRUE(Read(kExample.substr(0, n), &error).empty()) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

// Names of every length form move about inside a group and come out whole.
TEST(BookArchive, NamesOfEveryFormInsertAndErase) {
    // With "" and "a" these lengths cover the one-byte, 16-bit and 32-bit forms.
    const std::string mid(300, 'm'), big(70000, 'b');
    CStringArray names{"a", "z"};
    names.insert(1, big);
    names.insert(1, mid);
    names.insert(0, "");
    // The array holds five names by now, so index 5 appends.
    names.insert(5, "end");
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()),
              (std::vector<std::string_view>{"", "a", mid, big, "z", "end"}));
    // Index 2 is the 300-letter name. Erasing it before index 0 keeps the positions as listed
    // above.
    names.erase(2);
    names.erase(0);
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()),
              (std::vector<std::string_view>{"a", big, "z", "end"}));
    names.erase(3);
    // An index past the end appends: with three names left, 9 puts "end" right after "z" and
    // leaves no gap.
    names.insert(9, "end");
    EXPECT_EQ(names, (CStringArray{"a", big, "z", "end"}));
    const std::vector<CGroupSpell> groups{{"W", "1", names}};
    EXPECT_EQ(Read(WriteBookArchive(groups)), groups);
    // An edited array must write the same bytes as one built afresh, so no trace of earlier edits
    // reaches the file.
    EXPECT_EQ(WriteBookArchive(groups), WriteBookArchive({{"W", "1", {"a", big, "z", "end"}}}));
}
