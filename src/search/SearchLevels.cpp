// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchLevels.h"

#include "files/Directory.h"
#include "files/TextFile.h"
#include "spells/SpellFile.h"

// Keeps the real folders of the caster's listing, dropping files and links; two folders alike up
// to their first dot give the same name twice.
std::vector<std::string> SearchLevelFolders(const std::string& caster) {
    std::vector<std::string> levels;
    for (const DirEntry& entry : ListDirectory(ResolveCaseTolerant(caster))) {
        if (entry.isDirectory && !entry.isFolderLink)
            levels.emplace_back(NameBeforeFirstDot(entry.name));
    }
    return levels;
}
