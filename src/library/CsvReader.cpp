// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/CsvReader.h"

#include "text/Translate.h"

// Reads comma-separated text in one pass, a record at a time, and quotes single fields for
// writing. The reader moves one index through the text and fills one record and one field buffer
// again and again, handing each finished record to a callback; ParseCsv is that reader with a
// callback that moves the records into a table. CsvField is the way back: the reader gives what it
// quoted back unchanged.
bool ReadCsvRecords(std::string_view text, const std::function<bool(CsvRecord&)>& onRecord,
                    std::string& error, std::size_t& errorLine, std::size_t maxFields) {
    std::size_t i = 0;
    std::size_t line = 1;
    const std::size_t n = text.size();
    CsvRecord record;
    std::string field;
    // A final line end leaves i at n and starts no empty record; a blank line inside the text does
    // give one, with a single empty field.
    while (i < n) {
        record.line = line;
        record.fields.clear();
        record.dropped = 0;
        for (;;) {
            field.clear();
            if (i < n && text[i] == '"') {
                // Kept because `line` moves on with the line ends inside the field.
                const std::size_t opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        error = _("a quoted field is never closed");
                        errorLine = opened;
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < n && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    field += c;
                }
                // After a closing quote come a comma, a line end, the end of the text, or a CR
                // right before one of the last two.
                if (i < n && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') &&
                    !(text[i] == '\r' && i + 1 == n)) {
                    error = _("text follows a closing quote before the next comma");
                    errorLine = line;
                    return false;
                }
            } else {
                const std::size_t start = i;
                while (i < n && text[i] != ',' && text[i] != '\n') ++i;
                std::size_t end = i;
                // The CR of a CRLF is no part of the value; a CR before a comma stays.
                if (end > start && text[end - 1] == '\r' && (i == n || text[i] == '\n')) --end;
                field.assign(text.substr(start, end - start));
            }
            if (record.fields.size() < maxFields)
                record.fields.push_back(field);
            else
                ++record.dropped;
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            // Only a quoted field leaves its CR here; the unquoted branch has already run past it.
            if (i < n && text[i] == '\r') ++i;
            if (i < n && text[i] == '\n') {
                ++i;
                ++line;
            }
            break;
        }
        if (!onRecord(record)) return true;
    }
    return true;
}

CsvTable ParseCsv(std::string_view text) {
    CsvTable table;
    if (!ReadCsvRecords(
            text,
            [&table](CsvRecord& r) {
                // The reader clears the record before filling it again, so it can be moved out.
                table.records.push_back(std::move(r));
                return true;
            },
            table.error, table.errorLine))
        table.records.clear();
    return table;
}

std::string CsvField(std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}
