// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UserFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "books/BookRecovery.h"
#include "dice/RollLog.h"
#include "files/DataFolder.h"
#include "support/TempTree.h"

namespace {

// Checks how the per-user folders follow from the XDG variables and HOME, first through the shared
// lookup and then through the roll log, book recovery and data folder that must agree with it.
// Each test changes the real process environment, so it holds a KeptEnvironment from before its
// first change until its end. An empty optional means an unset variable, which is kept apart from
// an empty value.
void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Puts the environment back as it was, whatever the test set.
class KeptEnvironment {
  public:
    // The values are copied into strings because the pointer from getenv may not survive a later
    // setenv or unsetenv.
    KeptEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            const char* v = std::getenv(kNames[i]);
            if (v) m_values[i] = v;
        }
    }
    // Runs on an early return from a failed assertion too. Variables that were unset at the start
    // are removed again.
    ~KeptEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) Set(kNames[i], m_values[i]);
    }

  private:
    // Only these names are restored, so a test that sets another variable must add it here. Values
    // are matched to names by index, so both arrays need the same length.
    static constexpr std::array<const char*, 4> kNames = {"HOME", "XDG_DATA_HOME",
                                                          "XDG_CONFIG_HOME", "XDG_STATE_HOME"};
    std::array<std::optional<std::string>, 4> m_values;
};

}  // namespace

TEST(UserFolders, XdgRules) {
    struct Case {
        UserFolderKind kind;
        const char* variable;
        std::optional<std::string> value;
        std::optional<std::string> home;
        std::string base;
    };
    const Case cases[] = {
        {UserFolderKind::Data, "XDG_DATA_HOME", "/xdg/data", "/home/u", "/xdg/data"},
        {UserFolderKind::Data, "XDG_DATA_HOME", std::nullopt, "/home/u", "/home/u/.local/share"},
        {UserFolderKind::Config, "XDG_CONFIG_HOME", "/xdg/cfg", "/home/u", "/xdg/cfg"},
        {UserFolderKind::Config, "XDG_CONFIG_HOME", "", "/home/u/", "/home/u/.config"},
        {UserFolderKind::State, "XDG_STATE_HOME", "/xdg/state", std::nullopt, "/xdg/state"},
        // Only an absolute variable counts.
        {UserFolderKind::State, "XDG_STATE_HOME", "rel/state", "/home/u", "/home/u/.local/state"},
        // Neither: no folder at all, never one below the working directory.
        {UserFolderKind::State, "XDG_STATE_HOME", std::nullopt, std::nullopt, ""},
        {UserFolderKind::Data, "XDG_DATA_HOME", "rel", "", ""},
        {UserFolderKind::Config, "XDG_CONFIG_HOME", std::nullopt, "relative/home", ""},
    };
    KeptEnvironment kept;
    for (const Case& c : cases) {
        // Only the variable under test is set; the other XDG variables keep their value, while
        // HOME is replaced for each case.
        Set(c.variable, c.value);
        Set("HOME", c.home);
        const std::string what = std::string(c.variable) + "=" + c.value.value_or("(unset)") +
                                 " HOME=" + c.home.value_or("(unset)");
        EXPECT_EQ(UserBaseFolder(c.kind), c.base) << what;
        // An empty base must stay empty: adding the suffix would give "/Dravik/Arvendo", a folder
        // at the file system's root.
        EXPECT_EQ(UserFolder(c.kind), c.base.empty() ? "" : c.base + "/Dravik/Arvendo") << what;
    }
}

// Everything that keeps per-user state agrees on the folder, and with no HOME
// nothing of it is written below the working directory.
TEST(UserFolders, EveryUserAgrees) {
    KeptEnvironment kept;
    Set("XDG_STATE_HOME", "relative");
    Set("HOME", "/home/u");
    EXPECT_EQ(RollLogFolder(), "/home/u/.local/state/Dravik/Arvendo");
    // With a start position of 0, rfind matches at the beginning only, so this is a prefix test;
    // what follows "recovered/" is left open.
    EXPECT_EQ(RecoveryFolder().rfind("/home/u/.local/state/Dravik/Arvendo/recovered/", 0), 0u)
        << RecoveryFolder();

    Set("XDG_STATE_HOME", std::nullopt);
    Set("XDG_DATA_HOME", std::nullopt);
    Set("HOME", std::nullopt);
    EXPECT_EQ(RollLogFolder(), "");
    EXPECT_EQ(RecoveryFolder(), "");
    EXPECT_EQ(UserDataFolder(), "");
    // A book folder that takes no file sends the book to the recovery folder.
    TempTree tree({{"SpellBook", "not a folder"}});
    std::string written;
    std::string error;
    // The recovery folder is empty here, so the book has nowhere to go and the error must point
    // the user to $HOME.
    EXPECT_FALSE(WriteRecoveredBook({}, "Nowhere", RecoveryFolder(), written, error));
    EXPECT_NE(error.find("$HOME"), std::string::npos) << error;
}
