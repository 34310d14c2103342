// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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
};

struct CsvTable {
    std::vector<CsvRecord> records;
    // Not CSV: why, and the line it was found on.
    std::string error;
    std::size_t errorLine = 0;
};

// The records of `text`, a final line end or none. A quoted field left open
// at the end, or text between a closing quote and the next comma, makes the
// whole text unreadable.
CsvTable ParseCsv(std::string_view text);

// One field as a record holds it: in quotes when it has a comma, a quote or
// a line end.
std::string CsvField(std::string_view value);
