// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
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
    // Every folder the walk entered, the start folder (as found on disk)
    // first: what a window showing the listing watches.
    std::vector<std::string> folders;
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

// The children of one folder of that tree, in the same order, without
// their own contents: what a window showing the tree lists again when the
// folder changes.
std::vector<LibraryNode> ListLibraryFolder(const std::string& dir);

// One caster root per identifier, in order, each with the contents of the
// caster's folder (none when it has no folder).
std::vector<LibraryNode> BuildLibraryTree(const std::vector<std::string>& casters);

// Told of the library tree node by node while it is walked, so that a window
// can make its items without a tree of strings first. A caster or a folder
// opens: the nodes that follow are its children until its OnClose.
class ILibraryTreeVisitor {
  public:
    virtual ~ILibraryTreeVisitor() = default;
    virtual void OnOpen(LibraryNode::Kind kind, std::string_view text) = 0;
    virtual void OnFile(std::string_view text) = 0;
    // `reorder`: the children came in an order that the tree does not show
    // them in, and must be stable-sorted by CompareNoCase of their texts.
    // Rare: it takes names such as "a b.txt" beside "a.b.txt".
    virtual void OnClose(bool reorder) = 0;
};

// The nodes of BuildLibraryTree(casters), in its order once each reordered
// list of children is sorted.
void VisitLibraryTree(const std::vector<std::string>& casters, ILibraryTreeVisitor& visitor);
