// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliArgs.h"

// One run of the command-line program: its streams and global options.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
    bool json = false;
    bool verbose = false;
    std::optional<std::string> dataOption;

    // Moves into the data folder (--data DIR; else the working directory when
    // it holds arvendo.cfg; else the per-user data folder, filled from the
    // installed sample on first use), as the window program does. Throws
    // CliError when there is none.
    void EnterDataFolder();
};

// Runs the program on its arguments (without the program's name) and gives
// its exit code: 0, or 2 after one line on `err`.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
