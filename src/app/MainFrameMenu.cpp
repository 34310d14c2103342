// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrameMenu.h"

#include "text/Translate.h"

// Holds the main window's menu as nested data, which CMainFrame::BuildMenu turns into Qt menus and
// actions. An item's id does double duty: it selects the command and names the action for later
// lookup, so a new item needs an id of its own and a case in BuildMenu. Popups and separators
// carry 0, as they are never looked up.
const std::vector<MenuTemplate>& MainFrameMenu() {
    // Built once and never changed. The texts are pointers to string literals, which is why
    // CMainFrame can keep them for Retranslate without copying.
    static const std::vector<MenuTemplate> menu = {
        {0,
         N_("&Tools"),
         0,
         {
             {ID_TOOLS_DICEROLLER, N_("&Dice Roller...")},
             {ID_TOOLS_SPELL, N_("&Spell...")},
             {ID_TOOLS_FINDER, N_("Spell &Finder\u2026")},
             {0,
              N_("Book &Manager"),
              0,
              {
                  {ID_TOOLS_BOOK, N_("&Book")},
                  {ID_TOOLS_SETCASTER, N_("&Set caster"), mf::kGrayed},
              }},
             {ID_TOOLS_DAY, N_("Spells of the Da&y\u2026")},
             {ID_TOOLS_ROLLLOG, N_("Roll &Log\u2026")},
             {ID_TOOLS_ENCOUNTER, N_("E&ncounter\u2026")},
             {0, nullptr},
             {ID_TOOLS_EXIT, N_("&Exit")},
         }},
        {0,
         N_("&Options"),
         0,
         {
             {ID_HELP_FINDER, N_("&Altre info...")},
             {ID_OPTIONS_TOOLS, N_("Tools...")},
             {ID_OPTIONS_IMPORT, N_("&Import spell list\u2026")},
             {ID_OPTIONS_TABLE, N_("&Table\u2026")},
             {0,
              N_("&Language"),
              0,
              {
                  {ID_LANGUAGE_SYSTEM, N_("&System"), mf::kRadio},
                  // Each language by its own name, whatever the language shown.
                  {ID_LANGUAGE_ENGLISH, "&English", mf::kRadio},
                  {ID_LANGUAGE_ITALIAN, "&Italiano", mf::kRadio},
                  {ID_LANGUAGE_ORIGINAL, N_("&Original texts"), mf::kRadio},
              }},
             {ID_OPTIONS_TABLES_WORKING, N_("Show the tables' &working"), mf::kCheck},
             {0, nullptr},
             {ID_APP_ABOUT, N_("A&bout...")},
         }},
    };
    return menu;
}
