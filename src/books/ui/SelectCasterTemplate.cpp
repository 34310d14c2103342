// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SelectCasterTemplate.h"

#include "text/Translate.h"

// Lays out the dialog as a table built on the first call and shared by every caller after that. N_
// only marks the captions for translation, so the table keeps the untranslated text whatever the
// language.
const DialogTemplate& SelectCasterTemplate() {
    // No caption bar: a popup with a modal frame.
    static const DialogTemplate t = {
        IDD_SELECT_CASTER,
        nullptr,
        "MS Sans Serif",
        8,
        186,
        103,
        0,
        {
            {IDC_STATIC, CtlKind::GroupBox, N_("Select Caster:"), 3, 0, 177, 84},
            {IDC_BOOK_NAME, CtlKind::SimpleCombo, "", 9, 9, 165, 72, cs::kSorted | cs::kVScroll},
            {IDOK, CtlKind::DefButton, N_("OK"), 39, 87, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 96, 87, 50, 14},
        }};
    return t;
}
