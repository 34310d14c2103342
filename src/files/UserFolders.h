// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The user's own folders, by the XDG rules, for everything of Arvendo's that
// is not in the data folder. This is the one place that reads XDG_*_HOME and
// HOME, so that the roll log, recovered books, the profile and the data folder
// never disagree about where they live.
enum class UserFolderKind {
    Data,    // $XDG_DATA_HOME, else ~/.local/share
    Config,  // $XDG_CONFIG_HOME, else ~/.config
    State,   // $XDG_STATE_HOME, else ~/.local/state
};

// The base folder of that kind: the variable when it holds an absolute path
// (a relative or empty one counts as unset, as the XDG rules say), else the
// default below $HOME; empty when neither gives one. Never "." or a guess.
std::string UserBaseFolder(UserFolderKind kind);

// Arvendo's folder below the base: <base>/Dravik/Arvendo; empty without a base.
std::string UserFolder(UserFolderKind kind);
