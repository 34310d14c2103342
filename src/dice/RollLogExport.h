// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "dice/RollLogEntry.h"

// The roll log as the Roll Log window shows, copies and exports it.

// A term's dice as one text, "[6, 5, 3, 1d]", the terms one after another.
std::string RollLogDiceText(const RollLogEntry& entry);

// Who rolled: the source, and the spell's or the weapon's name after it,
// "spell: Flame Dart".
std::string RollLogSourceText(const RollLogEntry& entry);

// The entry as one line of text, for the clipboard:
// "2027-01-03T10:15:02+01:00  expression  4d6kh3: [6, 5, 3, 1d] = 14".
std::string RollLogTextLine(const RollLogEntry& entry);

// Entries as CSV (RFC 4180: a header line, fields quoted where they need it,
// lines ended with CRLF), columns time, source, name, expression, dice,
// total, roll, critical, text.
std::string RollLogCsv(const std::vector<RollLogEntry>& entries);

// Entries as JSON lines, each as the log itself writes it.
std::string RollLogJsonLines(const std::vector<RollLogEntry>& entries);

// Writes `text` to `path`, replacing the file whole or not at all. False,
// with `error` saying why, when it cannot.
bool WriteRollLogExport(const std::string& path, const std::string& text, std::string& error);
