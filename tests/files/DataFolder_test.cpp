// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/TempTree.h"

namespace fs = std::filesystem;

// Checks which data folder gets chosen. A folder named by the caller is either used or refused
// with an error, never swapped for another. With none named, a working directory holding
// arvendo.cfg is taken, and otherwise the user folder, filled from the sample the first time. The
// last test checks how that user folder follows from the environment.
TEST(DataFolder, ChosenFolder) {
    TempTree tree({{"given/arvendo.cfg", "x"}, {"here/arvendo.cfg", "x"}});
    std::string error;
    ASSERT_EQ(ChooseDataFolder("given", "user", "", error), std::string("given"));
    ASSERT_EQ(ChooseDataFolder("missing", "user", "", error), std::string());
    ASSERT_EQ(error, std::string("the data folder \"missing\" does not exist"));
    error.clear();
    ASSERT_EQ(ChooseDataFolder("given/arvendo.cfg", "user", "", error), std::string());
    ASSERT_EQ(error, std::string("the data folder \"given/arvendo.cfg\" is not a folder"));
    // This folder has an arvendo.cfg of its own, so it is the answer when none is named. The user
    // folder "../user" then lies beside it and must not be created.
    fs::current_path("here");
    error.clear();
    ASSERT_EQ(ChooseDataFolder("", "../user", "", error), fs::current_path().string());
    ASSERT_FALSE(fs::exists("../user"));
}

TEST(DataFolder, UserFolderFilledOnceFromTheSample) {
    TempTree tree({{"sample/arvendo.cfg", "sample"}, {"sample/Wizard/1/Sleep.txt", "Sleep"}});
    std::string error;
    const std::string user = tree.root() + "/home/Dravik/Arvendo";
    ASSERT_EQ(ChooseDataFolder("", user, "sample", error), user);
    ASSERT_TRUE(fs::exists(user + "/Wizard/1/Sleep.txt"));
    // What the user changed there stays on the next start.
    std::ofstream(user + "/arvendo.cfg") << "mine";
    // Removing a file tests more than editing one: a copy that only spares existing files would
    // keep "mine" yet bring Sleep.txt back.
    fs::remove(user + "/Wizard/1/Sleep.txt");
    ASSERT_EQ(ChooseDataFolder("", user, "sample", error), user);
    std::ifstream in(user + "/arvendo.cfg");
    std::string content;
    in >> content;
    ASSERT_EQ(content, std::string("mine"));
    ASSERT_FALSE(fs::exists(user + "/Wizard/1/Sleep.txt"));
}

TEST(DataFolder, UserFolderFromTheEnvironment) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string folder;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so HOME decides; when HOME gives nothing
    // either, the result is empty.
    const Case cases[] = {
        {"/xdg", "/home/u", "/xdg/Dravik/Arvendo"},
        {"", "/home/u", "/home/u/.local/share/Dravik/Arvendo"},
        {std::nullopt, "/home/u", "/home/u/.local/share/Dravik/Arvendo"},
        {"relative/data", "/home/u", "/home/u/.local/share/Dravik/Arvendo"},
        {std::nullopt, "", ""},
        {std::nullopt, std::nullopt, ""},
    };
    const auto set = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.dataHome);
        set("HOME", c.home);
        EXPECT_EQ(UserDataFolder(), c.folder)
            << c.dataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}
