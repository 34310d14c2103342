// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/CriticalInputTemplate.h"

// Describes the critical-hit input dialog as data, from which CCriticalInputDlg's constructor
// builds its window. The control ids tie the rows to the dialog's data exchange, so they must
// match the ids used there. List entries are exchanged by index, so their order carries meaning:
// "M" is target size 2. The weapon list has no entries here; OnInitDialog fills it, and because it
// is sorted, each entry carries its row as item data.
const DialogTemplate& CriticalInputTemplate() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and each call gives the same object.
    static const DialogTemplate t = {
        IDD_CRITICAL_INPUT,
        "Insert to Calculate!",
        "MS Sans Serif",
        8,
        209,
        162,
        ds::kVisible | ds::kCaption | ds::kSysMenu,
        // clang-format off
        {
            {IDC_THAC0_LABEL, CtlKind::Static, "&THAC0:", 30, 10, 27, 9},
            {IDC_THAC0, CtlKind::Edit, "", 59, 8, 26, 12, cs::kBorder},
            {IDC_ARMOR_CLASS_LABEL, CtlKind::Static, "&Armor Class:", 125, 10, 40, 9},
            {IDC_ARMOR_CLASS, CtlKind::Edit, "", 165, 9, 26, 12, cs::kBorder},
            {IDC_BONUS_HIT_LABEL, CtlKind::Static, "Bonus to &Hit:", 16, 30, 43, 10},
            {IDC_BONUS_HIT, CtlKind::Edit, "", 59, 28, 26, 12, cs::kBorder},
            {IDC_BONUS_DAMAGE_LABEL, CtlKind::Static, "Bonus to &Damage:", 105, 30, 59, 10},
            {IDC_BONUS_DAMAGE, CtlKind::Edit, "", 165, 28, 26, 12, cs::kBorder},
            {IDC_SAVE_VS_DEATH_LABEL, CtlKind::Static, "&ST vs. Death:", 11, 50, 45, 10},
            {IDC_SAVE_VS_DEATH, CtlKind::Edit, "", 59, 48, 26, 12, cs::kBorder | cs::kAutoHScroll},
            {IDC_TARGET_SIZE_LABEL, CtlKind::Static, "T&arget  Size:", 115, 50, 43, 10},
            {IDC_TARGET_SIZE, CtlKind::DropList, "", 159, 48, 32, 47, 0,
             {"T", "S", "M", "L", "H", "G"}},
            {IDC_WEAPON_LABEL, CtlKind::Static, "&Weapon:", 26, 70, 30, 9},
            {IDC_WEAPON, CtlKind::DropList, "", 60, 68, 131, 64, cs::kSorted},
            {IDC_TARGET_TYPE_LABEL, CtlKind::Static, "Ta&rget :", 28, 89, 28, 11},
            {IDC_TARGET_TYPE, CtlKind::DropList, "", 60, 88, 131, 41, 0,
             {"Humanoids", "Animals", "Monsters"}},
            {IDC_LOCATION_LABEL, CtlKind::Static, "&Location:", 28, 110, 30, 9},
            {IDC_LOCATION, CtlKind::DropList, "", 60, 108, 131, 50, 0,
             {"General", "Low Attacks", "High Attacks"}},
            {IDOK, CtlKind::DefButton, "OK", 39, 141, 50, 14},
            {IDCANCEL, CtlKind::Button, "Cancel", 97, 141, 50, 14},
        }};
    // clang-format on
    return t;
}
