// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SpellLookup.h"

#include <filesystem>
#include <system_error>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/NameMatch.h"
#include "files/Directory.h"
#include "files/EchoText.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "spells/CasterConfigFile.h"
#include "spells/SpellFile.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

namespace {

// The titles (file names without ".txt") of the spell files below `dir`.
void CollectTitles(const std::string& dir, std::vector<std::string>& titles, int depth = 0) {
    // The start folder has depth 0, so folders down to depth 64 are read and deeper ones are left
    // out without a message.
    if (depth > 64) return;
    for (const DirEntry& entry : ListDirectory(dir)) {
        // Following folder links could lead back to a folder above and list the same spells again.
        if (entry.isFolderLink) continue;
        // Folders are tested first, so a folder whose name ends in the extension is entered and
        // not listed. For files the last four characters are cut whatever their case: "Light.TXT"
        // gives "Light".
        if (entry.isDirectory)
            CollectTitles(JoinPath(dir, entry.name), titles, depth + 1);
        else if (HasExtensionNoCase(entry.name, kSpellExtension))
            titles.push_back(entry.name.substr(0, entry.name.size() - 4));
    }
}

// The level folder of a path found below the caster folder: the component
// after the caster's, when the file lies deeper than the caster folder.
std::string LevelOfPath(const std::string& path) {
    // With '/' as separator, "Mage/3/Light.txt" has first = 4 and second = 6, so one character
    // from position 5 is taken: "3". "Mage/Light.txt" has no second separator and gives an empty
    // level.
    const std::size_t first = path.find(kPathSep);
    const std::size_t second =
        first == std::string::npos ? std::string::npos : path.find(kPathSep, first + 1);
    return second == std::string::npos ? std::string() : path.substr(first + 1, second - first - 1);
}

}  // namespace

Library::Library(CliContext& ctx)
    : prompter(ctx.err, ctx.verbose), profile(CProfileFile::DefaultPath()) {
    // Comes before the load because the configuration and the library's folders are reached by
    // relative paths from here on.
    ctx.EnterDataFolder();
    CCasterConfigFile config(prompter);
    if (!config.LoadCasters(casters, table, profile)) throw CliError{};
}

const std::string* Match(const std::vector<std::string>& names, const std::string& text) {
    // The lambda's return type is spelled out as a reference: a plain `auto` result would be a
    // copy. The pointer returned points into `names` and is good only while that vector lives
    // unchanged; callers take null as no match.
    return MatchName(names, text,
                     [](const std::string& name) -> const std::string& { return name; });
}

std::string Listed(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + EchoValue(n);
    return out;
}

std::string Caster(const Library& lib, const std::string& text) {
    const std::string* caster = Match(lib.casters, text);
    if (!caster)
        throw CliError{
            Fill(_("unknown caster '%1' (casters: %2)"), {EchoValue(text), Listed(lib.casters)})};
    // The name comes from the configuration file and is joined into folder paths by the callers,
    // so it is checked here, once for all of them.
    if (!IsPlainName(*caster))
        throw CliError{
            Fill(_("the caster '%1' cannot name a folder of the library"), {EchoValue(*caster)})};
    return *caster;
}

std::vector<std::string> Levels(const std::string& caster) {
    std::vector<std::string> levels = ListLevelNames(caster);
    SortLikeList(levels);
    return levels;
}

std::string LevelNamed(const std::string& caster, const std::optional<std::string>& text) {
    // Returns before the levels are listed, so "Global" works for a caster without level folders.
    if (!text || *text == kGlobal) return kGlobal;
    const std::vector<std::string> levels = Levels(caster);
    const std::string* level = Match(levels, *text);
    if (!level || !IsPlainName(*level))
        throw CliError{Fill(_("unknown level '%1' for caster %2 (levels: %3)"),
                            {EchoValue(*text), EchoValue(caster), Listed(levels)})};
    return *level;
}

FoundSpell FindSpell(Library& lib, const std::string& caster, const std::string& level,
                     const std::string& text) {
    std::vector<std::string> titles;
    CollectTitles(ResolveCaseTolerant(SpellListStartDir(caster, level)), titles);
    // A text that is not a plain name is not even compared; it ends in the "no spell" error below.
    const std::string* title = IsPlainName(text) ? Match(titles, text) : nullptr;
    std::string path;
    if (title) {
        path = ResolveSpellPath(caster, level, *title, lib.prompter);
        // A spell listed from a folder below its level is found there.
        std::error_code missing;
        // The error_code overload reports a failed check as false instead of throwing, so that
        // case also falls through to the search below the level folder.
        if (level != kGlobal && !std::filesystem::exists(ResolveCaseTolerant(path), missing))
            path = FindSpellFile(JoinPath(caster, level), *title + kSpellExtension, lib.prompter);
    }
    // The path stays empty when no title matched, so getting past this test also means `title` is
    // not null, which the return relies on.
    if (path.empty())
        throw CliError{
            level == kGlobal
                ? Fill(_("no spell '%1' for caster %2 (see 'arvendo-cli spells %2')"),
                       {EchoValue(text), EchoValue(caster)})
                : Fill(_("no spell '%1' for caster %2 at level %3 (see 'arvendo-cli spells %2')"),
                       {EchoValue(text), EchoValue(caster), EchoValue(level)})};
    return {path, level == kGlobal ? LevelOfPath(path) : level, *title};
}
