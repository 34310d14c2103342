// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/CommandLine.h"

#include <string_view>

#include "files/EchoText.h"
#include "text/Language.h"
#include "text/Translate.h"

namespace {

// Matches the desktop program's arguments against one table and turns them into a CommandLine, or
// into the answer to a single question about them. ReadOption does the matching, both for the
// strict ParseCommandLine, which stops at the first error, and for RequestedAnswer,
// RequestedLanguage and RequestsCards, which pass over what they do not know. ReadOption moves the
// caller's index past a value it takes, so the four agree on which arguments are options and which
// are values. The texts of --help and --version are built here too.
enum class Option { Data, Lang, Cards, Day, Out, Paper, Help, Version };

// The desktop program's own options; options to come join this table.
struct AppOption {
    std::string_view name;
    std::string_view alias;      // a short form, or empty
    // Empty marks an option that takes no value: ReadOption decides by this text. It is handed on
    // through data() alone, so it must end in a NUL, as the literals of the table do.
    std::string_view valueHelp;  // what the value is, for an option that takes one
    Option option;
};

constexpr AppOption kOptions[] = {
    {"--data", "", N_("a folder: --data DIR"), Option::Data},
    {"--lang", "", N_("a language: --lang en|it|original"), Option::Lang},
    {"--cards", "", N_("a book name: --cards BOOK"), Option::Cards},
    {"--day", "", "", Option::Day},
    {"--out", "", N_("a file: --out FILE.pdf"), Option::Out},
    {"--paper", "", N_("a paper size: --paper a4|letter"), Option::Paper},
    {"--help", "-h", "", Option::Help},
    {"--version", "", "", Option::Version},
};

// One argument read against the table: the option it names, nullptr for an
// argument that is not ours, and its value.
struct Reading {
    // Points into kOptions, so it outlives the Reading. It is set along with `error` when an
    // option lacks its value, so a non-null option alone does not mean a complete one.
    const AppOption* option = nullptr;
    // A view into argv, empty both for an option without a value and for "--data=".
    std::string_view value;
    std::string error;
};

// Reads argv[i], and argv[i + 1] too when it is the value of the option.
Reading ReadOption(int argc, const char* const* argv, int& i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    for (const AppOption& o : kOptions) {
        const bool takesValue = !o.valueHelp.empty();
        // The alias is compared only when there is one; otherwise an empty argument would match
        // the first option without a short form.
        if (arg == o.name || (!o.alias.empty() && arg == o.alias)) {
            if (!takesValue) return {&o, {}, {}};
            // The next argument is the value whatever it looks like: in "--data --help" the folder
            // is "--help", and no help is asked for.
            if (i + 1 >= argc || !argv[i + 1])
                return {&o, {}, Fill(_("%1 needs %2"), {o.name, Tr(o.valueHelp.data())})};
            return {&o, argv[++i], {}};
        }
        // The size test comes first so that the index below stays inside the argument. "--out=a=b"
        // gives "a=b", since only the "=" right after the name counts; "--database" has a "b"
        // there and is not --data. An option without a value never gets here, so "--help=x" is
        // unknown.
        if (takesValue && arg.size() > o.name.size() && arg.starts_with(o.name) &&
            arg[o.name.size()] == '=')
            return {&o, arg.substr(o.name.size() + 1), {}};
    }
    return {};
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine out;
    // Returns a copy of what was gathered so far, marked as an error and without its data folder;
    // the other fields may still hold earlier options, so the action must be looked at first.
    auto fail = [&out](std::string error) {
        out.action = CommandLine::Action::Error;
        out.dataFolder.clear();
        out.error = std::move(error);
        return out;
    };
    for (int i = 1; i < argc; ++i) {
        // Taken before ReadOption can move i, so that the message names the argument itself.
        const std::string_view arg = argv[i] ? argv[i] : "";
        const Reading r = ReadOption(argc, argv, i);
        if (!r.option) return fail(Fill(_("unknown argument \"%1\""), {EchoValue(arg)}));
        if (!r.error.empty()) return fail(r.error);
        switch (r.option->option) {
            case Option::Help:
                // Nothing after this is read and the checks below the loop are skipped, but a bad
                // argument standing earlier has already ended in an error.
                out.action = CommandLine::Action::Help;
                return out;
            case Option::Version:
                out.action = CommandLine::Action::Version;
                return out;
            case Option::Data:
                if (r.value.empty()) return fail(_("--data was given an empty folder name"));
                // An option given twice keeps its last value.
                out.dataFolder = r.value;
                break;
            case Option::Lang: {
                const auto choice = ParseLanguageChoice(r.value);
                // The system's language is what a run without --lang may use, so it is refused
                // here as a value.
                if (!choice || *choice == kLanguageSystem)
                    return fail(Fill(_("--lang takes en, it or original, not \"%1\""),
                                     {EchoValue(r.value)}));
                out.language = *choice;
                break;
            }
            case Option::Cards:
                if (r.value.empty()) return fail(_("--cards was given an empty book name"));
                out.cards = true;
                out.cardsBook = r.value;
                break;
            case Option::Day:
                out.cardsDay = true;
                break;
            case Option::Out:
                if (r.value.empty()) return fail(_("--out was given an empty file name"));
                out.outFile = r.value;
                break;
            case Option::Paper: {
                // Only ASCII capitals are folded, so "A4" is stored as "a4", while the message
                // shows what was typed. An empty value fails the test too, which leaves an empty
                // `paper` to mean that none was given.
                std::string paper(r.value);
                for (char& c : paper)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                if (paper != "a4" && paper != "letter")
                    return fail(
                        Fill(_("--paper takes a4 or letter, not \"%1\""), {EchoValue(r.value)}));
                out.paper = paper;
                break;
            }
        }
    }
    // These wait for the end of the loop so that the options may come in any order, --out before
    // --cards included. An empty outFile means --out was not given, because an empty name was
    // refused above.
    if (!out.cards && !out.outFile.empty()) return fail(_("--out goes with --cards BOOK"));
    if (!out.cards && !out.paper.empty()) return fail(_("--paper goes with --cards BOOK"));
    if (!out.cards && out.cardsDay) return fail(_("--day goes with --cards BOOK"));
    if (out.cards && out.outFile.empty()) return fail(_("--cards needs --out FILE.pdf"));
    return out;
}

CommandLine::Action RequestedAnswer(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const Reading r = ReadOption(argc, argv, i);
        // An unknown argument may belong to the window system, and a missing value is for
        // ParseCommandLine to report; neither hides a later --help.
        if (!r.option || !r.error.empty()) continue;
        if (r.option->option == Option::Help) return CommandLine::Action::Help;
        if (r.option->option == Option::Version) return CommandLine::Action::Version;
    }
    return CommandLine::Action::Run;
}

std::string RequestedLanguage(int argc, const char* const* argv) {
    std::string language;
    for (int i = 1; i < argc; ++i) {
        const Reading r = ReadOption(argc, argv, i);
        if (!r.option || r.option->option != Option::Lang) continue;
        const auto choice = ParseLanguageChoice(r.value);
        // The last --lang decides, as in ParseCommandLine: a later one that is no language clears
        // an earlier good one.
        language = choice && *choice != kLanguageSystem ? *choice : std::string();
    }
    return language;
}

bool RequestsCards(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const Reading r = ReadOption(argc, argv, i);
        // The error is not looked at: "--out" with its value missing still counts, so that this
        // mistake too is told without a display.
        if (r.option && (r.option->option == Option::Cards || r.option->option == Option::Day ||
                         r.option->option == Option::Out || r.option->option == Option::Paper))
            return true;
    }
    return false;
}

std::string UsageText() {
    // The pieces join into one string, translated as a whole. The list is kept by hand, apart from
    // kOptions, so a new option has to be added in both.
    return _(
        "Usage: arvendo [--data DIR] [--lang LANG] [QT-OPTIONS]\n"
        "       arvendo [--data DIR] --cards BOOK [--day] --out FILE.pdf [--paper a4|letter]\n"
        "Arvendo - a desktop companion for AD&D players: dice and critical hits,\n"
        "a spell library browser and spell books.\n"
        "\n"
        "  --data DIR     work in DIR: the folder of arvendo.cfg, the spell library,\n"
        "                 Weapon.cfg, CriticalHit.cfg and SpellBook/\n"
        "  --lang LANG    show the texts in LANG for this run: en (English), it\n"
        "                 (Italian) or original (the texts as the program has always\n"
        "                 shown them); without it the choice of Options > Language,\n"
        "                 by default the system's language (LANGUAGE, LC_ALL,\n"
        "                 LC_MESSAGES, LANG)\n"
        "  --cards BOOK   write the spell book BOOK (a name in SpellBook/) as spell\n"
        "                 cards, nine to a page, into the PDF --out names; no window\n"
        "                 is opened and no display is needed\n"
        "  --day          with --cards: the spells of the book's day instead, one card\n"
        "                 a memorized copy, the cast ones marked\n"
        "  --out FILE     the PDF the cards go to, replaced whole\n"
        "  --paper SIZE   a4 or letter; by default the system's paper size\n"
        "  --help         show this text and exit\n"
        "  --version      show the version and exit\n"
        "\n"
        "Without --data Arvendo works in the current folder when it holds arvendo.cfg,\n"
        "otherwise in $XDG_DATA_HOME/Dravik/Arvendo (by default\n"
        "~/.local/share/Dravik/Arvendo), filled from the installed sample on first start.\n"
        "\n"
        "Qt's standard options are taken too (with one dash or two), among them:\n"
        "  -platform NAME[:OPTIONS]  the window system plugin: xcb, wayland, offscreen...\n"
        "  -display DISPLAY          the X display to open (with xcb)\n"
        "  -platformtheme NAME       the platform theme, for the dialogs and icons\n"
        "  -style NAME               the widget style, such as fusion\n"
        "  -stylesheet FILE          a Qt style sheet for every window\n"
        "  -reverse                  lay the windows out from right to left\n"
        "  -qwindowgeometry GEOMETRY the main window's size and place: WxH+X+Y\n"
        "  -qwindowtitle TITLE       the main window's title\n"
        "  -qwindowicon FILE         the main window's icon\n");
}

std::string VersionText(const std::string& program, const std::string& version) {
    return program + " " + version + "\n" +
           _("Copyright (C) 2026-2027 Dravik and the Arvendo developers.\n"
             "License GPL-3.0-or-later: GNU GPL version 3 or later "
             "<https://gnu.org/licenses/gpl.html>.\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n");
}
