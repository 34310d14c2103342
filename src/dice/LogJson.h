// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The little JSON the roll log needs, one line per entry: objects, arrays,
// strings, integers, true, false and null. Reading accepts any JSON text of
// those and of fractional numbers (so that a field a later version adds can
// be skipped), within a bound on nesting.

struct JsonValue {
    enum class Kind { Null, Bool, Integer, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    long long integer = 0;  // Integer
    double number = 0;      // Number (a fraction, or an integer beyond 64 bits)
    std::string string;     // UTF-8
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;  // a repeated key keeps the last

    const JsonValue* Member(const std::string& key) const;
};

// The deepest nesting of arrays and objects a text may have.
inline constexpr int kMaxJsonDepth = 32;

// The value of the whole text (spaces around it allowed); empty when it is
// not valid JSON, nests too deep, or its strings are not valid UTF-8.
std::optional<JsonValue> ParseJson(std::string_view text);

// Appends `text` as a JSON string, quotes included. Bytes that are not valid
// UTF-8 are read as Windows-1252, as everywhere in the program; control
// characters, quotes and backslashes are escaped, so the result is one line.
void AppendJsonString(std::string& out, std::string_view text);
