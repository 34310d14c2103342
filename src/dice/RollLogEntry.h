// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dice/DiceEvaluator.h"

// One line of the roll log: a JSON object on one line, as
//   {"time":"2027-01-03T10:15:02+01:00","source":"cli","expression":"4d6kh3",
//    "dice":[["6","5","3","1d"]],"total":14,"text":"4d6kh3: [6, 5, 3, 1d] = 14"}
// with "name" (the spell's or the weapon's), "roll" (a critical's attack
// roll) and "critical" (a critical's result) when they are given. "dice"
// holds one list per dice term, each die as FormatDie writes it, so a reader
// sees the marks (d dropped, ! exploded, C a d20's 18-20 ...). Keys a reader
// does not know are skipped. An entry whose writer wants to know it again
// (the Roll Log's own rolls) carries "writer", an id of that writer, and
// "seq", its number among that writer's entries. A labelled roll carries
// "label" (its comment, else its terms' labels: DiceExpr::Label); a label
// that is no string is skipped, the entry kept. A repeated roll (3x3d6)
// carries "results", each roll's value in turn, skipped too when not a list
// of integers. A roll sent to a table carries "tableId" (its id there) and
// "tableMode" ("public", "gm", "blind"); a blind roll its roller may not see
// yet carries "hidden": true (the value is kept, for when it is revealed).

// The sources of rolls.
inline constexpr const char* kSourceDiceRoller = "dice-roller";
inline constexpr const char* kSourceCritical = "critical";
inline constexpr const char* kSourceExpression = "expression";
inline constexpr const char* kSourceSpell = "spell";
inline constexpr const char* kSourceCli = "cli";

struct RollLogEntry {
    std::string time;  // ISO 8601 with the UTC offset
    std::string source;
    std::string expression;
    std::vector<std::vector<std::string>> dice;
    long long total = 0;
    std::string text;  // the one-line result
    std::string name;  // may be empty
    std::optional<int> roll;
    std::string critical;            // may be empty
    std::string label;               // may be empty
    std::vector<long long> results;  // with a repetition (Kx): each roll's value
    std::string writer;              // may be empty; then no sequence is written
    std::uint64_t sequence = 0;
    std::string tableId;    // may be empty
    std::string tableMode;  // may be empty
    bool hidden = false;
    bool operator==(const RollLogEntry&) const = default;
};

// `when` in local time as ISO 8601 with its offset: "2027-01-03T10:15:02+01:00".
std::string IsoLocalTime(std::time_t when);

// The entry of a result rolled now.
RollLogEntry MakeRollLogEntry(std::string_view source, const DiceResult& result,
                              std::string_view name = {});

// A time written in ISO 8601: "2027-01-03", "2027-01-03T10:15" or
// "2027-01-03T10:15:02", followed by "Z", an offset ("+01:00", "+0100") or
// nothing (local time). Empty when it is not one.
std::optional<std::time_t> ParseIsoTime(std::string_view text);

// The dice of an entry on one line: each term's dice with spaces between
// them, " | " between terms: "6 5 3 1d | 4".
std::string DiceText(const RollLogEntry& entry);

// The entries as CSV (RFC 4180): the header line, then a row per entry, each
// with its CR LF; the label is the last column.
std::string RollLogCsvHeader();
std::string EncodeRollLogCsvRow(const RollLogEntry& entry);

// The deepest nesting of arrays and objects a line may have.
inline constexpr int kMaxRollLogDepth = 32;

// A new writer id: random, so that two windows, in one program or two,
// never share one.
std::string NewRollLogWriterId();

// The entry as its line, without the line end.
std::string EncodeRollLogLine(const RollLogEntry& entry);
// The entry of a line (its line end already taken off); empty when the line
// is not one: not JSON, nested too deep, not an object, or without a string "time", "source"
// and "expression" and an integer "total".
std::optional<RollLogEntry> DecodeRollLogLine(std::string_view line);
