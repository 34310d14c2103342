// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLogExport.h"

#include "files/TextFile.h"

namespace {

// Turns roll log entries into plain text, CSV or JSON lines, and hands finished text to an atomic
// file write. The CSV writer puts every column through the quoting step, which matters above all
// for the dice text: its ", " between dice would otherwise split the column. Nothing is kept
// between calls, and the entries are only read.
void AppendCsvField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // A quote inside a quoted field is written twice: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string RollLogDiceText(const RollLogEntry& entry) {
    std::string out;
    for (const std::vector<std::string>& term : entry.dice) {
        // The brackets are written even for a term without dice, so `out` is empty only before the
        // first term: {6, 5} and {} give "[6, 5] []".
        if (!out.empty()) out += ' ';
        out += '[';
        for (std::size_t i = 0; i < term.size(); ++i) {
            if (i > 0) out += ", ";
            out += term[i];
        }
        out += ']';
    }
    return out;
}

std::string RollLogSourceText(const RollLogEntry& entry) {
    return entry.name.empty() ? entry.source : entry.source + ": " + entry.name;
}

std::string RollLogTextLine(const RollLogEntry& entry) {
    const std::string result =
        entry.text.empty() ? entry.expression + " = " + std::to_string(entry.total) : entry.text;
    return entry.time + "  " + RollLogSourceText(entry) + "  " + result;
}

std::string RollLogCsv(const std::vector<RollLogEntry>& entries) {
    std::string out = "time,source,name,expression,dice,total,roll,critical,text,label\r\n";
    for (const RollLogEntry& e : entries) {
        // The order must match the header's columns. A missing roll gives an empty field, so that
        // it can't be read as a rolled 0.
        const std::string fields[] = {e.time,
                                      e.source,
                                      e.name,
                                      e.expression,
                                      RollLogDiceText(e),
                                      std::to_string(e.total),
                                      e.roll ? std::to_string(*e.roll) : std::string(),
                                      e.critical,
                                      e.text,
                                      e.label};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i > 0) out += ',';
            AppendCsvField(out, fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

std::string RollLogJsonLines(const std::vector<RollLogEntry>& entries) {
    std::string out;
    for (const RollLogEntry& e : entries) {
        out += EncodeRollLogLine(e);
        // The encoder leaves the line end off, so it is added here, after the last entry too.
        out += '\n';
    }
    return out;
}

bool WriteRollLogExport(const std::string& path, const std::string& text, std::string& error) {
    return WriteFileAtomically(path, text, error);
}
