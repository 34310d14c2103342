// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "books/BookWriter.h"
#include "books/GroupSpell.h"
#include "host/Prompter.h"

class CTextReader;

// Writes a book out as documents, one per caster folder, into the folder that
// holds the books: "<book>'s <caster>Spellbook.rtf" or ".html". Each holds a
// title, and per group a heading with the level folder and every spell: its
// name in bold and the lines of its file after the first. A spell that cannot
// be read gets a box and counts as an error in the summary box at the end.
struct ExportResult {
    int documents = 0;      // documents written
    int errors = 0;         // spells that could not be read
    bool finished = false;  // false when a document could not be written
};
// The documents go into `outFolder` when it is given, else beside the books.
ExportResult ExportBook(const std::vector<CGroupSpell>& groups, const std::string& bookName,
                        CBookWriter::Format format, IPrompter& prompter,
                        const std::string& outFolder = {});

// The title of the document for one caster folder.
std::string ExportTitle(const std::string& bookName, const std::string& caster);

// Opens a book's spell file; false when it cannot be opened, or when the
// group's folders or the name would lead anywhere but one file of the library.
bool OpenBookSpellFile(const CGroupSpell& group, std::string_view name, CTextReader& reader);

// The lines of a book's spell file after its first (the title, which the book
// shows as the spell's name). Nothing when the file cannot be opened, or when
// the group's folders or the name would lead anywhere but one file of the
// library.
std::optional<std::vector<std::string>> ReadBookSpell(const CGroupSpell& group,
                                                      std::string_view name);
