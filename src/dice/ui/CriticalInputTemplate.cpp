// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/CriticalInputTemplate.h"

#include "text/Translate.h"

// Describes the critical-hit input window as one constant table, built on the first call and
// shared by every later caller. CCriticalInputDlg hands it to its base class and then works with
// the controls through their ids. The order of the strings in a list matters, because the dialog
// exchanges list positions: target size 2 means "M". The weapon list starts empty and is sorted,
// which is why the dialog attaches a file row to each name it adds. The location strings are only
// the starting set, and the dialog replaces them when the target type changes.
const DialogTemplate& CriticalInputTemplate() {
    static const DialogTemplate t = {
        IDD_CRITICAL_INPUT,
        N_("Insert to Calculate!"),
        "MS Sans Serif",
        8,
        209,
        162,
        ds::kVisible | ds::kCaption | ds::kSysMenu,
        // clang-format off
        {
            {IDC_THAC0_LABEL, CtlKind::Static, N_("&THAC0:"), 30, 10, 27, 9},
            {IDC_THAC0, CtlKind::Edit, "", 59, 8, 26, 12, cs::kBorder},
            {IDC_ARMOR_CLASS_LABEL, CtlKind::Static, N_("&Armor Class:"), 125, 10, 40, 9},
            {IDC_ARMOR_CLASS, CtlKind::Edit, "", 165, 9, 26, 12, cs::kBorder},
            {IDC_BONUS_HIT_LABEL, CtlKind::Static, N_("Bonus to &Hit:"), 16, 30, 43, 10},
            {IDC_BONUS_HIT, CtlKind::Edit, "", 59, 28, 26, 12, cs::kBorder},
            {IDC_BONUS_DAMAGE_LABEL, CtlKind::Static, N_("Bonus to &Damage:"), 105, 30, 59, 10},
            {IDC_BONUS_DAMAGE, CtlKind::Edit, "", 165, 28, 26, 12, cs::kBorder},
            {IDC_SAVE_VS_DEATH_LABEL, CtlKind::Static, N_("&ST vs. Death:"), 11, 50, 45, 10},
            {IDC_SAVE_VS_DEATH, CtlKind::Edit, "", 59, 48, 26, 12, cs::kBorder | cs::kAutoHScroll},
            {IDC_TARGET_SIZE_LABEL, CtlKind::Static, N_("T&arget  Size:"), 115, 50, 43, 10},
            {IDC_TARGET_SIZE, CtlKind::DropList, "", 159, 48, 32, 47, 0,
             {"T", "S", "M", "L", "H", "G"}},
            {IDC_WEAPON_LABEL, CtlKind::Static, N_("&Weapon:"), 26, 70, 30, 9},
            {IDC_WEAPON, CtlKind::DropList, "", 60, 68, 131, 64, cs::kSorted},
            {IDC_TARGET_TYPE_LABEL, CtlKind::Static, N_("Ta&rget :"), 28, 89, 28, 11},
            {IDC_TARGET_TYPE, CtlKind::DropList, "", 60, 88, 131, 41, 0,
             {"Humanoids", "Animals", "Monsters"}},
            {IDC_LOCATION_LABEL, CtlKind::Static, N_("&Location:"), 28, 110, 30, 9},
            {IDC_LOCATION, CtlKind::DropList, "", 60, 108, 131, 50, 0,
             {"General", "Low Attacks", "High Attacks"}},
            {IDOK, CtlKind::DefButton, N_("OK"), 39, 141, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 97, 141, 50, 14},
        }};
    // clang-format on
    return t;
}
