// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/ExternRollTemplate.h"

#include "text/Translate.h"

// Describes, as a table built on the first call and kept until the program ends, the small dialog
// with a digits-only edit, OK as the default button and Cancel.
const DialogTemplate& ExternRollTemplate() {
    static const DialogTemplate t = {
        IDD_EXTERN_ROLL,
        nullptr,
        "MS Sans Serif",
        8,
        136,
        58,
        ds::kVisible,
        {
            {IDC_EXTERN_ROLL_LABEL, CtlKind::Static, N_("&Insert Extern Roll:"), 15, 15, 61, 9},
            {IDC_EXTERN_ROLL, CtlKind::Edit, "", 73, 13, 31, 13, cs::kBorder | cs::kDigitsOnly},
            {IDOK, CtlKind::DefButton, N_("OK"), 7, 37, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 79, 37, 50, 14},
        }};
    return t;
}
