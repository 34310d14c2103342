// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ListReaders.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "files/RegularFile.h"
#include "files/Utf8.h"
#include "library/CsvReader.h"
#include "text/Translate.h"

using json = nlohmann::json;

namespace {

constexpr int kMaxLevel = 99;
constexpr char kOwnFormat[] = "arvendo-spells";

// A field of a record that does not have the type its format gives it.
struct WrongField {
    std::string message;
};

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const char* TypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a whole number";
        case json::value_t::number_float:
            return "a number";
        default:
            return "null";
    }
}

[[noreturn]] void Wrong(const std::string& field, const json& v, const char* wanted) {
    throw WrongField{Fill(_("\"%1\" is %2, not %3"), {field, TypeName(v), wanted})};
}

// The member `key` of `obj`, or null when it is missing or null.
const json* Member(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string Text(const json& obj, const char* key) {
    const json* v = Member(obj, key);
    if (!v) return {};
    if (!v->is_string()) Wrong(key, *v, "a text");
    return v->get<std::string>();
}

bool Flag(const json& obj, const char* key) {
    const json* v = Member(obj, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        const std::string s = Lower(Trim(v->get<std::string>()));
        if (s == "yes" || s == "true") return true;
        if (s == "no" || s == "false" || s.empty()) return false;
    }
    Wrong(key, *v, "true or false");
}

// Paragraphs: a list of texts, or one text whose lines are the paragraphs.
std::vector<std::string> Paragraphs(const json& obj, const char* key) {
    std::vector<std::string> out;
    const json* v = Member(obj, key);
    if (!v) return out;
    auto add = [&out](const std::string& text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = Trim(std::string_view(text).substr(start, end - start));
            if (!line.empty()) out.push_back(std::move(line));
            start = end + 1;
        }
    };
    if (v->is_string()) {
        add(v->get<std::string>());
        return out;
    }
    if (!v->is_array()) Wrong(key, *v, "a text or a list of texts");
    for (const json& p : *v) {
        if (!p.is_string()) Wrong(key, p, "a text");
        add(p.get<std::string>());
    }
    return out;
}

int LevelOf(const std::string& field, const json& v) {
    int level = -1;
    if (v.is_number_integer() || v.is_number_unsigned()) {
        const auto n = v.get<long long>();
        level = n < 0 || n > kMaxLevel ? -2 : static_cast<int>(n);
    } else if (v.is_string()) {
        const std::string s = Lower(Trim(v.get<std::string>()));
        level = s.rfind("cantrip", 0) == 0 ? 0 : FirstWholeNumber(s);
        if (level > kMaxLevel) level = -2;
    } else {
        Wrong(field, v, "a whole number");
    }
    if (level == -2)
        throw WrongField{
            Fill(_("\"%1\" is not a level from 0 to %2"), {field, std::to_string(kMaxLevel)})};
    if (level < 0) throw WrongField{Fill(_("\"%1\" names no level"), {field})};
    return level;
}

// Names in a text such as "Wizard, Sorcerer".
std::vector<std::string> SplitNames(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;", start);
        if (end == std::string_view::npos) end = text.size();
        std::string name = Trim(text.substr(start, end - start));
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(std::move(name));
        start = end + 1;
    }
    return out;
}

std::string AbilityName(std::string_view abbreviation) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"str", "Strength"},     {"dex", "Dexterity"}, {"con", "Constitution"},
        {"int", "Intelligence"}, {"wis", "Wisdom"},    {"cha", "Charisma"}};
    const std::string key = Lower(abbreviation);
    for (const auto& [abbr, name] : kNames)
        if (key == abbr) return name;
    return std::string(abbreviation);
}

std::string RecordLabel(std::size_t record, const std::string& name) {
    return name.empty() ? Fill(_("record %1"), {std::to_string(record)})
                        : Fill(_("record %1 (\"%2\")"), {std::to_string(record), name});
}

// The name a record gives, whatever else is wrong with it.
std::string NameOf(const json& record, const char* key) {
    if (!record.is_object()) return {};
    const json* v = Member(record, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// ---- the 5e SRD data set --------------------------------------------------

ListedSpell ReadSrd(const json& r) {
    ListedSpell s;
    s.name = Text(r, "name");
    s.description = Paragraphs(r, "desc");
    s.higherLevel = Paragraphs(r, "higher_level");
    s.range = Text(r, "range");
    if (const json* c = Member(r, "components")) {
        if (!c->is_array()) Wrong("components", *c, "a list of texts");
        for (const json& part : *c) {
            if (!part.is_string()) Wrong("components", part, "a text");
            if (!s.components.empty()) s.components += ", ";
            s.components += part.get<std::string>();
        }
    }
    s.material = Text(r, "material");
    s.ritual = Flag(r, "ritual");
    s.duration = Text(r, "duration");
    s.concentration = Flag(r, "concentration");
    s.castingTime = Text(r, "casting_time");
    if (const json* v = Member(r, "level")) s.level = LevelOf("level", *v);
    if (const json* school = Member(r, "school")) {
        if (!school->is_object()) Wrong("school", *school, "an object");
        s.school = Text(*school, "name");
    }
    if (const json* classes = Member(r, "classes")) {
        if (!classes->is_array()) Wrong("classes", *classes, "a list");
        for (const json& c : *classes) {
            if (!c.is_object()) Wrong("classes", c, "an object");
            const std::string name = Trim(Text(c, "name"));
            if (!name.empty() &&
                std::find(s.casters.begin(), s.casters.end(), name) == s.casters.end())
                s.casters.push_back(name);
        }
    }
    if (const json* area = Member(r, "area_of_effect")) {
        if (!area->is_object()) Wrong("area_of_effect", *area, "an object");
        const std::string type = Text(*area, "type");
        std::string size;
        if (const json* v = Member(*area, "size")) {
            if (!v->is_number()) Wrong("area_of_effect.size", *v, "a number");
            size = v->is_number_float() ? std::to_string(v->get<double>())
                                        : std::to_string(v->get<long long>());
        }
        s.areaOfEffect = size.empty() ? type : size + "-foot " + type;
    }
    if (const json* dc = Member(r, "dc")) {
        if (!dc->is_object()) Wrong("dc", *dc, "an object");
        std::string ability;
        if (const json* type = Member(*dc, "dc_type")) {
            if (!type->is_object()) Wrong("dc.dc_type", *type, "an object");
            ability = AbilityName(Text(*type, "name"));
        }
        const std::string success = Lower(Text(*dc, "dc_success"));
        const char* outcome = success == "half" ? "half" : success == "none" ? "negates" : "";
        s.savingThrow = ability;
        if (*outcome) s.savingThrow += (ability.empty() ? "" : " ") + std::string(outcome);
    }
    return s;
}

// ---- Open5e ---------------------------------------------------------------

ListedSpell ReadOpen5e(const json& r) {
    ListedSpell s;
    s.name = Text(r, "name");
    s.description = Paragraphs(r, "desc");
    s.higherLevel = Paragraphs(r, "higher_level");
    s.range = Text(r, "range");
    s.components = Text(r, "components");
    s.material = Text(r, "material");
    s.ritual = Flag(r, "ritual");
    s.duration = Text(r, "duration");
    s.concentration = Flag(r, "concentration");
    s.castingTime = Text(r, "casting_time");
    if (const json* v = Member(r, "level_int"))
        s.level = LevelOf("level_int", *v);
    else if (const json* level = Member(r, "level"))
        s.level = LevelOf("level", *level);
    if (const json* school = Member(r, "school")) {
        if (school->is_object())
            s.school = Text(*school, "name");
        else if (school->is_string())
            s.school = school->get<std::string>();
        else
            Wrong("school", *school, "a text");
    }
    s.casters = SplitNames(Text(r, "dnd_class"));
    return s;
}

// ---- our own export ---------------------------------------------------------

std::vector<std::string> TextList(const json& obj, const char* key) {
    std::vector<std::string> out;
    const json* v = Member(obj, key);
    if (!v) return out;
    if (!v->is_array()) Wrong(key, *v, "a list of texts");
    for (const json& line : *v) {
        if (!line.is_string()) Wrong(key, line, "a text");
        out.push_back(line.get<std::string>());
    }
    return out;
}

ListedSpell ReadOwn(const json& r) {
    ListedSpell s;
    s.fieldsAreLines = true;
    s.name = Text(r, "title");
    const std::string caster = Text(r, "caster");
    if (!caster.empty()) s.casters.push_back(caster);
    s.levelFolder = Text(r, "level");
    // The folder is where the spell goes; its number is only told.
    s.level = FirstWholeNumber(s.levelFolder);
    if (s.level < 0 || s.level > kMaxLevel) s.level = 0;
    s.fileName = Text(r, "file");
    s.schoolLine = Text(r, "school");
    s.school = s.schoolLine;
    s.reversible = Flag(r, "reversible");
    s.range = Text(r, "range");
    s.components = Text(r, "components");
    s.duration = Text(r, "duration");
    s.castingTime = Text(r, "castingTime");
    s.areaOfEffect = Text(r, "areaOfEffect");
    s.savingThrow = Text(r, "savingThrow");
    s.description = TextList(r, "description");
    if (Member(r, "lines")) s.lines = TextList(r, "lines");
    if (const json* end = Member(r, "endsWithLineEnd")) {
        if (!end->is_boolean()) Wrong("endsWithLineEnd", *end, "true or false");
        s.endsWithLineEnd = end->get<bool>();
    }
    const std::string encoding = Lower(Text(r, "encoding"));
    if (encoding == "windows-1252")
        s.windows1252 = true;
    else if (!encoding.empty() && encoding != "utf-8")
        throw WrongField{
            Fill(_("\"encoding\" is \"%1\", not \"utf-8\" or \"windows-1252\""), {encoding})};
    if (s.name.empty() && s.lines && !s.lines->empty()) s.name = s.lines->front();
    return s;
}

void ReadOwnCasters(const json& doc, SpellList& list) {
    const json* casters = Member(doc, "casters");
    if (!casters) return;
    if (!casters->is_array()) {
        list.notes.push_back(_("\"casters\" is not a list: the casters' schools are not read"));
        return;
    }
    for (const json& c : *casters) {
        try {
            if (!c.is_object()) Wrong("casters", c, "an object");
            ListedCaster caster;
            caster.name = Text(c, "name");
            if (const json* groups = Member(c, "groups")) {
                if (!groups->is_array()) Wrong("groups", *groups, "a list");
                for (const json& g : *groups) {
                    if (!g.is_array()) Wrong("groups", g, "a list of texts");
                    std::vector<std::string> group;
                    for (const json& school : g) {
                        if (!school.is_string()) Wrong("groups", school, "a text");
                        group.push_back(school.get<std::string>());
                    }
                    caster.groups.push_back(std::move(group));
                }
            }
            if (!caster.name.empty()) list.casters.push_back(std::move(caster));
        } catch (const WrongField& e) {
            list.notes.push_back(Fill(_("a caster's schools are not read: %1"), {e.message}));
        }
    }
}

// ---- JSON -------------------------------------------------------------------

// Where the nesting of `text` first goes deeper than kMaxListDepth, or npos.
std::size_t TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxListDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

bool LooksOpen5e(const json& r) {
    if (!r.is_object()) return false;
    if (r.contains("dnd_class") || r.contains("level_int") || r.contains("slug")) return true;
    const auto desc = r.find("desc");
    return desc != r.end() && desc->is_string();
}

ListFormat JsonShape(const json& doc) {
    if (doc.is_object()) {
        const auto format = doc.find("format");
        if ((format != doc.end() && format->is_string() && *format == kOwnFormat) ||
            doc.contains("spells"))
            return ListFormat::Arvendo;
        if (doc.contains("results")) return ListFormat::Open5e;
        return ListFormat::Auto;
    }
    if (!doc.is_array()) return ListFormat::Auto;
    for (const json& r : doc) {
        if (!r.is_object()) continue;
        return LooksOpen5e(r) ? ListFormat::Open5e : ListFormat::Srd;
    }
    return ListFormat::Srd;
}

void ReadJson(std::string_view text, ListFormat format, SpellList& list) {
    if (const std::size_t at = TooDeep(text); at != std::string_view::npos) {
        list.fatal = Fill(_("the JSON nests deeper than %1 levels (at byte %2)"),
                          {std::to_string(kMaxListDepth), std::to_string(at + 1)});
        return;
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        list.fatal = Fill(_("not valid JSON (at byte %1)"), {std::to_string(e.byte)});
        return;
    }
    if (format == ListFormat::Auto) {
        format = JsonShape(doc);
        if (format == ListFormat::Auto) {
            list.fatal =
                _("a JSON document, but not a spell list this program knows: "
                  "give --format");
            return;
        }
    }
    list.format = format;
    const json* records = &doc;
    if (format == ListFormat::Arvendo) {
        if (!doc.is_object() || !doc.contains("spells")) {
            list.fatal = _("no \"spells\" list in the document");
            return;
        }
        records = &doc["spells"];
        ReadOwnCasters(doc, list);
    } else if (format == ListFormat::Open5e && doc.is_object()) {
        if (!doc.contains("results")) {
            list.fatal = _("no \"results\" list in the document");
            return;
        }
        records = &doc["results"];
    }
    if (!records->is_array()) {
        list.fatal = _("the spells are not a list");
        return;
    }
    std::size_t index = 0;
    for (const json& r : *records) {
        ++index;
        const char* nameKey = format == ListFormat::Arvendo ? "title" : "name";
        const std::string label = RecordLabel(index, NameOf(r, nameKey));
        try {
            if (!r.is_object()) throw WrongField{Fill(_("it is %1, not an object"), {TypeName(r)})};
            ListedSpell s = format == ListFormat::Srd      ? ReadSrd(r)
                            : format == ListFormat::Open5e ? ReadOpen5e(r)
                                                           : ReadOwn(r);
            s.record = index;
            s.name = Trim(s.name);
            if (s.name.empty()) throw WrongField{_("it has no name")};
            if (s.level < 0) throw WrongField{_("it has no level")};
            if (!IsValidUtf8(s.name)) throw WrongField{_("its name is not UTF-8")};
            list.spells.push_back(std::move(s));
        } catch (const WrongField& e) {
            list.errors.push_back(label + ": " + e.message);
        } catch (const json::exception& e) {
            list.errors.push_back(label + ": " + e.what());
        }
    }
}

// ---- CSV --------------------------------------------------------------------

enum class Column {
    Name,
    Casters,
    Level,
    School,
    Range,
    Components,
    Duration,
    CastingTime,
    Area,
    Save,
    Reversible,
    Description,
    Unknown
};

Column ColumnNamed(std::string_view header) {
    std::string key;
    for (const char c : header)
        if (c != ' ' && c != '\t' && c != '_')
            key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    static const std::pair<const char*, Column> kColumns[] = {{"name", Column::Name},
                                                              {"casters", Column::Casters},
                                                              {"level", Column::Level},
                                                              {"school", Column::School},
                                                              {"range", Column::Range},
                                                              {"components", Column::Components},
                                                              {"duration", Column::Duration},
                                                              {"castingtime", Column::CastingTime},
                                                              {"areaofeffect", Column::Area},
                                                              {"savingthrow", Column::Save},
                                                              {"reversible", Column::Reversible},
                                                              {"description", Column::Description}};
    for (const auto& [name, column] : kColumns)
        if (key == name) return column;
    return Column::Unknown;
}

bool ReversibleValue(const std::string& text, bool& value) {
    const std::string s = Lower(Trim(text));
    if (s.empty() || s == "no" || s == "false" || s == "0" || s == "n") {
        value = false;
        return true;
    }
    if (s == "yes" || s == "true" || s == "1" || s == "y" || s == "x" || s == "reversible") {
        value = true;
        return true;
    }
    return false;
}

void ReadCsv(std::string_view bytes, SpellList& list, bool sayNotCsv) {
    const std::string text = ToUtf8(bytes);
    CsvTable table = ParseCsv(text);
    if (!table.error.empty()) {
        list.fatal = sayNotCsv ? Fill(_("not JSON, and not CSV: %1 (line %2)"),
                                      {table.error, std::to_string(table.errorLine)})
                               : Fill(_("not CSV: %1 (line %2)"),
                                      {table.error, std::to_string(table.errorLine)});
        return;
    }
    std::vector<Column> columns;
    bool hasName = false;
    if (!table.records.empty()) {
        for (const std::string& header : table.records.front().fields) {
            columns.push_back(ColumnNamed(header));
            if (columns.back() == Column::Name) hasName = true;
            if (columns.back() == Column::Unknown && !Trim(header).empty())
                list.notes.push_back(
                    Fill(_("the column \"%1\" is not known and is ignored"), {header}));
        }
    }
    if (!hasName) {
        list.fatal = sayNotCsv
                         ? _("not JSON, and not CSV with a header row naming a \"name\" column")
                         : _("the CSV has no header row naming a \"name\" column");
        return;
    }
    list.format = ListFormat::Csv;
    std::size_t index = 0;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        const CsvRecord& record = table.records[r];
        if (std::all_of(record.fields.begin(), record.fields.end(),
                        [](const std::string& f) { return Trim(f).empty(); }))
            continue;
        ++index;
        ListedSpell s;
        s.record = index;
        std::string problem;
        bool hasLevel = false;
        for (std::size_t c = 0; c < record.fields.size() && c < columns.size(); ++c) {
            const std::string& value = record.fields[c];
            switch (columns[c]) {
                case Column::Name:
                    s.name = Trim(value);
                    break;
                case Column::Casters:
                    s.casters = SplitNames(value);
                    break;
                case Column::Level: {
                    const std::string level = Lower(Trim(value));
                    if (level.empty()) break;
                    s.level = level.rfind("cantrip", 0) == 0 ? 0 : FirstWholeNumber(level);
                    hasLevel = true;
                    if (s.level < 0 || s.level > kMaxLevel)
                        problem = Fill(_("the level \"%1\" is not a whole number from 0 to %2"),
                                       {Trim(value), std::to_string(kMaxLevel)});
                    break;
                }
                case Column::School:
                    s.school = Trim(value);
                    break;
                case Column::Range:
                    s.range = Trim(value);
                    break;
                case Column::Components:
                    s.components = Trim(value);
                    break;
                case Column::Duration:
                    s.duration = Trim(value);
                    break;
                case Column::CastingTime:
                    s.castingTime = Trim(value);
                    break;
                case Column::Area:
                    s.areaOfEffect = Trim(value);
                    break;
                case Column::Save:
                    s.savingThrow = Trim(value);
                    break;
                case Column::Reversible:
                    if (!ReversibleValue(value, s.reversible))
                        problem = Fill(_("\"reversible\" is \"%1\", not yes or no"), {Trim(value)});
                    break;
                case Column::Description: {
                    std::size_t start = 0;
                    while (start <= value.size()) {
                        std::size_t end = value.find('\n', start);
                        if (end == std::string::npos) end = value.size();
                        std::string line = Trim(std::string_view(value).substr(start, end - start));
                        if (!line.empty()) s.description.push_back(std::move(line));
                        start = end + 1;
                    }
                    break;
                }
                case Column::Unknown:
                    break;
            }
        }
        if (record.fields.size() > columns.size() && problem.empty())
            list.notes.push_back(Fill(_("%1, line %2: %3 fields past the header's are ignored"),
                                      {RecordLabel(index, s.name), std::to_string(record.line),
                                       std::to_string(record.fields.size() - columns.size())}));
        if (problem.empty() && s.name.empty()) problem = _("it has no name");
        if (problem.empty() && !hasLevel) problem = _("it has no level");
        if (!problem.empty()) {
            list.errors.push_back(
                Fill(_("%1, line %2: %3"),
                     {RecordLabel(index, s.name), std::to_string(record.line), problem}));
            continue;
        }
        list.spells.push_back(std::move(s));
    }
}

std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

}  // namespace

const char* FormatName(ListFormat format) {
    switch (format) {
        case ListFormat::Srd:
            return "srd";
        case ListFormat::Open5e:
            return "open5e";
        case ListFormat::Csv:
            return "csv";
        case ListFormat::Arvendo:
            return "arvendo";
        case ListFormat::Auto:
            break;
    }
    return "auto";
}

std::optional<ListFormat> FormatNamed(const std::string& name) {
    for (const ListFormat f : {ListFormat::Auto, ListFormat::Srd, ListFormat::Open5e,
                               ListFormat::Csv, ListFormat::Arvendo})
        if (name == FormatName(f)) return f;
    return std::nullopt;
}

int FirstWholeNumber(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        long long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (value < 1000000) value = value * 10 + (text[i] - '0');
            ++i;
        }
        return static_cast<int>(value);
    }
    return -1;
}

SpellList ReadSpellList(std::string_view bytes, ListFormat format) {
    SpellList list;
    if (bytes.size() > kMaxListBytes) {
        list.fatal = Fill(_("the list is %1 bytes, more than the %2 MB an import reads"),
                          {std::to_string(bytes.size()), std::to_string(kMaxListBytes >> 20)});
        return list;
    }
    bytes = WithoutBom(bytes);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    const bool jsonShape =
        first != std::string_view::npos && (bytes[first] == '{' || bytes[first] == '[');
    try {
        if (format == ListFormat::Csv || (format == ListFormat::Auto && !jsonShape))
            ReadCsv(bytes, list, format == ListFormat::Auto);
        else
            ReadJson(bytes, format, list);
    } catch (const std::exception& e) {
        list.fatal = e.what();
    }
    if (!list.fatal.empty()) {
        list.spells.clear();
        list.errors.clear();
    }
    return list;
}

SpellList ReadSpellListFile(const std::string& path, ListFormat format) {
    SpellList list;
    CRegularFile file;
    if (!file.Open(path)) {
        list.fatal = _("the file cannot be opened, or is not a regular file");
        return list;
    }
    if (file.Size() > kMaxListBytes) {
        list.fatal = Fill(_("the list is %1 bytes, more than the %2 MB an import reads"),
                          {std::to_string(file.Size()), std::to_string(kMaxListBytes >> 20)});
        return list;
    }
    std::string bytes(static_cast<std::size_t>(file.Size()) + 1, '\0');
    const std::size_t got = file.Read(bytes.data(), bytes.size());
    if (file.Failed()) {
        list.fatal = _("the file cannot be read");
        return list;
    }
    if (got > kMaxListBytes) {
        list.fatal = Fill(_("the list is more than the %1 MB an import reads"),
                          {std::to_string(kMaxListBytes >> 20)});
        return list;
    }
    bytes.resize(got);
    return ReadSpellList(bytes, format);
}
