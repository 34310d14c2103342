// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ListReaders.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "files/Directory.h"
#include "files/JsonNesting.h"
#include "files/RegularFile.h"
#include "files/Utf8.h"
#include "library/CsvReader.h"
#include "text/Translate.h"

using json = nlohmann::json;

namespace {

// LevelOf refuses a record whose level is above this and ReadCsv does the same for a row; ReadOwn
// puts 0 in its place instead.
constexpr int kMaxLevel = 99;
// The value of "format" by which JsonShape knows our own export. A document with a "spells" member
// is taken for one even without it.
constexpr char kOwnFormat[] = "arvendo-spells";

// A field of a record that does not have the type its format gives it.
struct WrongField {
    // Already translated, and without the record's number or name: ReadJson puts its label in
    // front, whether the message ends as an error or as a note.
    std::string message;
};

// Returns a string of its own, not a view, so the argument may be a temporary. A text of nothing
// but blanks gives an empty string.
std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Changes ASCII letters alone, whatever the locale. The bytes of a longer UTF-8 character lie
// outside A to Z and pass through as they are.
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

// Being [[noreturn]], it can stand as the last statement of a function that returns a value, as in
// Flag and SchoolOf.
[[noreturn]] void Wrong(const std::string& field, const json& v, const char* wanted) {
    throw WrongField{Fill(_("\"%1\" is %2, not %3"), {field, TypeName(v), wanted})};
}

// The member `key` of `obj`, or null when it is missing or null.
const json* Member(const json& obj, const char* key) {
    // The pointer handed back leads into `obj` itself, so it holds no longer than the parsed
    // document does. A null member thus leaves a field empty instead of being a wrong type.
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string NumberText(const json& v) {
    // A float that is whole is dumped with ".0", which goes: 60.0 becomes "60", while 1.5 stays
    // "1.5". Integers have no such ending and take the last line.
    if (v.is_number_float()) {
        std::string text = v.dump();
        if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
            text.resize(text.size() - 2);
        return text;
    }
    return v.dump();
}

// A text field; a number stands for its digits.
std::string Text(const json& obj, const char* key) {
    // An empty result can mean a missing member, a null or an empty text. A caller that must tell
    // these apart asks Member first.
    const json* v = Member(obj, key);
    if (!v) return {};
    if (v->is_number()) return NumberText(*v);
    if (!v->is_string()) Wrong(key, *v, "a text");
    return v->get<std::string>();
}

// Reads a field the spell can do without: one of a type this program does
// not read is left empty and told, never a reason to leave the record out.
template <class Read>
void Optional(std::vector<std::string>& skipped, Read&& read) {
    // What `read` assigned before it threw stays assigned, so a lambda that must leave its field
    // empty on an error assigns it last. Other exceptions, such as the JSON library's own, pass
    // through and cost the record in ReadJson.
    try {
        read();
    } catch (const WrongField& e) {
        skipped.push_back(e.message);
    }
}

// A missing member is false, and so is an empty text. " Yes " is true, since blanks and case don't
// count.
bool Flag(const json& obj, const char* key) {
    const json* v = Member(obj, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        const std::string s = Lower(Trim(v->get<std::string>()));
        if (s == "yes" || s == "true") return true;
        if (s == "no" || s == "false" || s.empty()) return false;
    }
    // Reached by any other text, such as "maybe", and by any number, 1 and 0 included.
    Wrong(key, *v, "true or false");
}

// A description's line: spaces and a CR cut from its ends, a tab kept.
std::string ParagraphLine(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    // A line such as "  \t\r" gets past the first test, because its tab is not a space, and turns
    // out to be blank here.
    if (last == std::string_view::npos || last < first) return {};
    return std::string(s.substr(first, last - first + 1));
}

// The lines of `text` added to `out` as paragraphs, a run of blank lines
// between two kept as one.
void AddParagraphs(std::vector<std::string>& out, std::string_view text) {
    std::size_t start = 0;
    // `<=` lets an empty text, and one that ends in a line feed, give a last empty line.
    // "a\n\n\nb" adds "a", "" and "b"; "a\n" adds "a" and "".
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line = ParagraphLine(text.substr(start, end - start));
        // A blank line is kept only after a line with text. As `out` may already hold the lines of
        // an earlier text, a run of blanks that crosses from one text to the next is also kept as
        // one.
        if (!line.empty() || (!out.empty() && !out.back().empty())) out.push_back(std::move(line));
        // With no line feed left, `end` is the size of the text, so this goes one past it and ends
        // the loop.
        start = end + 1;
    }
}

// AddParagraphs can't tell whether text will follow a blank line, so a last blank is taken off
// here once the texts are all in. A list of nothing but blanks becomes empty, which the callers'
// empty() tests rely on.
void DropTrailingBlanks(std::vector<std::string>& out) {
    while (!out.empty() && out.back().empty()) out.pop_back();
}

// Paragraphs: a list of texts, or one text, each line a paragraph. A blank
// line between two keeps its place (between two tables, before the
// higher-level paragraph); blank lines at either end go, and a run of them
// is one.
std::vector<std::string> Paragraphs(const json& obj, const char* key) {
    std::vector<std::string> out;
    const json* v = Member(obj, key);
    if (!v) return out;
    if (v->is_string()) {
        AddParagraphs(out, v->get<std::string>());
    } else {
        if (!v->is_array()) Wrong(key, *v, "a text or a list of texts");
        for (const json& p : *v) {
            // One entry of the wrong type throws away the lines gathered so far: the field is read
            // whole or not at all.
            if (!p.is_string()) Wrong(key, p, "a text");
            AddParagraphs(out, p.get<std::string>());
        }
    }
    DropTrailingBlanks(out);
    return out;
}

// `line` without the asterisks of Markdown emphasis ("***Runes.***",
// "*italic*"): each run of one to three asterisks that opens before a word
// and the run of the same length that closes after one go, the words stay.
// An asterisk that pairs with none ("5 * 3", a list's bullet) stays.
std::string WithoutEmphasis(std::string_view line) {
    if (line.find('*') == std::string_view::npos) return std::string(line);
    struct Run {
        std::size_t at, length;
    };
    // Runs that may still be closed, in the order they were met.
    std::vector<Run> open;
    // One mark per byte. The asterisks are taken out at the end, so the positions held in `open`
    // stay right during the scan.
    std::vector<bool> drop(line.size(), false);
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] != '*') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] == '*') ++end;
        const std::size_t length = end - i;
        // The run is taken at its full length, so the character on either side is never an
        // asterisk itself. In "5 * 3" both neighbours are spaces: the run neither closes nor
        // opens.
        const bool before = i > 0 && line[i - 1] != ' ' && line[i - 1] != '\t';
        const bool after = end < line.size() && line[end] != ' ' && line[end] != '\t';
        // A run of four or more is left in place, but `i` still jumps over the whole of it, so no
        // part of it is taken for a shorter run.
        if (length <= 3) {
            // Searched from the back, so a closing run pairs with the nearest opening one of its
            // length. In "***Runes.*** x" the run at 0 opens, the run at 9 closes it, and "Runes.
            // x" is left.
            const auto match = std::find_if(open.rbegin(), open.rend(),
                                            [length](const Run& r) { return r.length == length; });
            if (before && match != open.rend()) {
                for (std::size_t k = 0; k < length; ++k) drop[match->at + k] = drop[i + k] = true;
                // `std::next(match).base()` is the forward iterator to the matched run itself. The
                // runs opened after it go too, as they can't close outside the pair: "*a **b* c"
                // becomes "a **b c".
                open.erase(std::next(match).base(), open.end());
            } else if (after) {
                // A closing run that finds no partner may still open one if a word follows it, as
                // the asterisk in "a*b" does.
                open.push_back({i, length});
            }
        }
        i = end;
    }
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (!drop[i]) out += line[i];
    return out;
}

// Each paragraph is taken by itself: emphasis opened in one and closed in another keeps its
// asterisks. The SRD and Open5e readers call this; the texts of a CSV table and of our own export
// keep theirs.
void StripEmphasis(std::vector<std::string>& paragraphs) {
    for (std::string& p : paragraphs) p = WithoutEmphasis(p);
}

// Gives a level from 0 to kMaxLevel or throws. Inside, -1 stands for no number found and -2 for
// one out of range, so that each gets its own message.
int LevelOf(const std::string& field, const json& v) {
    int level = -1;
    if (v.is_number_integer() || v.is_number_unsigned()) {
        const auto n = v.get<long long>();
        // The range is tested as a long long before the cast to int, so a number such as
        // 4294967297 is refused and not cut down to 1.
        level = n < 0 || n > kMaxLevel ? -2 : static_cast<int>(n);
    } else if (v.is_string()) {
        const std::string s = Lower(Trim(v.get<std::string>()));
        // "cantrip" is tested first because it has no digit to find: "Cantrip (illusion)" is 0 and
        // "3rd-level" is 3. A text with neither stays at -1.
        level = s.rfind("cantrip", 0) == 0 ? 0 : FirstWholeNumber(s);
        if (level > kMaxLevel) level = -2;
    } else {
        // A float ends here, even a whole one such as 3.0, and so do lists, objects and booleans.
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
        // The first of two equal names keeps its place and the later one is dropped: "Wizard,
        // Sorcerer; Wizard" gives two names. The comparison minds case. Empty pieces, as between
        // two commas, are passed over.
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(std::move(name));
        start = end + 1;
    }
    return out;
}

// Accepts any case, so "DEX" gives "Dexterity". A name not in the table comes back just as it was
// given, so one already in full stays.
std::string AbilityName(std::string_view abbreviation) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"str", "Strength"},     {"dex", "Dexterity"}, {"con", "Constitution"},
        {"int", "Intelligence"}, {"wis", "Wisdom"},    {"cha", "Charisma"}};
    const std::string key = Lower(abbreviation);
    for (const auto& [abbr, name] : kNames)
        if (key == abbr) return name;
    return std::string(abbreviation);
}

// `record` counts from 1. The name is added when there is one, so a record can still be found by
// its number when it has no name.
std::string RecordLabel(std::size_t record, const std::string& name) {
    return name.empty() ? Fill(_("record %1"), {std::to_string(record)})
                        : Fill(_("record %1 (\"%2\")"), {std::to_string(record), name});
}

// The name a record gives, whatever else is wrong with it.
std::string NameOf(const json& record, const char* key) {
    // Throws no WrongField, whatever the record holds. ReadJson builds its label with this ahead
    // of its try block, where a throw would end the reading of the whole list.
    if (!record.is_object()) return {};
    const json* v = Member(record, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Names of a list of objects such as "classes": [{"name": "Wizard"}].
void AddClassNames(const json& classes, std::vector<std::string>& casters) {
    // The readers call this outside Optional, so a "classes" of the wrong type costs the record
    // and not just the field.
    if (!classes.is_array()) Wrong("classes", classes, "a list");
    for (const json& c : classes) {
        if (!c.is_object()) Wrong("classes", c, "an object");
        const std::string name = Trim(Text(c, "name"));
        // An entry without a name is passed over, and a name already in `casters` is not added
        // twice.
        if (!name.empty() && std::find(casters.begin(), casters.end(), name) == casters.end())
            casters.push_back(name);
    }
}

// The school: an object with its name, or the name.
std::string SchoolOf(const json& r) {
    const json* school = Member(r, "school");
    if (!school) return {};
    if (school->is_object()) return Text(*school, "name");
    if (school->is_string()) return school->get<std::string>();
    // A list, a number or a boolean. Null doesn't get here, as Member counts it as missing.
    Wrong("school", *school, "a text");
}

// The description, under whichever name the list gives it: the 5e SRD data
// set had "desc", its 5.2 lists have "description".
std::vector<std::string> DescriptionOf(const json& r) {
    std::vector<std::string> text = Paragraphs(r, "desc");
    // The second name is tried when the first is missing or holds nothing but blanks. A "desc" of
    // the wrong type throws before "description" is looked at.
    if (text.empty()) text = Paragraphs(r, "description");
    return text;
}

std::vector<std::string> HigherLevelOf(const json& r) {
    std::vector<std::string> text = Paragraphs(r, "higher_level");
    if (text.empty()) text = Paragraphs(r, "higher_levels");
    return text;
}

// ---- the 5e SRD data set --------------------------------------------------

ListedSpell ReadSrd(const json& r, std::vector<std::string>& skipped) {
    // Name, level and classes are read outside Optional: a wrong type there reaches ReadJson and
    // the record is refused. The fields after them each cost no more than themselves.
    ListedSpell s;
    s.name = Text(r, "name");
    // Without a level the field keeps its initial value. LevelOf returns nothing below 0, so
    // ReadJson's test for a negative level can only catch this case.
    if (const json* v = Member(r, "level")) s.level = LevelOf("level", *v);
    if (const json* classes = Member(r, "classes")) AddClassNames(*classes, s.casters);
    Optional(skipped, [&] { s.description = DescriptionOf(r); });
    Optional(skipped, [&] { s.higherLevel = HigherLevelOf(r); });
    Optional(skipped, [&] { s.range = Text(r, "range"); });
    Optional(skipped, [&] {
        const json* c = Member(r, "components");
        if (!c) return;
        // A text is taken as it stands; a list is joined, so ["V", "S"] becomes "V, S".
        if (c->is_string()) {
            s.components = c->get<std::string>();
            return;
        }
        if (!c->is_array()) Wrong("components", *c, "a list of texts");
        std::string parts;
        for (const json& part : *c) {
            if (!part.is_string()) Wrong("components", part, "a text");
            if (!parts.empty()) parts += ", ";
            parts += part.get<std::string>();
        }
        // Assigned after the last part is checked, so a wrong one leaves no half of the list
        // behind.
        s.components = parts;
    });
    Optional(skipped, [&] { s.material = Text(r, "material"); });
    Optional(skipped, [&] { s.ritual = Flag(r, "ritual"); });
    Optional(skipped, [&] { s.duration = Text(r, "duration"); });
    Optional(skipped, [&] { s.concentration = Flag(r, "concentration"); });
    Optional(skipped, [&] { s.castingTime = Text(r, "casting_time"); });
    Optional(skipped, [&] { s.school = SchoolOf(r); });
    Optional(skipped, [&] {
        const json* area = Member(r, "area_of_effect");
        if (!area) return;
        if (!area->is_object()) Wrong("area_of_effect", *area, "an object");
        const std::string type = Text(*area, "type");
        std::string size;
        if (const json* v = Member(*area, "size")) {
            // A size given as a text, such as "20", is refused, and with it the type, as the field
            // is assigned below.
            if (!v->is_number()) Wrong("area_of_effect.size", *v, "a number");
            size = NumberText(*v);
        }
        // A "sphere" of size 20 gives "20-foot sphere"; without a size the type stands alone.
        s.areaOfEffect = size.empty() ? type : size + "-foot " + type;
    });
    Optional(skipped, [&] {
        const json* dc = Member(r, "dc");
        if (!dc) return;
        if (!dc->is_object()) Wrong("dc", *dc, "an object");
        std::string ability;
        if (const json* type = Member(*dc, "dc_type")) {
            if (!type->is_object()) Wrong("dc.dc_type", *type, "an object");
            ability = AbilityName(Text(*type, "name"));
        }
        const std::string success = Lower(Text(*dc, "dc_success"));
        // "DEX" with "half" gives "Dexterity half", and with "none" it gives "Dexterity negates".
        // Any other word, or none, leaves the ability alone.
        const char* outcome = success == "half" ? "half" : success == "none" ? "negates" : "";
        s.savingThrow = ability;
        // The outcome is made a std::string because the separator before it is a plain pointer,
        // and two of those can't be added.
        if (*outcome) s.savingThrow += (ability.empty() ? "" : " ") + std::string(outcome);
    });
    StripEmphasis(s.description);
    StripEmphasis(s.higherLevel);
    return s;
}

// ---- Open5e ---------------------------------------------------------------

// Open5e's first API and its second differ in the types of their fields more
// than in their names: each field is read by what it holds.
ListedSpell ReadOpen5e(const json& r, std::vector<std::string>& skipped) {
    ListedSpell s;
    s.name = Text(r, "name");
    // The first of the three names that is present and not null decides. If its value can't be
    // read the record is refused: the next name isn't tried.
    if (const json* v = Member(r, "level_int"))
        s.level = LevelOf("level_int", *v);
    else if (const json* level = Member(r, "level"))
        s.level = LevelOf("level", *level);
    else if (const json* spellLevel = Member(r, "spell_level"))
        s.level = LevelOf("spell_level", *spellLevel);
    // When "classes" is there, "dnd_class" isn't read, even if the list is empty.
    if (const json* classes = Member(r, "classes"))
        AddClassNames(*classes, s.casters);
    else
        s.casters = SplitNames(Text(r, "dnd_class"));
    Optional(skipped, [&] { s.description = DescriptionOf(r); });
    Optional(skipped, [&] { s.higherLevel = HigherLevelOf(r); });
    Optional(skipped, [&] {
        // The second API gives the range as a number of `range_unit`, and
        // the words in `range_text`.
        const std::string words = Trim(Text(r, "range_text"));
        const json* range = Member(r, "range");
        // The words win over the number. With neither of them the range is assigned an empty text,
        // which isn't an error.
        if (!words.empty() || !range) {
            s.range = words;
        } else if (range->is_number()) {
            const std::string unit = Trim(Text(r, "range_unit"));
            // A range of 60 becomes "60 feet" without a unit, and takes the unit's own word
            // otherwise.
            s.range = NumberText(*range) + " " + (unit.empty() ? "feet" : unit);
        } else {
            // A range in words. Text also throws for the types that are neither a text nor a
            // number, which leaves the field empty with a note.
            s.range = Text(r, "range");
        }
    });
    Optional(skipped, [&] {
        const json* material = Member(r, "material");
        // The type of "material" tells the two layouts apart: a boolean here, a text in the other.
        if (material && material->is_boolean()) {
            // The second API: a flag per component, the material's words apart.
            std::string parts;
            // Fixes the order V, S, M whatever the order in the record: verbal and material true
            // with somatic false give "V, M". A flag that can't be read throws before either field
            // is assigned.
            for (const auto& [key, letter] :
                 {std::pair{"verbal", "V"}, std::pair{"somatic", "S"}, std::pair{"material", "M"}})
                if (Flag(r, key)) parts += (parts.empty() ? "" : ", ") + std::string(letter);
            s.components = parts;
            if (material->get<bool>()) s.material = Text(r, "material_specified");
            return;
        }
        // Assigned before the material is read, so a material of the wrong type leaves the
        // components in place.
        s.components = Text(r, "components");
        s.material = Text(r, "material");
        // "material_specified" stands in when "material" is missing, null or empty.
        if (s.material.empty()) s.material = Text(r, "material_specified");
    });
    Optional(skipped, [&] { s.ritual = Flag(r, "ritual"); });
    Optional(skipped, [&] { s.duration = Text(r, "duration"); });
    Optional(skipped, [&] { s.concentration = Flag(r, "concentration"); });
    Optional(skipped, [&] { s.castingTime = Text(r, "casting_time"); });
    Optional(skipped, [&] { s.school = SchoolOf(r); });
    StripEmphasis(s.description);
    StripEmphasis(s.higherLevel);
    return s;
}

// ---- our own export ---------------------------------------------------------

std::vector<std::string> TextList(const json& obj, const char* key) {
    // Unlike Paragraphs, this keeps each line exactly as it is, with its spaces and the blank
    // lines at either end, and refuses a single text in place of the list.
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

// Takes no list of skipped fields and uses no Optional: any field of the wrong type refuses the
// whole record. Asterisks in the description stay too.
ListedSpell ReadOwn(const json& r) {
    ListedSpell s;
    s.fieldsAreLines = true;
    s.name = Text(r, "title");
    const std::string caster = Text(r, "caster");
    if (!caster.empty()) s.casters.push_back(caster);
    s.levelFolder = Text(r, "level");
    // The folder is where the spell goes; its number is only told.
    s.level = FirstWholeNumber(s.levelFolder);
    // A folder with no number gives -1, which ReadJson would refuse as having no level. "Level 3"
    // gives 3 and "Cantrips" gives 0.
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
    // Without the member `lines` stays unset, which differs from an empty list: the name below is
    // taken from it only when it is set and has a first line.
    if (Member(r, "lines")) s.lines = TextList(r, "lines");
    if (const json* end = Member(r, "endsWithLineEnd")) {
        // Stricter than Flag: a text such as "yes" is refused. Without the member the field keeps
        // its initial value.
        if (!end->is_boolean()) Wrong("endsWithLineEnd", *end, "true or false");
        s.endsWithLineEnd = end->get<bool>();
    }
    // In lower case, so "UTF-8" matches. A missing encoding is read like "utf-8" and leaves
    // `windows1252` untouched.
    const std::string encoding = Lower(Text(r, "encoding"));
    if (encoding == "windows-1252")
        s.windows1252 = true;
    else if (!encoding.empty() && encoding != "utf-8")
        throw WrongField{
            Fill(_("\"encoding\" is \"%1\", not \"utf-8\" or \"windows-1252\""), {encoding})};
    // Comes after the lines are read, as it needs them. ReadJson trims the name afterwards and
    // refuses the record if nothing is left.
    if (s.name.empty() && s.lines && !s.lines->empty()) s.name = s.lines->front();
    return s;
}

void ReadOwnCasters(const json& doc, SpellList& list) {
    // Whatever is wrong in this part becomes a note: the spells are still read.
    const json* casters = Member(doc, "casters");
    if (!casters) return;
    if (!casters->is_array()) {
        list.notes.push_back(_("\"casters\" is not a list: the casters' schools are not read"));
        return;
    }
    for (const json& c : *casters) {
        // One try per caster, so a wrong one is left out with a note and the next is still read.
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
            // Added once its groups are complete, so a caster that threw midway leaves nothing in
            // the list. One without a name is dropped without a note.
            if (!caster.name.empty()) list.casters.push_back(std::move(caster));
        } catch (const WrongField& e) {
            list.notes.push_back(Fill(_("a caster's schools are not read: %1"), {e.message}));
        }
    }
}

// ---- JSON -------------------------------------------------------------------

bool LooksOpen5e(const json& r) {
    if (!r.is_object()) return false;
    // Any one of these names settles it, even with a null value, since contains() looks at the
    // name alone.
    for (const char* key :
         {"dnd_class", "level_int", "slug", "key", "range_text", "material_specified", "verbal"})
        if (r.contains(key)) return true;
    // "index" marks the SRD data set. It is tested after the names above, so a record that has
    // both counts as Open5e's.
    if (r.contains("index")) return false;
    const auto desc = r.find("desc");
    // With no telling name left, the description decides: one text is Open5e's, a list of texts
    // the SRD's.
    return desc != r.end() && desc->is_string();
}

ListFormat JsonShape(const json& doc) {
    // Returns Auto for a document it doesn't know, which ReadJson turns into a fatal message.
    if (doc.is_object()) {
        const auto format = doc.find("format");
        // Tested before "results", so a document that has both "spells" and "results" is taken for
        // our own export.
        if ((format != doc.end() && format->is_string() && *format == kOwnFormat) ||
            doc.contains("spells"))
            return ListFormat::Arvendo;
        if (doc.contains("results")) return ListFormat::Open5e;
        return ListFormat::Auto;
    }
    if (!doc.is_array()) return ListFormat::Auto;
    // The first object speaks for the whole list; entries that are no objects are passed over here
    // and refused one by one in ReadJson.
    for (const json& r : doc) {
        if (!r.is_object()) continue;
        return LooksOpen5e(r) ? ListFormat::Open5e : ListFormat::Srd;
    }
    // An empty list, or one without an object in it. Read as SRD it yields no spells, and an error
    // for each entry.
    return ListFormat::Srd;
}

std::string TooManyRecords() {
    return Fill(_("the list holds more than %1 spells, more than an import reads"),
                {GroupedDigits(kMaxListRecords)});
}

void ReadJson(std::string_view bytes, ListFormat format, SpellList& list) {
    // A list saved by a program that does not write UTF-8 is most likely in
    // the Windows code page, as the CSV reader takes it too.
    std::string converted;
    // Views either the caller's bytes or `converted`, so `converted` is declared first and must
    // not change while `text` is in use.
    std::string_view text = bytes;
    if (!IsValidUtf8(bytes)) {
        converted = ToUtf8(bytes);
        text = converted;
        list.notes.push_back(_("the list is not UTF-8: it is read as Windows-1252"));
    }
    // Checked before the parser runs, so that a document nested too deep is refused before its
    // values are built.
    if (const std::size_t at = JsonNestsDeeperAt(text, kMaxListDepth);
        at != std::string_view::npos) {
        // Counted from 1, as the parser's own byte is below. Both positions are in the text after
        // any conversion, which can be longer than the bytes in the file.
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
    // The document holds its own copies by now. `text` may view this string, so it must not be
    // read from here on.
    converted.clear();
    // A format given by the caller is taken at its word and the document's shape isn't looked at;
    // the tests below then have to find the list where that format keeps it.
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
        // Needed even when JsonShape chose the format: it accepts the "format" member alone,
        // without "spells". The test also keeps the [] below from adding a null member.
        if (!doc.is_object() || !doc.contains("spells")) {
            list.fatal = _("no \"spells\" list in the document");
            return;
        }
        records = &doc["spells"];
        ReadOwnCasters(doc, list);
    } else if (format == ListFormat::Open5e && doc.is_object()) {
        // A bare list skips this block, as `records` already points at the document.
        if (!doc.contains("results")) {
            list.fatal = _("no \"results\" list in the document");
            return;
        }
        records = &doc["results"];
        // One page of a longer list: how many the whole list holds.
        if (const json* count = Member(doc, "count"); count && count->is_number_unsigned())
            list.pageCount = std::max(list.pageCount, count->get<std::size_t>());
    }
    if (!records->is_array()) {
        list.fatal = _("the spells are not a list");
        return;
    }
    if (records->size() > kMaxListRecords) {
        list.fatal = TooManyRecords();
        return;
    }
    std::size_t index = 0;
    for (const json& r : *records) {
        // Counted before anything can refuse the record, so the numbers in messages match places
        // in the list, from 1.
        ++index;
        const char* nameKey = format == ListFormat::Arvendo ? "title" : "name";
        const std::string label = RecordLabel(index, NameOf(r, nameKey));
        try {
            // The readers expect an object. An entry of another type becomes an error of its own
            // and the loop goes on.
            if (!r.is_object()) throw WrongField{Fill(_("it is %1, not an object"), {TypeName(r)})};
            std::vector<std::string> skipped;
            ListedSpell s = format == ListFormat::Srd      ? ReadSrd(r, skipped)
                            : format == ListFormat::Open5e ? ReadOpen5e(r, skipped)
                                                           : ReadOwn(r);
            s.record = index;
            // Trimmed before the test, so a name of blanks counts as none.
            s.name = Trim(s.name);
            if (s.name.empty()) throw WrongField{_("it has no name")};
            if (s.level < 0) throw WrongField{_("it has no level")};
            if (!IsValidUtf8(s.name)) throw WrongField{_("its name is not UTF-8")};
            // Written once the record has passed the tests above: a refused record leaves its
            // error and no notes on single fields.
            for (const std::string& why : skipped)
                list.notes.push_back(label + ": " + Fill(_("%1: the field is left empty"), {why}));
            if (format != ListFormat::Arvendo && s.description.empty())
                list.notes.push_back(label + ": " + _("it has no description"));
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
    // A heading that isn't known still takes its place in `columns`, so that the index of a column
    // stays the index of its field.
    Unknown
};

// Spaces, tabs and underscores are left out and case is evened, so "Casting Time", "casting_time"
// and "castingTime" all give "castingtime". The names in the table must be written that way to
// match.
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

// Returns whether the text was understood and leaves `value` alone when it wasn't. An empty field
// is understood, as no.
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

// The description of a CSV field: its lines, blank lines between them and
// tabs kept.
std::vector<std::string> CsvParagraphs(const std::string& value) {
    std::vector<std::string> out;
    AddParagraphs(out, value);
    DropTrailingBlanks(out);
    return out;
}

void ReadCsv(std::string_view bytes, SpellList& list, bool sayNotCsv) {
    const std::string text = ToUtf8(bytes);
    // These variables outlive the callback, which carries them from the header row to the records
    // and on to the tests after the reading.
    std::vector<Column> columns;
    bool hasName = false;
    bool hasDescription = false;
    bool header = true;
    std::string fatal;
    std::size_t index = 0;
    std::size_t longRecords = 0;
    std::string firstLong;
    // Returning false asks for the reading to end. The reason is left in `fatal` or in `hasName`,
    // which are looked at after the call.
    auto onRecord = [&](CsvRecord& record) {
        if (header) {
            header = false;
            // A header that is too wide refuses the whole table, while a record that is too wide
            // merely has its extra fields ignored and counted.
            if (record.dropped > 0) {
                fatal = Fill(_("the CSV's header row has %1 columns, more than the %2 an "
                               "import reads"),
                             {GroupedDigits(record.fields.size() + record.dropped),
                              std::to_string(kMaxCsvColumns)});
                return false;
            }
            std::vector<std::string> unknown;
            for (const std::string& name : record.fields) {
                columns.push_back(ColumnNamed(name));
                hasName = hasName || columns.back() == Column::Name;
                hasDescription = hasDescription || columns.back() == Column::Description;
                if (columns.back() == Column::Unknown && !Trim(name).empty())
                    list.notes.push_back(
                        Fill(_("the column \"%1\" is not known and is ignored"), {name}));
            }
            // Without a name no record could be taken, so the reading ends at the header.
            return hasName;
        }
        // A row of blanks is passed over before it is counted, so record numbers count filled
        // rows; the line given in a message finds the row in the file.
        if (std::all_of(record.fields.begin(), record.fields.end(),
                        [](const std::string& f) { return Trim(f).empty(); }))
            return true;
        if (++index > kMaxListRecords) {
            fatal = TooManyRecords();
            return false;
        }
        ListedSpell s;
        s.record = index;
        std::string problem;
        bool hasLevel = false;
        // Stops at the shorter of the two: a short row leaves the remaining fields at their
        // initial values. If two columns have the same heading, the later one wins.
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
                    // Leaves `hasLevel` false, so the record is refused further down as having no
                    // level.
                    if (level.empty()) break;
                    s.level = level.rfind("cantrip", 0) == 0 ? 0 : FirstWholeNumber(level);
                    // Set even when the level can't be read, so that such a record gets the
                    // message on its level and not the one for a missing level.
                    hasLevel = true;
                    // Also catches the -1 of a text without a number, such as "high".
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
                case Column::Description:
                    s.description = CsvParagraphs(value);
                    break;
                case Column::Unknown:
                    break;
            }
        }
        // The counter is raised last in the condition, so it counts just the records that passed
        // the first two tests, and the body runs for the first of them alone.
        if (record.fields.size() + record.dropped > columns.size() && problem.empty() &&
            longRecords++ == 0)
            firstLong =
                Fill(_("%1, line %2"), {RecordLabel(index, s.name), std::to_string(record.line)});
        // These two tests yield to a problem already found, so a record is refused with a single
        // message.
        if (problem.empty() && s.name.empty()) problem = _("it has no name");
        if (problem.empty() && !hasLevel) problem = _("it has no level");
        if (!problem.empty()) {
            list.errors.push_back(
                Fill(_("%1, line %2: %3"),
                     {RecordLabel(index, s.name), std::to_string(record.line), problem}));
            // True, so that one refused record doesn't end the reading.
            return true;
        }
        // Asked only of a table with a description column; without one the same note would follow
        // for each record.
        if (hasDescription && s.description.empty())
            list.notes.push_back(
                Fill(_("%1, line %2: %3"), {RecordLabel(index, s.name), std::to_string(record.line),
                                            _("it has no description")}));
        list.spells.push_back(std::move(s));
        return true;
    };
    std::string error;
    std::size_t errorLine = 0;
    // The order of the three tests matters: a fault in the CSV itself comes first, then the reason
    // the callback left, then the missing column. An input without any row ends at the last.
    if (!ReadCsvRecords(text, onRecord, error, errorLine, kMaxCsvColumns)) {
        list.fatal =
            sayNotCsv
                ? Fill(_("not JSON, and not CSV: %1 (line %2)"), {error, std::to_string(errorLine)})
                : Fill(_("not CSV: %1 (line %2)"), {error, std::to_string(errorLine)});
        return;
    }
    if (!fatal.empty()) {
        list.fatal = fatal;
        return;
    }
    if (!hasName) {
        list.fatal = sayNotCsv
                         ? _("not JSON, and not CSV with a header row naming a \"name\" column")
                         : _("the CSV has no header row naming a \"name\" column");
        return;
    }
    // Set after the last way to fail, so a refused table doesn't pass for one that was read.
    list.format = ListFormat::Csv;
    if (longRecords > 0)
        list.notes.push_back(Fill(_("%1 records have fields past the header's, which are "
                                    "ignored (the first: %2)"),
                                  {GroupedDigits(longRecords), firstLong}));
}

std::string TooBig(std::uintmax_t size) {
    return Fill(_("The list is %1 bytes, more than the %2 MB an import reads."),
                {GroupedDigits(size), std::to_string(kMaxListBytes >> 20)});
}

std::string_view WithoutBom(std::string_view bytes) {
    // Takes off one UTF-8 byte order mark. Without this, the first character ReadSpellList looks
    // at would be the mark and not the "{" or "[" that tells JSON.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

}  // namespace

// FormatNamed finds a format by comparing with these texts, so they must differ from each other
// and aren't translated.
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

// By gettext's custom N_ marks a text for translation and returns it as it is, so the caller still
// has to translate it.
const char* FormatKind(ListFormat format) {
    switch (format) {
        case ListFormat::Srd:
            return N_("5e SRD list");
        case ListFormat::Open5e:
            return N_("Open5e list");
        case ListFormat::Csv:
            return N_("CSV table");
        case ListFormat::Arvendo:
            return N_("Arvendo export");
        case ListFormat::Auto:
            break;
    }
    return N_("spell list");
}

std::string GroupedDigits(std::uintmax_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: 1234567 becomes "1 234
        // 567". The test on `i` keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// Case counts: "CSV" names no format. "auto" is accepted like the others.
std::optional<ListFormat> FormatNamed(const std::string& name) {
    for (const ListFormat f : {ListFormat::Auto, ListFormat::Srd, ListFormat::Open5e,
                               ListFormat::Csv, ListFormat::Arvendo})
        if (name == FormatName(f)) return f;
    return std::nullopt;
}

// Gives the first run of digits, wherever it stands: "level 12 of 20" gives 12. Without a digit
// the result is -1.
int FirstWholeNumber(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        long long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Digits past the limit are stepped over and no longer added, so the value is 9999999
            // at most and fits an int. It is still far above kMaxLevel, so callers refuse it as
            // too high.
            if (value < 1000000) value = value * 10 + (text[i] - '0');
            ++i;
        }
        return static_cast<int>(value);
    }
    return -1;
}

SpellList ReadSpellList(std::string_view bytes, ListFormat format) {
    SpellList list;
    // Measured before the byte order mark is cut off, so its three bytes count.
    if (bytes.size() > kMaxListBytes) {
        list.fatal = TooBig(bytes.size());
        return list;
    }
    bytes = WithoutBom(bytes);
    // Blanks before the first bracket are allowed. The choice rests on this one character; what
    // follows is for the reader to judge.
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    const bool jsonShape =
        first != std::string_view::npos && (bytes[first] == '{' || bytes[first] == '[');
    try {
        // Without a given format, anything that doesn't open with a bracket is tried as CSV, an
        // empty input included. The last argument makes the messages say that it isn't JSON
        // either.
        if (format == ListFormat::Csv || (format == ListFormat::Auto && !jsonShape))
            ReadCsv(bytes, list, format == ListFormat::Auto);
        else
            ReadJson(bytes, format, list);
    } catch (const std::exception& e) {
        // What the readers don't catch themselves ends the whole list, not just one record.
        list.fatal = e.what();
    }
    if (list.fatal.empty() && list.spells.size() > kMaxListRecords) list.fatal = TooManyRecords();
    if (list.fatal.empty()) list.formats.push_back(list.format);
    if (!list.fatal.empty()) {
        // With `fatal` set a caller finds no spells and no errors. Notes, such as the one on the
        // encoding, stay.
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
    // Tested before the buffer is made, so a huge file takes no memory.
    if (file.Size() > kMaxListBytes) {
        list.fatal = TooBig(file.Size());
        return list;
    }
    // The spare byte shows growth: if a file of exactly the largest size has grown since it was
    // measured, `got` goes over the limit and is caught below.
    std::string bytes(static_cast<std::size_t>(file.Size()) + 1, '\0');
    const std::size_t got = file.Read(bytes.data(), bytes.size());
    if (file.Failed()) {
        list.fatal = _("the file cannot be read");
        return list;
    }
    if (got > kMaxListBytes) {
        list.fatal = Fill(_("The list is more than the %1 MB an import reads."),
                          {std::to_string(kMaxListBytes >> 20)});
        return list;
    }
    // Cuts the spare byte, and more if the file turned out shorter, so no zero bytes reach the
    // readers.
    bytes.resize(got);
    return ReadSpellList(bytes, format);
}

SpellList ReadSpellListFiles(const std::vector<std::string>& paths, ListFormat format) {
    SpellList all;
    // A single file's list is passed on as it is: its messages get no file name in front and
    // `source` isn't set here. With no paths the result is an empty list without an error.
    if (paths.size() == 1) all = ReadSpellListFile(paths.front(), format);
    for (std::size_t i = 0; paths.size() > 1 && i < paths.size(); ++i) {
        const std::string& path = paths[i];
        SpellList list = ReadSpellListFile(path, format);
        // With no separator in the path, rfind gives npos, and adding 1 wraps it to 0, so the
        // whole path is taken.
        const std::string file = ToUtf8(path.substr(path.rfind(kPathSep) + 1));
        if (!list.fatal.empty()) {
            // A fresh list, so nothing from the files read before goes along: the files are
            // imported together or not at all.
            SpellList failed;
            failed.fatal = file + ": " + list.fatal;
            return failed;
        }
        // The first file gives the format of the whole. This has to come before its format is
        // added below, as the empty `formats` is what marks the first file.
        if (all.formats.empty()) all.format = list.format;
        if (std::find(all.formats.begin(), all.formats.end(), list.format) == all.formats.end())
            all.formats.push_back(list.format);
        // Tested before the spells are moved over. Each file is within the limit by itself, but
        // their sum may not be.
        if (all.spells.size() + list.spells.size() > kMaxListRecords) {
            SpellList failed;
            failed.fatal = TooManyRecords();
            return failed;
        }
        // The largest and not the sum, since each page gives the count of the same whole list.
        all.pageCount = std::max(all.pageCount, list.pageCount);
        for (ListedSpell& s : list.spells) {
            s.source = file;
            all.spells.push_back(std::move(s));
        }
        for (const std::string& e : list.errors) all.errors.push_back(file + ": " + e);
        for (const std::string& n : list.notes) all.notes.push_back(file + ": " + n);
        for (ListedCaster& c : list.casters) all.casters.push_back(std::move(c));
    }
    // A page of Open5e's tells how many spells the whole list holds.
    const std::size_t read = all.spells.size() + all.errors.size();
    // A single file's list may arrive here with `fatal` set and a page count already taken, so the
    // note is held back then.
    if (all.fatal.empty() && all.pageCount > read)
        all.notes.push_back(Fill(_("the list's pages hold %1 spells, of which %2 were read: "
                                   "import every page together to have them all"),
                                 {GroupedDigits(all.pageCount), GroupedDigits(read)}));
    return all;
}
