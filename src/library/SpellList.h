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
// What a list of the format is, as the plan and the summary tell it ("5e SRD
// list"), for Tr().
const char* FormatKind(ListFormat format);

// The biggest list read, and the deepest nesting of a JSON one.
inline constexpr std::size_t kMaxListBytes = std::size_t{64} * 1024 * 1024;
inline constexpr int kMaxListDepth = 64;
// The most spells a list (all its pages) may hold, and the most columns of a
// CSV one: what is read is kept until it is written, so these bound the
// memory an import takes.
inline constexpr std::size_t kMaxListRecords = 100000;
inline constexpr std::size_t kMaxCsvColumns = 256;

// One spell of a list, as its source gives it, in UTF-8. The field texts
// are values ("90 feet") that the spell file labels ("Range: 90 feet"),
// unless `fieldsAreLines` says they are the file's lines already.
struct ListedSpell {
    std::size_t record = 0;  // its place in the list, from 1
    // The list file it came from, when an import reads several; else empty.
    std::string source;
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
    ListFormat format = ListFormat::Auto;  // the one taken (the first file's)
    std::vector<ListFormat> formats;       // each one taken, in order, once
    std::vector<ListedSpell> spells;
    std::vector<ListedCaster> casters;
    // The list could not be read at all: why. Nothing else then counts.
    std::string fatal;
    // Records left out, each message naming its record.
    std::vector<std::string> errors;
    // What was read but not used (a column nobody knows).
    std::vector<std::string> notes;
    // The spells the whole list holds, as its pages say (Open5e's "count"):
    // more than were read when a page was left out.
    std::size_t pageCount = 0;
};
