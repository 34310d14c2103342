// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutTemplate.h"

// Builds the layout of the About box on the first call and returns a reference to that same static
// object every time, so a caller may hold it until the program ends.
const DialogTemplate& AboutTemplate() {
    static const DialogTemplate t = {
        IDD_ABOUTBOX,
        "About... Arvendo!",
        "Lucida Blackletter",
        9,
        190,
        70,
        ds::kCaption | ds::kSysMenu,
        {
            {IDOK, CtlKind::DefButton, "OK", 130, 46, 50, 15},
            {IDC_STATIC, CtlKind::Static, "Arvendo for Windows95", 10, 10, 170, 12, cs::kCenter},
            {IDC_STATIC, CtlKind::Static, "Versione 2.2 a", 10, 27, 170, 10},
            {IDC_PLAY_ANIMATION, CtlKind::Button, "In Continuo Aggiornamento!", 10, 46, 112, 15},
        }};
    return t;
}
