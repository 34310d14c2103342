// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as RFC 4180 has them: records end at CRLF (or a
// lone LF), fields are split at commas, a field in double quotes may hold
// commas, line ends and doubled quotes. A quote inside a field that does not
// start with one is taken as it stands.
struct CsvRecord {
    std::size_t line = 1;  // where the record starts, from 1
    std::vector<std::string> fields;
    // Fields past the most a reader keeps: counted, not kept.
    std::size_t dropped = 0;
};

struct CsvTable {
    std::vector<CsvRecord> records;
    // Not CSV: why, and the line it was found on.
    std::string error;
    std::size_t errorLine = 0;
};

// Hands each record of `text` to `onRecord` as soon as it is read, so that
// only one record is held at a time; `onRecord` returns false to stop. A
// record keeps at most `maxFields` fields. False, with `error` and
// `errorLine` set, when the text is not CSV: a quoted field left open at the
// end, or text between a closing quote and the next comma. Records handed on
// before the fault was found stay handed on.
bool ReadCsvRecords(std::string_view text, const std::function<bool(CsvRecord&)>& onRecord,
                    std::string& error, std::size_t& errorLine,
                    std::size_t maxFields = static_cast<std::size_t>(-1));

// The records of `text`, a final line end or none. A quoted field left open
// at the end, or text between a closing quote and the next comma, makes the
// whole text unreadable.
CsvTable ParseCsv(std::string_view text);

// One field as a record holds it: in quotes when it has a comma, a quote or
// a line end.
std::string CsvField(std::string_view value);
