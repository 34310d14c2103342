// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UserFolders.h"

#include <cstdlib>

namespace {

struct KindRule {
    const char* variable;
    const char* belowHome;
};

// State leaves the switch and takes the final return, which also gives any value outside the
// enumerators a rule.
KindRule RuleOf(UserFolderKind kind) {
    switch (kind) {
        case UserFolderKind::Data:
            return {"XDG_DATA_HOME", "/.local/share"};
        case UserFolderKind::Config:
            return {"XDG_CONFIG_HOME", "/.config"};
        case UserFolderKind::State:
            break;
    }
    return {"XDG_STATE_HOME", "/.local/state"};
}

// Unset, empty and relative values all count as not given.
bool IsAbsolute(const char* value) { return value && value[0] == '/'; }

}  // namespace

std::string UserBaseFolder(UserFolderKind kind) {
    const KindRule rule = RuleOf(kind);
    const char* own = std::getenv(rule.variable);
    if (IsAbsolute(own)) return own;
    const char* home = std::getenv("HOME");
    if (!IsAbsolute(home)) return {};
    // Trailing slashes go, since belowHome brings its own: "/home/u/" gives "/home/u/.config", and
    // "/" gives "/.config".
    std::string base = home;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") base.clear();
    return base + rule.belowHome;
}

std::string UserFolder(UserFolderKind kind) {
    const std::string base = UserBaseFolder(kind);
    // An empty base stays empty; appending to it would name a folder at the file system's root.
    return base.empty() ? std::string() : base + "/Dravik/Arvendo";
}
