// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrameMenu.h"

#include "text/Translate.h"

const std::vector<MenuTemplate>& MainFrameMenu() {
    static const std::vector<MenuTemplate> menu = {
        {0,
         "&Tools",
         0,
         {
             {ID_TOOLS_DICEROLLER, "&Dice Roller..."},
             {ID_TOOLS_SPELL, "&Spell..."},
             {0,
              "Book &Manager",
              0,
              {
                  {ID_TOOLS_BOOK, "&Book"},
                  {ID_TOOLS_SETCASTER, "&Set caster", mf::kGrayed},
              }},
             {ID_TOOLS_ROLLLOG, N_("Roll &Log")},
             {0, nullptr},
             {ID_TOOLS_EXIT, "&Exit"},
         }},
        {0,
         "&Options",
         0,
         {
             {ID_HELP_FINDER, "&Altre info..."},
             {ID_OPTIONS_TOOLS, "Tools..."},
             {ID_OPTIONS_IMPORT, "&Import spell list\u2026"},
             {0, nullptr},
             {ID_APP_ABOUT, "A&bout..."},
         }},
    };
    return menu;
}
