// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the command line of the desktop program asks for.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string dataFolder;  // given with --data; empty when not given
    // --cards BOOK --out FILE [--paper a4|letter]: the book's spell cards
    // written as a PDF, with no window.
    bool cards = false;
    std::string cardsBook;
    // --day: the cards of the book's day, one a memorized spell, not the book's.
    bool cardsDay = false;
    std::string outFile;
    std::string paper;     // "a4", "letter", or empty: the system's
    std::string language;  // given with --lang: "en", "it" or "original"; empty when not given
    std::string error;     // with Action::Error: what is wrong, for the user
};

// Reads the arguments after the program's name, once the window system has
// taken its own options out: "--data DIR" (or "--data=DIR"), "--cards BOOK",
// "--out FILE", "--paper a4|letter", "--help" (or "-h"), "--version". The
// first of --help and --version wins over everything after it; anything else
// is an error, and so are --out or --paper without --cards and --cards
// without --out.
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
// Whether --cards, --out or --paper stands among the arguments (and not as
// the value of one of ours): the run then needs no display and is given the
// offscreen platform before the window system starts, so that even its usage
// errors are told without one.
bool RequestsCards(int argc, const char* const* argv);

// The text of --help, ending with a line break.
std::string UsageText();

// What --version prints for `program` (arvendo, arvendo-cli): its name and
// version, then the copyright and the licence, as GNU programs print them.
std::string VersionText(const std::string& program, const std::string& version);

// The exit code of a command line or data folder the program cannot use.
inline constexpr int kExitUsage = 2;
