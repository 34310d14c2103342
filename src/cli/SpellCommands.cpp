// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/SpellLookup.h"
#include "cli/StreamPrompter.h"
#include "files/Directory.h"
#include "files/EchoText.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "spells/CasterSchoolTable.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// Group 0 of the caster's row: the school list the Spell View shows.
std::vector<std::string> Schools(Library& lib, const std::string& caster) {
    const int row = EffectiveRow(caster, lib.casters, lib.profile);
    std::vector<std::string> schools;
    // The group is copied before it is sorted, so the table itself keeps its order. Without a
    // group the list is empty.
    if (const CasterSchoolTable::Group* group = lib.table.GroupAt(row, 0)) schools = *group;
    SortLikeList(schools);
    return schools;
}

// The name is what gets printed, the index is what filters. They can disagree: a school whose
// index was not found keeps its name but has kAllSchools as index.
struct SchoolChoice {
    std::string name;  // "Global" for all
    int index = kAllSchools;
};

SchoolChoice School(Library& lib, const std::string& caster, const CliArgs& args) {
    const auto text = args.Value("school");
    // This comparison is exact, so another spelling of the word goes through Match as a school
    // name would.
    if (!text || *text == kGlobal) return {kGlobal, kAllSchools};
    const std::vector<std::string> schools = Schools(lib, caster);
    const std::string* school = Match(schools, *text);
    if (!school)
        throw CliError{Fill(_("unknown school '%1' for caster %2 (schools: %3)"),
                            {EchoValue(*text), EchoValue(caster), Listed(schools)})};
    // The index is asked for by name, since the position in `schools` is that of the sorted copy
    // and says nothing about the table's order.
    int index = SchoolIndexOf(caster, *school, lib.casters, lib.table, lib.profile);
    if (index == kNoSchool) {
        // As the Spell View does: say so, and take every school.
        lib.prompter.MessageBox({_("ERRORE: assegnamento non in relazione con il Data Base."),
                                 _("MESSAGGIO DI ERRORE"), BoxIcon::None, BoxButtons::Ok,
                                 BoxKind::Fault});
        index = kAllSchools;
    }
    return {*school, index};
}

// Names are converted to UTF-8 at the moment of output; lookups and paths work with the names as
// they were loaded.
void PrintLines(CliContext& ctx, const std::vector<std::string>& names) {
    for (const std::string& n : names) ctx.out << ToUtf8(n) << '\n';
}

// Begins as an array so that no names give [] and not null.
json Utf8Array(const std::vector<std::string>& names) {
    json list = json::array();
    for (const std::string& n : names) list.push_back(ToUtf8(n));
    return list;
}

}  // namespace

int RunCasters(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "casters", 0, 0);
    Library lib(ctx);
    // The sorting is done on a copy, leaving lib.casters in the order in which it was loaded.
    std::vector<std::string> casters = lib.casters;
    SortLikeList(casters);
    if (ctx.json) {
        json list = json::array();
        for (const std::string& c : casters)
            list.push_back(
                {{"name", ToUtf8(c)}, {"wizardSchools", UsesWizardSchools(c, lib.profile)}});
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // so this prints an object with the one key "casters".
        PrintJson(ctx, {{"casters", std::move(list)}});
    } else {
        PrintLines(ctx, casters);
    }
    return 0;
}

int RunLevels(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "levels", 1, 1);
    Library lib(ctx);
    const std::string caster = Caster(lib, args.Operands()[0]);
    // A caster without levels is no error: the text output is empty, the JSON list is [], and the
    // result is 0.
    const std::vector<std::string> levels = Levels(caster);
    if (ctx.json)
        PrintJson(ctx, {{"caster", ToUtf8(caster)}, {"levels", Utf8Array(levels)}});
    else
        PrintLines(ctx, levels);
    return 0;
}

int RunSchools(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "schools", 1, 1);
    Library lib(ctx);
    const std::string caster = Caster(lib, args.Operands()[0]);
    // The same list that School matches --school against, so a name printed here can be given to
    // the spells command.
    const std::vector<std::string> schools = Schools(lib, caster);
    if (ctx.json)
        PrintJson(ctx, {{"caster", ToUtf8(caster)},
                        {"wizardSchools", UsesWizardSchools(caster, lib.profile)},
                        {"schools", Utf8Array(schools)}});
    else
        PrintLines(ctx, schools);
    return 0;
}

int RunSpells(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "spells", 1, 1);
    Library lib(ctx);
    const std::string caster = Caster(lib, args.Operands()[0]);
    const std::string level = LevelNamed(caster, args.Value("level"));
    // The school is settled after the caster because its names come from the caster's row. The
    // level plays no part in it.
    const SchoolChoice school = School(lib, caster, args);

    const std::string start = SpellListStartDir(caster, level);
    SpellListing listing;
    // kAllSchools stands both for no --school and for a school without an index. Neither needs a
    // filter, and the listing then goes by names alone.
    if (school.index == kAllSchools) {
        listing = ListSpellNames(start);
    } else {
        const SchoolFilter filter(caster, school.index, lib.casters, lib.table, lib.profile);
        listing = ListSpellNames(start, filter, lib.prompter);
    }
    // A listing cut short by an unreadable file is no answer.
    if (listing.stopped) throw CliError{};
    // Sorted once for both outputs, after the check for a stopped listing, so a partial list is
    // not printed.
    SortLikeList(listing.names);

    if (ctx.json)
        PrintJson(ctx, {{"caster", ToUtf8(caster)},
                        {"level", ToUtf8(level)},
                        {"school", ToUtf8(school.name)},
                        {"count", listing.names.size()},
                        {"spells", Utf8Array(listing.names)}});
    else
        PrintLines(ctx, listing.names);
    return 0;
}

int RunSpell(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "spell", 2, 2);
    Library lib(ctx);
    const std::string caster = Caster(lib, args.Operands()[0]);
    // Without --level this is "Global", and FindSpell then looks through the caster's whole
    // folder.
    const std::string level = LevelNamed(caster, args.Value("level"));

    const FoundSpell found = FindSpell(lib, caster, level, args.Operands()[1]);
    const std::string& path = found.path;
    // The parser reports through the prompter, which is why the error thrown for a missing record
    // carries no message of its own.
    const std::optional<SpellRecord> spell = ParseSpellFile(path, lib.prompter);
    if (!spell) throw CliError{};

    // The level where the spell was found, not the one asked for: with "Global" it is the folder
    // name taken from the path, and it is empty for a file directly in the caster folder.
    const std::string& foundLevel = found.level;
    // Both tests must fail for the sphere part to be used: the wizard caster is ruled out by name,
    // other casters by their profile switch.
    const bool useSpherePart = caster != kWizardCaster && !UsesWizardSchools(caster, lib.profile);
    const std::string school = ToUtf8(SchoolDisplayName(spell->schoolLine, useSpherePart));
    // Line ends are made uniform here, so the text and the JSON output give the same description.
    const std::string description = ToUtf8(WithUnixLineEnds(spell->description));

    if (ctx.json) {
        // "school" is the display name worked out above, while "schoolLine" is the line as the
        // record holds it; "name" is the file title, "title" the one inside the file.
        PrintJson(ctx, {{"caster", ToUtf8(caster)},
                        {"level", ToUtf8(foundLevel)},
                        {"name", ToUtf8(found.name)},
                        {"title", ToUtf8(spell->title)},
                        {"school", school},
                        {"schoolLine", ToUtf8(spell->schoolLine)},
                        {"reversible", spell->reversible},
                        {"range", ToUtf8(spell->range)},
                        {"components", ToUtf8(spell->components)},
                        {"duration", ToUtf8(spell->duration)},
                        {"castingTime", ToUtf8(spell->castingTime)},
                        {"areaOfEffect", ToUtf8(spell->areaOfEffect)},
                        {"savingThrow", ToUtf8(spell->savingThrow)},
                        {"description", description}});
        return 0;
    }
    ctx.out << ToUtf8(spell->title) << '\n';
    // The width 12 is one more than the longest label: "Reversible:" has 11 characters and gets
    // one space, "Level:" has 6 and gets six, so the values line up.
    ctx.out << PadRight("Level:", 12) << ToUtf8(foundLevel) << '\n';
    ctx.out << PadRight("School:", 12) << school << '\n';
    ctx.out << PadRight("Reversible:", 12) << (spell->reversible ? "yes" : "no") << '\n';
    ctx.out << '\n';
    // These fields are printed without labels, so their order is what tells them apart. An empty
    // field still takes its line, which keeps the later ones in place.
    for (const std::string* field :
         {&spell->range, &spell->components, &spell->duration, &spell->castingTime,
          &spell->areaOfEffect, &spell->savingThrow})
        ctx.out << ToUtf8(*field) << '\n';
    // No line end is added after the description; an empty one drops the separating blank line
    // too.
    if (!description.empty()) ctx.out << '\n' << description;
    return 0;
}
