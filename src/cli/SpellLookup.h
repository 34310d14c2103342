// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ProfileFile.h"
#include "cli/StreamPrompter.h"
#include "spells/CasterSchoolTable.h"

// The spell library as the Spell View knows it, and the lookups by which the
// names typed on the command line find its casters, levels and spells.

// The caster list and school table of "arvendo.cfg", loaded as the Spell View
// loads them when it opens, with the window program's profile switches.
// Moves into the data folder; throws CliError when the file is not usable
// (its box has said why).
struct Library {
    explicit Library(CliContext& ctx);

    CStreamPrompter prompter;
    CProfileFile profile;
    std::vector<std::string> casters;
    CasterSchoolTable table;
};

// The entry of `names` that `text` names, as MatchName finds it.
const std::string* Match(const std::vector<std::string>& names, const std::string& text);

// The names for an error message, each as it echoes a value, separated by
// commas.
std::string Listed(const std::vector<std::string>& names);

// The caster that `text` names; throws CliError for none.
std::string Caster(const Library& lib, const std::string& text);

// The caster's levels, sorted as the Spell View lists them.
std::vector<std::string> Levels(const std::string& caster);

// "Global" for no text or "Global", else the caster's level that `text`
// names; throws CliError for none.
std::string LevelNamed(const std::string& caster, const std::optional<std::string>& text);

struct FoundSpell {
    std::string path;   // relative to the data folder
    std::string level;  // the level folder it is in (empty: the caster folder)
    std::string name;   // its file title, as it is on disk
};

// The spell that `text` names in `level` ("Global": any level, the first
// found depth-first) of the caster; throws CliError for none.
FoundSpell FindSpell(Library& lib, const std::string& caster, const std::string& level,
                     const std::string& text);
