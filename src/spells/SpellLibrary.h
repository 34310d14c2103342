#pragma once

#include <string>
#include <vector>

#include "host/Prompter.h"

class SchoolFilter;

// Walks over the spell library that the browsing windows list from. Each
// resolves its start folder case-tolerantly once and then uses the listed
// names as they stand.

// The entries of a caster folder (files and folders alike, no recursion), in
// listing order, each cut before its first ".". An absent folder lists
// nothing.
std::vector<std::string> ListLevelNames(const std::string& casterDir);

// The folder a spell listing starts from: the caster folder for level
// "Global", otherwise caster/level.
std::string SpellListStartDir(const std::string& caster, const std::string& level);

struct SpellListing {
    std::vector<std::string> names;  // in walk order
    // A file could not be opened: its box was shown and the walk ended there;
    // `names` holds what was found before it.
    bool stopped = false;
};

// Every file below `startDir`, depth-first, each folder's entries in listing
// order, named before its first "." (no file is opened).
SpellListing ListSpellNames(const std::string& startDir);
// The files below `startDir` whose second line passes `filter`, named by
// their file title (the name without its extension). A file that cannot be
// opened shows the unopenable-file box and ends the walk.
SpellListing ListSpellNames(const std::string& startDir, const SchoolFilter& filter,
                            IPrompter& prompter);

// One node of the library tree.
struct LibraryNode {
    enum class Kind { Caster, Folder, File };
    std::string text;
    Kind kind = Kind::File;
    std::vector<LibraryNode> children;
};

// The contents of one folder, depth-first: folders under their names in
// listing order, each with its own contents (an empty folder has none),
// files (any extension) named before their first "." and placed among their
// siblings in sorted order (CompareNoCase, after equal texts), as a sorting
// tree control places them.
std::vector<LibraryNode> WalkLibraryFolder(const std::string& dir);

// One caster root per identifier, in order, each with the contents of the
// caster's folder (none when it has no folder).
std::vector<LibraryNode> BuildLibraryTree(const std::vector<std::string>& casters);
