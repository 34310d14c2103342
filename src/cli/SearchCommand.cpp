// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/SpellLookup.h"
#include "files/EchoText.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "search/SearchCriteria.h"
#include "search/SearchLevels.h"
#include "search/SpellSearch.h"
#include "spells/SchoolLookup.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// The search sheet's level list, sorted as the list shows it.
std::vector<std::string> SearchLevels(const std::string& caster) {
    std::vector<std::string> levels = SearchLevelFolders(caster);
    SortLikeList(levels);
    return levels;
}

// The entries of `list` that the texts choose, in the list's order, each
// once; all of them when there is no text. Throws CliError for a text that
// chooses none.
std::vector<std::string> Choose(const std::vector<std::string>& list,
                                const std::vector<std::string>& texts, const std::string& what,
                                const std::string& caster) {
    // No option given means no restriction, so the whole list comes back. With an empty list that
    // is an empty result and not an error; a text against an empty list throws.
    if (texts.empty()) return list;
    // One flag per entry gives both the order and the uniqueness. For the list 1, 2, 3 and the
    // texts 3, 1, 3 the flags end as true, false, true, and the result is 1, 3.
    std::vector<bool> chosen(list.size(), false);
    for (const std::string& text : texts) {
        const std::string* entry = Match(list, text);
        if (!entry)
            throw CliError{Fill(what == "level"
                                    ? _("unknown level '%1' for caster %2 (levels: %3)")
                                    : _("unknown school '%1' for caster %2 (schools: %3)"),
                                {EchoValue(text), EchoValue(caster), Listed(list)})};
        // The subtraction turns the pointer into an index, so Match must return the address of an
        // element of `list` itself, not of a copy.
        chosen[static_cast<std::size_t>(entry - list.data())] = true;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (chosen[i]) out.push_back(list[i]);
    return out;
}

class CollectingSink : public ISearchSink {
  public:
    void AddFound(const std::string& title) override { found.push_back(title); }
    std::vector<std::string> found;
};

// The option of each field condition, in the order of the fields.
constexpr const char* kFieldOptions[SearchCriteria::kFieldCount] = {
    "range", "component", "duration", "casting-time", "area", "save"};

}  // namespace

int RunSearch(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "search", 1, 1);
    // Building the library enters the data folder, so it has to come before the level folders are
    // looked up by the caster's name.
    Library lib(ctx);
    SearchCriteria criteria;
    criteria.caster = Caster(lib, args.Operands()[0]);

    const std::vector<std::string> levels = SearchLevels(criteria.caster);
    criteria.levels = Choose(levels, args.Values("level"), "level", criteria.caster);
    std::vector<std::string> schools;
    const int row = EffectiveRow(criteria.caster, lib.casters, lib.profile);
    // A row without a group 0 leaves `schools` empty; a --school text is then reported as unknown,
    // with an empty list.
    if (const CasterSchoolTable::Group* group = lib.table.GroupAt(row, 0)) schools = *group;
    criteria.schools = Choose(schools, args.Values("school"), "school", criteria.caster);
    // Choose returns a subset without repeats, so equal sizes mean nothing was left out: naming
    // each school one by one counts the same as naming none.
    criteria.allSchools = criteria.schools.size() == schools.size();
    criteria.onlyReversible = args.Has("reversible");
    criteria.globalString = args.Value("text").value_or("");
    // Option and field are paired by index alone, so kFieldOptions must follow the order of the
    // criteria's fields. A missing option becomes an empty condition.
    for (int f = 0; f < SearchCriteria::kFieldCount; ++f)
        criteria.fieldConditions[static_cast<std::size_t>(f)] =
            args.Value(kFieldOptions[f]).value_or("");

    CollectingSink sink;
    // A false return means there was nothing to search. A search that ran and found no spell goes
    // on to the output and ends with 0.
    if (!::RunSearch(criteria, lib.casters, lib.table, lib.profile, lib.prompter, sink))
        throw CliError{Fill(criteria.levels.empty()
                                ? _("search: nothing to search: the caster %1 has no "
                                    "level folder")
                                : _("search: nothing to search: the caster %1 has no "
                                    "school"),
                            {EchoValue(criteria.caster)})};

    if (ctx.json) {
        json doc;
        doc["caster"] = ToUtf8(criteria.caster);
        // Starting from json::array() makes an empty list print as [], where an untouched value
        // would print as null.
        doc["levels"] = json::array();
        for (const std::string& l : criteria.levels) doc["levels"].push_back(ToUtf8(l));
        doc["schools"] = json::array();
        for (const std::string& s : criteria.schools) doc["schools"].push_back(ToUtf8(s));
        doc["count"] = sink.found.size();
        doc["spells"] = json::array();
        for (const std::string& s : sink.found) doc["spells"].push_back(ToUtf8(s));
        PrintJson(ctx, doc);
    } else {
        for (const std::string& s : sink.found) ctx.out << ToUtf8(s) << '\n';
    }
    return 0;
}
