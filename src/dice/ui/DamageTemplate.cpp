// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/DamageTemplate.h"

#include "text/Translate.h"

// Describes the result window in one constant table, built on the first call and shared
// afterwards. CDamageDlg takes the rectangles of the placeholders, deletes those widgets and
// paints there itself, while the two text labels stay and supply the baselines for the painted
// values beside them.
const DialogTemplate& DamageTemplate() {
    static const DialogTemplate t = {
        IDD_DAMAGE,
        nullptr,
        "MS Sans Serif",
        8,
        202,
        105,
        0,
        {
            {IDOK, CtlKind::DefButton, N_("OK"), 75, 84, 50, 14},
            {IDC_DAMAGE_FRAME, CtlKind::GroupBox, N_("Damage:"), 54, 2, 141, 79},
            {IDC_DAMAGE_PICTURE, CtlKind::Placeholder, "", 4, 15, 42, 41},
            {IDC_DAMAGE_HP_LABEL, CtlKind::Static, N_("hp lose:"), 59, 15, 30, 8},
            {IDC_DAMAGE_LOCATION_LABEL, CtlKind::Static, N_("Location:"), 60, 25, 30, 8},
            {IDC_DAMAGE_HP, CtlKind::Placeholder, "", 89, 13, 50, 10},
            {IDC_DAMAGE_LOCATION, CtlKind::Placeholder, "", 90, 24, 99, 11},
            {IDC_DAMAGE_DESCRIPTION, CtlKind::Placeholder, "", 59, 36, 130, 41},
        }};
    return t;
}
