// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryExport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "files/Directory.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "library/CollectingPrompter.h"
#include "library/CsvReader.h"
#include "library/ListReaders.h"
#include "spells/CasterConfigFile.h"
#include "spells/CasterSchoolTable.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellRecord.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// Turns the spell files of the casters in the configuration into one JSON or CSV document.
// ExportLibrary picks the casters' rows, and Collect walks each caster's folder into ExportedFile
// entries, which keep a file's bytes with the place it was found in. SpellJson or CsvLine then
// makes one entry of each. JSON carries a file's own lines beside the parsed fields, CSV the
// fields alone. Names and bytes stay as the disk gave them until they go into the document as
// UTF-8.
struct ExportedFile {
    std::string caster;
    std::string level;  // below the caster's folder, "" for the folder itself
    std::string name;   // file name
    std::string bytes;
};

// False when the file does not open, is over the limit or fails during the read. The second resize
// cuts the buffer to what was read, should the file have become shorter since its size was taken.
bool ReadWhole(const std::string& path, std::string& bytes) {
    CRegularFile file;
    if (!file.Open(path) || file.Size() > kMaxTextFileBytes) return false;
    bytes.resize(static_cast<std::size_t>(file.Size()));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return !file.Failed();
}

// Every *.txt below `folder`, depth-first in listing order.
void Collect(const std::string& caster, const std::string& folder, const std::string& level,
             std::vector<ExportedFile>& out, ExportResult& result) {
    for (const DirEntry& e : ListDirectory(folder)) {
        const std::string path = JoinPath(folder, e.name);
        if (e.isDirectory) {
            // A link to a folder is not entered, so links cannot lead the walk round in a circle.
            if (!e.isFolderLink)
                Collect(caster, path, level.empty() ? e.name : JoinPath(level, e.name), out,
                        result);
            continue;
        }
        if (!HasExtensionNoCase(e.name, kSpellExtension)) continue;
        ExportedFile f{caster, level, e.name, {}};
        if (!ReadWhole(path, f.bytes)) {
            result.problems.push_back(
                Fill(_("%1 cannot be read, or is larger than 16 MB: left out"), {ToUtf8(path)}));
            continue;
        }
        out.push_back(std::move(f));
    }
}

// Cuts at each LF and leaves a CR at the end of its line, so the lines joined with LF, and one
// more LF when `endsWithLineEnd` is true, are the text again. "a\nb\n" gives a and b with true,
// "\n" one empty line with true, and an empty text no line with false.
std::vector<std::string> SplitLines(std::string_view text, bool& endsWithLineEnd) {
    std::vector<std::string> lines;
    endsWithLineEnd = !text.empty() && text.back() == '\n';
    if (endsWithLineEnd) text.remove_suffix(1);
    if (text.empty() && !endsWithLineEnd) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The value of a field line without its label ("Range: 90 feet" gives "90 feet").
std::string Unlabelled(const std::string& line) {
    const std::size_t colon = line.find(':');
    // A colon past position 20 is taken as part of the value and not as the end of a label, so the
    // line stays whole.
    if (colon == std::string::npos || colon > 20) return line;
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    return value == std::string::npos ? std::string() : line.substr(value);
}

// Writes the parsed fields beside "lines", the whole text with its CRs. "endsWithLineEnd" and
// "encoding" appear only when the file has no final line end or is not UTF-8, so whoever reads the
// document must take a final line end and UTF-8 as the defaults.
json SpellJson(const ExportedFile& f, bool wizard) {
    const bool utf8 = IsValidUtf8(f.bytes);
    const std::string text = utf8 ? f.bytes : ToUtf8(f.bytes);
    const SpellRecord r = ParseSpellBytes(text);
    bool endsWithLineEnd = true;
    const std::vector<std::string> lines = SplitLines(text, endsWithLineEnd);
    std::vector<std::string> description;
    bool unused = true;
    for (std::string& line : SplitLines(r.description, unused)) {
        // The CR goes from the description only; "lines" keeps it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        description.push_back(std::move(line));
    }
    if (!description.empty() && description.back().empty()) description.pop_back();
    // The keys come out in this order, as the JSON type here is the ordered one.
    json s{{"caster", ToUtf8(f.caster)},
           {"level", ToUtf8(f.level)},
           {"file", ToUtf8(f.name)},
           {"title", r.title},
           {"school", r.schoolLine},
           {"schoolName", SchoolDisplayName(r.schoolLine, !wizard)},
           {"reversible", r.reversible},
           {"range", r.range},
           {"components", r.components},
           {"duration", r.duration},
           {"castingTime", r.castingTime},
           {"areaOfEffect", r.areaOfEffect},
           {"savingThrow", r.savingThrow},
           {"description", description},
           {"lines", lines}};
    if (!endsWithLineEnd) s["endsWithLineEnd"] = false;
    if (!utf8) s["encoding"] = "windows-1252";
    return s;
}

std::string CsvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + CsvField(fields[i]);
    return row + "\r\n";
}

// Cuts the labels from the field lines and makes the description one field, with LF between its
// lines and the blank lines at either end dropped.
std::string CsvLine(const ExportedFile& f, bool wizard) {
    const std::string text = ToUtf8(f.bytes);
    const SpellRecord r = ParseSpellBytes(text);
    std::string description = r.description;
    std::string joined;
    bool unused = true;
    // Blank lines between paragraphs stay, as the import reads them back.
    for (std::string& line : SplitLines(description, unused)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() || !joined.empty()) joined += (joined.empty() ? "" : "\n") + line;
    }
    while (!joined.empty() && joined.back() == '\n') joined.pop_back();
    // The level is the first whole number in the folder's name. Without one, "antrip" finds both
    // "Cantrips" and "cantrips" and gives 0; another name is written as it is.
    const int number = FirstWholeNumber(f.level);
    const std::string level =
        number >= 0 ? std::to_string(number)
                    : (f.level.find("antrip") != std::string::npos ? "0" : ToUtf8(f.level));
    return CsvRow({r.title, ToUtf8(f.caster), level, SchoolDisplayName(r.schoolLine, !wizard),
                   Unlabelled(r.range), Unlabelled(r.components), Unlabelled(r.duration),
                   Unlabelled(r.castingTime), Unlabelled(r.areaOfEffect), Unlabelled(r.savingThrow),
                   r.reversible ? "yes" : "no", joined});
}

}  // namespace

ExportResult ExportLibrary(const std::string& caster, ExportForm form, IProfile& profile) {
    ExportResult result;
    CollectingPrompter prompter;
    CCasterConfigFile config(prompter);
    std::vector<std::string> casters;
    CasterSchoolTable table;
    if (!config.LoadCasters(casters, table, profile)) {
        std::string why;
        // The boxes the configuration reader would have shown are the reason, joined to one text.
        for (const std::string& t : prompter.texts) why += (why.empty() ? "" : "; ") + t;
        result.fatal = Fill(_("arvendo.cfg cannot be used: %1"), {why});
        return result;
    }
    // The caster named as written, else letter case aside.
    std::string wanted = caster;
    if (!caster.empty() && std::find(casters.begin(), casters.end(), caster) == casters.end())
        for (const std::string& c : casters)
            if (EqualNoCase(c, caster)) {
                wanted = c;
                break;
            }
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < casters.size(); ++i) {
        bool seen = false;
        // A caster listed twice is exported once, by its first row.
        for (std::size_t j = 0; j < i; ++j) seen = seen || casters[j] == casters[i];
        if (!seen && (wanted.empty() || casters[i] == wanted)) rows.push_back(i);
    }
    if (rows.empty()) {
        result.fatal = Fill(_("no caster %1 in arvendo.cfg"), {ToUtf8(caster)});
        return result;
    }
    json casterList = json::array();
    json spells = json::array();
    std::string csv =
        CsvRow({"name", "casters", "level", "school", "range", "components", "duration",
                "casting time", "area of effect", "saving throw", "reversible", "description"});
    for (const std::size_t row : rows) {
        const std::string& name = casters[row];
        json groups = json::array();
        for (int g = 0; g < table.GroupCount(); ++g) {
            json group = json::array();
            // A row without this group still gets an empty array, so the groups after it keep
            // their places.
            if (const CasterSchoolTable::Group* schools = table.GroupAt(static_cast<int>(row), g))
                for (const std::string& s : *schools) group.push_back(ToUtf8(s));
            groups.push_back(std::move(group));
        }
        casterList.push_back({{"name", ToUtf8(name)}, {"groups", std::move(groups)}});
        // The import's planner makes the same test, so that both sides treat a caster's schools
        // alike.
        const bool wizard = name == kWizardCaster || UsesWizardSchools(name, profile);
        std::vector<ExportedFile> files;
        Collect(name, ResolveCaseTolerant(name), "", files, result);
        for (const ExportedFile& f : files) {
            if (form == ExportForm::Json)
                spells.push_back(SpellJson(f, wizard));
            else
                csv += CsvLine(f, wizard);
            ++result.spells;
        }
    }
    if (form == ExportForm::Csv) {
        result.document = std::move(csv);
    } else {
        const json doc{{"format", "arvendo-spells"},
                       {"version", 1},
                       {"casters", std::move(casterList)},
                       {"spells", std::move(spells)}};
        // The replace handler puts U+FFFD in place of bytes that are not UTF-8; the default one
        // throws, and one stray byte would cost the whole document.
        result.document = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    }
    return result;
}
