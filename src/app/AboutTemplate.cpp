// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutTemplate.h"

#include "text/Translate.h"

// Describes the About box as one static table of controls, built on the first call and shared by
// later callers; the id of its video button is the one CAboutDlg binds to OnPlayAnimation when it
// sets up its messages.
const DialogTemplate& AboutTemplate() {
    static const DialogTemplate t = {
        IDD_ABOUTBOX,
        N_("About... Arvendo!"),
        "Lucida Blackletter",
        9,
        190,
        70,
        ds::kCaption | ds::kSysMenu,
        {
            {IDOK, CtlKind::DefButton, N_("OK"), 130, 46, 50, 15},
            {IDC_STATIC, CtlKind::Static, N_("Arvendo for Windows95"), 10, 10, 170, 12,
             cs::kCenter},
            {IDC_STATIC, CtlKind::Static, N_("Versione 2.2 a"), 10, 27, 170, 10},
            {IDC_PLAY_ANIMATION, CtlKind::Button, N_("In Continuo Aggiornamento!"), 10, 46, 112,
             15},
        }};
    return t;
}
