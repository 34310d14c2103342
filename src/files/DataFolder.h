#pragma once

#include <string>

// Where Arvendo works: the folder given with --data; else the working
// directory when it holds "arvendo.cfg"; else the per-user data folder,
// filled from the installed sample on first use. Empty with `error` set when
// no folder can be used.
std::string ChooseDataFolder(const std::string& requested, const std::string& userFolder,
                             const std::string& sampleFolder, std::string& error);

// What the command line asks for.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string dataFolder;  // given with --data; empty when not given
    std::string error;       // with Action::Error: what is wrong, for the user
};

// Reads the arguments after the program's name: "--data DIR" (or
// "--data=DIR"), "--help" (or "-h"), "--version". The first of --help and
// --version wins over everything after it; anything else is an error.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help, ending with a line break.
std::string UsageText();

// The exit code of a command line or data folder the program cannot use.
inline constexpr int kExitUsage = 2;
