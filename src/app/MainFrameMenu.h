// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// The main window's menu, resource 103: popups, items and separators (id 0, no text).
namespace mf {
inline constexpr unsigned kGrayed = 1u << 0;
// One of a popup's exclusive choices, shown with a radio mark.
inline constexpr unsigned kRadio = 1u << 1;
// An entry that is ticked or not.
inline constexpr unsigned kCheck = 1u << 2;
}  // namespace mf

struct MenuTemplate {
    int id;
    const char* text;
    unsigned flags = 0;
    std::vector<MenuTemplate> popup = {};
};

const std::vector<MenuTemplate>& MainFrameMenu();

inline constexpr int ID_TOOLS_DICEROLLER = 40004;
inline constexpr int ID_TOOLS_SPELL = 40003;
inline constexpr int ID_TOOLS_FINDER = 40041;
inline constexpr int ID_TOOLS_BOOK = 40010;
inline constexpr int ID_TOOLS_SETCASTER = 40011;
inline constexpr int ID_TOOLS_ROLLLOG = 40012;
inline constexpr int ID_TOOLS_ENCOUNTER = 40042;
inline constexpr int ID_TOOLS_DAY = 40040;
inline constexpr int ID_TOOLS_EXIT = 40005;
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_OPTIONS_TOOLS = 40007;
inline constexpr int ID_APP_ABOUT = 40002;
// Options > Language: the language of every window.
inline constexpr int ID_LANGUAGE_SYSTEM = 40100;
inline constexpr int ID_LANGUAGE_ENGLISH = 40101;
inline constexpr int ID_LANGUAGE_ITALIAN = 40102;
inline constexpr int ID_LANGUAGE_ORIGINAL = 40103;
inline constexpr int ID_OPTIONS_IMPORT = 40030;
// Options > Show the tables' working: the critical hit's "DEBUG Info" box
// in English and Italian.
inline constexpr int ID_OPTIONS_TABLES_WORKING = 40044;
inline constexpr int ID_OPTIONS_TABLE = 40043;
