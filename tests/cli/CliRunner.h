// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// Runs the built arvendo-cli as a shell would, in a clean environment whose
// profile and data folders lie below `home`, and collects what it printed.
struct CliRun {
    int exitCode = -1;  // -1 when it did not end normally (a signal, a timeout)
    std::string out;
    std::string err;
};

CliRun RunCli(const std::vector<std::string>& args, const std::string& home);

// The lines of a text, without their ends.
std::vector<std::string> Lines(const std::string& text);
