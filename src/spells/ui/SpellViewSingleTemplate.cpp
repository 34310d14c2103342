// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/ui/SpellViewSingleTemplate.h"

#include "text/Translate.h"

// Holds the fixed layout of the window that shows one spell and returns the same table on each
// call. The 330 by 244 table is built at the first call and lives until the program ends, so
// callers may keep the reference. It has no selection lists and no search or Global View button.
// The spell fields sit 37 units higher than in the browse layout, the first at 20 instead of 57,
// with the same widths.
const DialogTemplate& SpellViewSingleTemplate() {
    static const DialogTemplate t = {
        IDD_SPELL_VIEW_SINGLE,
        nullptr,
        "Lucida Calligraphy",
        9,
        330,
        244,
        ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
        {
            {IDC_SPELL_FRAME, CtlKind::GroupBox, N_("Description spell:"), 7, 7, 316, 78},
            {IDC_SPELL_SCHOOL, CtlKind::Static, "", 14, 20, 236, 10},
            {IDC_SPELL_RANGE, CtlKind::Static, "", 14, 35, 148, 10},
            {IDC_SPELL_COMPONENTS, CtlKind::Static, "", 166, 35, 150, 10},
            {IDC_SPELL_DURATION, CtlKind::Static, "", 14, 50, 148, 10},
            {IDC_SPELL_CASTING_TIME, CtlKind::Static, "", 166, 50, 150, 10},
            {IDC_SPELL_AREA, CtlKind::Static, "", 14, 65, 148, 10},
            {IDC_SPELL_SAVING_THROW, CtlKind::Static, "", 166, 65, 150, 10},
            {IDC_SPELL_REVERSIBLE, CtlKind::Static, N_("Reversible"), 256, 20, 60, 10,
             cs::kDisabled | cs::kRight},
            {IDC_STATIC, CtlKind::GroupBox, N_("&Description:"), 7, 89, 316, 128},
            {IDC_SPELL_DESCRIPTION, CtlKind::MultiEdit, "", 14, 101, 302, 110,
             cs::kReadOnly | cs::kVScroll | cs::kBorder},
            {IDC_CLOSE_VIEW, CtlKind::Button, N_("Cl&ose"), 273, 223, 50, 14},
        }};
    return t;
}
