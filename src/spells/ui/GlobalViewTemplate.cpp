// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/ui/GlobalViewTemplate.h"

#include "text/Translate.h"

// Describes the window as data built on the first call: a tree above two buttons, with 7 units of
// margin, so 7 + 192 + 7 gives the width 206 and 211 + 13 + 7 the height 231.
const DialogTemplate& GlobalViewTemplate() {
    // No system menu: the window has no close box.
    static const DialogTemplate t = {
        IDD_GLOBAL_VIEW,
        N_("Global View"),
        "MS Sans Serif",
        8,
        206,
        231,
        ds::kCaption,
        {
            {IDC_LIBRARY_TREE, CtlKind::Tree, "Tree1", 7, 7, 192, 201, cs::kBorder},
            {IDC_ADD_SPELL, CtlKind::DefButton, N_("&Add"), 103, 211, 43, 13},
            {IDCANCEL, CtlKind::Button, N_("&Close"), 156, 211, 43, 13},
        }};
    // Callers get a reference, which stays valid only because t is static.
    return t;
}
