// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A spell list read from outside the library (a data set, a spreadsheet, an
// export of ours), before it becomes spell files.

// The forms a list may come in.
enum class ListFormat { Auto, Srd, Open5e, Csv, Arvendo };

// The name of a format as the command line and the messages give it
// ("srd", "open5e", "csv", "arvendo", "auto").
const char* FormatName(ListFormat format);
// The format named, or nothing.
std::optional<ListFormat> FormatNamed(const std::string& name);

// The biggest list read, and the deepest nesting of a JSON one.
inline constexpr std::size_t kMaxListBytes = std::size_t{64} * 1024 * 1024;
inline constexpr int kMaxListDepth = 64;

// One spell of a list, as its source gives it, in UTF-8. The field texts
// are values ("90 feet") that the spell file labels ("Range: 90 feet"),
// unless `fieldsAreLines` says they are the file's lines already.
struct ListedSpell {
    std::size_t record = 0;  // its place in the list, from 1
    std::string name;
    std::vector<std::string> casters;
    int level = -1;
    std::string school;
    std::string range;
    std::string components;
    std::string material;
    std::string duration;
    bool concentration = false;
    std::string castingTime;
    bool ritual = false;
    std::string areaOfEffect;
    std::string savingThrow;
    bool reversible = false;
    std::vector<std::string> description;  // paragraphs
    std::vector<std::string> higherLevel;  // paragraphs
    bool fieldsAreLines = false;

    // What an export of ours tells besides: the spell's folder below its
    // caster ("1st Level", "" for the caster folder itself), its file name,
    // the school line as written, and the file's lines, to be written back
    // as they were (in Windows-1252 when the file was).
    std::string levelFolder;
    std::string fileName;
    std::string schoolLine;
    std::optional<std::vector<std::string>> lines;
    bool endsWithLineEnd = true;
    bool windows1252 = false;
};

// A caster's school groups, as an export of ours gives them.
struct ListedCaster {
    std::string name;
    std::vector<std::vector<std::string>> groups;
};

// What reading a list gave.
struct SpellList {
    ListFormat format = ListFormat::Auto;  // the one taken
    std::vector<ListedSpell> spells;
    std::vector<ListedCaster> casters;
    // The list could not be read at all: why. Nothing else then counts.
    std::string fatal;
    // Records left out, each message naming its record.
    std::vector<std::string> errors;
    // What was read but not used (a column nobody knows).
    std::vector<std::string> notes;
};
