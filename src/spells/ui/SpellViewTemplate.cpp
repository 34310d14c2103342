// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/ui/SpellViewTemplate.h"

#include "text/Translate.h"

// Holds the fixed layout of the browsing window and returns the same table on each call. The table
// is built at the first call and lives until the program ends. The four lists are laid out in the
// order the choices depend on each other: only the caster list starts enabled, while level, school
// and name start disabled because their contents follow from the earlier choices. The spell fields
// and the description below them are for display only.
const DialogTemplate& SpellViewTemplate() {
    // The lists sort their rows, so a row's position says nothing about its place in the
    // configuration. Code that restores a selection must find it by text, and a school's index has
    // to be looked up by name.
    constexpr unsigned kList = cs::kSorted | cs::kVScroll;
    static const DialogTemplate t = {
        IDD_SPELL_VIEW,
        nullptr,
        "Lucida Calligraphy",
        9,
        330,
        282,
        ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
        {
            {IDC_CASTER_LABEL, CtlKind::Static, N_("&Caster:"), 10, 10, 52, 10},
            {IDC_CASTER, CtlKind::DropList, "", 64, 8, 100, 120, kList},
            {IDC_LEVEL_LABEL, CtlKind::Static, N_("&Level Spell:"), 172, 10, 52, 10},
            {IDC_LEVEL, CtlKind::DropList, "", 224, 8, 99, 120, kList | cs::kDisabled},
            {IDC_SCHOOL_LABEL, CtlKind::Static, N_("&School/Sfear:"), 10, 27, 52, 10},
            {IDC_SCHOOL, CtlKind::DropList, "", 64, 25, 100, 120, kList | cs::kDisabled},
            {IDC_NAME_LABEL, CtlKind::Static, N_("&Name:"), 172, 27, 52, 10},
            {IDC_NAME, CtlKind::DropList, "", 224, 25, 99, 150, kList | cs::kDisabled},
            {IDC_SPELL_FRAME, CtlKind::GroupBox, N_("Description spell:"), 7, 44, 316, 78},
            {IDC_SPELL_SCHOOL, CtlKind::Static, "", 14, 57, 236, 10},
            {IDC_SPELL_RANGE, CtlKind::Static, "", 14, 72, 148, 10},
            {IDC_SPELL_COMPONENTS, CtlKind::Static, "", 166, 72, 150, 10},
            {IDC_SPELL_DURATION, CtlKind::Static, "", 14, 87, 148, 10},
            {IDC_SPELL_CASTING_TIME, CtlKind::Static, "", 166, 87, 150, 10},
            {IDC_SPELL_AREA, CtlKind::Static, "", 14, 102, 148, 10},
            {IDC_SPELL_SAVING_THROW, CtlKind::Static, "", 166, 102, 150, 10},
            {IDC_SPELL_REVERSIBLE, CtlKind::Static, N_("Reversible"), 256, 57, 60, 10,
             cs::kDisabled | cs::kRight},
            {IDC_STATIC, CtlKind::GroupBox, N_("&Description:"), 7, 126, 316, 128},
            {IDC_SPELL_DESCRIPTION, CtlKind::MultiEdit, "", 14, 138, 302, 110,
             cs::kReadOnly | cs::kVScroll | cs::kBorder},
            {IDC_CLOSE_VIEW, CtlKind::Button, N_("Cl&ose"), 273, 261, 50, 14},
            {IDC_SEARCH, CtlKind::Button, N_("S&earch"), 7, 261, 50, 14},
            {IDC_GLOBAL_VIEW, CtlKind::Button, N_("&Global View"), 62, 261, 60, 14},
        }};
    return t;
}
