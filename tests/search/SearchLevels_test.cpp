// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchLevels.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempTree.h"

// The caster's folders named before their first ".", as listed (letter case
// aside); its files, deeper folders and links to folders are no levels.
TEST(SearchLevels, FoldersOfTheCasterOnly) {
    TempTree tree({{"Wizard/2/Sleep.txt", "x"},
                   {"Wizard/level.1/Deep/Light.txt", "x"},
                   {"Wizard/B.old.7/", ""},
                   {"Wizard/Notes.txt", "x"},
                   {"Other/3/", ""}});
    std::filesystem::create_directory_symlink("../Other/3", "Wizard/linked");
    EXPECT_EQ(SearchLevelFolders("Wizard"), (std::vector<std::string>{"2", "B", "level"}));
    EXPECT_EQ(SearchLevelFolders("wizard"), (std::vector<std::string>{"2", "B", "level"}));
    EXPECT_TRUE(SearchLevelFolders("Missing").empty());
}
