// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/SpellLookup.h"
#include "files/Utf8.h"
#include "search/FindQuery.h"
#include "search/SpellIndex.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// The separator goes in only once the text is non-empty, so a leading empty operand adds no blank:
// "", "magic", "missile" gives "magic missile". No operands give an empty string.
std::string JoinOperands(const std::vector<std::string>& operands) {
    std::string query;
    for (const std::string& word : operands) {
        if (!query.empty()) query += ' ';
        query += word;
    }
    return query;
}

// Text leaves the switch for the shared last return, so a value outside the enumerators also reads
// "text" and no path ends without a result.
const char* RankName(FindRank rank) {
    switch (rank) {
        case FindRank::NameEqual:
            return "name";
        case FindRank::NamePrefix:
            return "name-prefix";
        case FindRank::NameWords:
            return "name-words";
        case FindRank::Text:
            break;
    }
    return "text";
}

}  // namespace

// The query is checked before the index is built, so a search with nothing to look for throws
// without that work. A search that finds nothing still returns 0.
int RunFind(CliContext& ctx, const CliArgs& args) {
    Library lib(ctx);
    FindFilters filters;
    if (const auto caster = args.Value("caster")) filters.caster = Caster(lib, *caster);
    if (const auto level = args.Value("level"))
        filters.level = static_cast<int>(ParseInteger("level", *level, 1, 99));
    if (const auto school = args.Value("school")) filters.school = *school;
    std::size_t limit = 50;
    if (const auto value = args.Value("limit"))
        limit = static_cast<std::size_t>(ParseInteger("limit", *value, 1, 1000000));

    const FindQuery query = ParseFindQuery(JoinOperands(args.Operands()));
    if (query.onlyStops)
        throw CliError{_("nothing to look for: the query holds no letter or digit")};

    CSpellIndex index(lib.casters);
    index.Build();
    const FindResult result = index.Find(query, filters, limit);
    // Unreadable files do not fail the search. The note goes to the error stream, so JSON on the
    // output stream stays parseable.
    if (const std::size_t unreadable = index.UnreadableCount())
        ctx.err << Fill(TrN("note: %1 spell file could not be read and was left out",
                            "note: %1 spell files could not be read and were left out", unreadable),
                        {std::to_string(unreadable)})
                << '\n';

    // The && stops at the wizard caster, so the profile is asked only about other casters.
    auto school = [&](const IndexedSpell& spell) {
        const bool sphere =
            spell.caster != kWizardCaster && !UsesWizardSchools(spell.caster, lib.profile);
        return ToUtf8(SchoolDisplayName(spell.schoolLine, sphere));
    };
    if (ctx.json) {
        json spells = json::array();
        for (const FindHit& hit : result.hits)
            spells.push_back({{"name", ToUtf8(hit.spell->name)},
                              {"caster", ToUtf8(hit.spell->caster)},
                              {"level", ToUtf8(hit.spell->level)},
                              {"school", school(*hit.spell)},
                              {"reversible", hit.spell->reversible},
                              {"match", RankName(hit.rank)}});
        // The total can exceed the number of spells listed: with a limit of 50 and 120 matches,
        // the array holds 50 and total says 120. This branch returns before the note about
        // --limit, so total is the only sign of a cut list.
        PrintJson(ctx, {{"query", ToUtf8(JoinOperands(args.Operands()))},
                        {"total", result.total},
                        {"spells", std::move(spells)}});
        return 0;
    }
    // All hits are measured before the first is printed, on the same UTF-8 text that is printed.
    // The starting values are the least widths; a longest name of 12 columns makes a column of 14
    // with the two blanks added below.
    std::size_t nameWidth = 4, casterWidth = 6, levelWidth = 5;
    for (const FindHit& hit : result.hits) {
        nameWidth = std::max(nameWidth, DisplayWidth(ToUtf8(hit.spell->name)));
        casterWidth = std::max(casterWidth, DisplayWidth(ToUtf8(hit.spell->caster)));
        levelWidth = std::max(levelWidth, DisplayWidth(ToUtf8(hit.spell->level)));
    }
    // The school comes last and unpadded, so it needs no measured width.
    for (const FindHit& hit : result.hits)
        ctx.out << PadRight(ToUtf8(hit.spell->name), nameWidth + 2)
                << PadRight(ToUtf8(hit.spell->caster), casterWidth + 2)
                << PadRight(ToUtf8(hit.spell->level), levelWidth + 2) << school(*hit.spell) << '\n';
    if (result.hits.size() < result.total)
        ctx.err << Fill(_("%1 of %2 spells shown (--limit N shows more)"),
                        {std::to_string(result.hits.size()), std::to_string(result.total)})
                << '\n';
    return 0;
}
