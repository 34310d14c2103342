// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/CsvReader.h"

#include "text/Translate.h"

CsvTable ParseCsv(std::string_view text) {
    CsvTable table;
    std::size_t i = 0;
    std::size_t line = 1;
    const std::size_t n = text.size();
    while (i < n) {
        CsvRecord record;
        record.line = line;
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                const std::size_t opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        table.error = _("a quoted field is never closed");
                        table.errorLine = opened;
                        table.records.clear();
                        return table;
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
                if (i < n && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') &&
                    !(text[i] == '\r' && i + 1 == n)) {
                    table.error = _("text follows a closing quote before the next comma");
                    table.errorLine = line;
                    table.records.clear();
                    return table;
                }
            } else {
                const std::size_t start = i;
                while (i < n && text[i] != ',' && text[i] != '\n') ++i;
                std::size_t end = i;
                if (end > start && text[end - 1] == '\r' && (i == n || text[i] == '\n')) --end;
                field.assign(text.substr(start, end - start));
            }
            record.fields.push_back(std::move(field));
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < n && text[i] == '\r') ++i;
            if (i < n && text[i] == '\n') {
                ++i;
                ++line;
            }
            break;
        }
        table.records.push_back(std::move(record));
    }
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
