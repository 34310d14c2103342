// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the command line of the desktop program asks for.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string dataFolder;  // given with --data; empty when not given
    std::string language;    // given with --lang: "en", "it" or "original"; empty when not given
    std::string error;       // with Action::Error: what is wrong, for the user
};

// Reads the arguments after the program's name, once the window system has
// taken its own options out: "--data DIR" (or "--data=DIR"), "--help" (or
// "-h"), "--version". The first of --help and --version wins over everything
// after it; anything else is an error.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Help or Version when --help, -h or --version stands among the arguments
// (and not as the value of one of ours), the first of them; Run otherwise.
// It judges nothing else: it runs before the window system's options are
// known, so that these two are answered without a display.
CommandLine::Action RequestedAnswer(int argc, const char* const* argv);

// The value of --lang among the arguments, when it is one of the languages;
// empty otherwise. Like RequestedAnswer it runs before the window system has
// taken its options, so that --help and the messages before the window
// already speak the language asked for.
std::string RequestedLanguage(int argc, const char* const* argv);

// The text of --help, ending with a line break.
std::string UsageText();

// The exit code of a command line or data folder the program cannot use.
inline constexpr int kExitUsage = 2;
