// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SpellsOfDayTemplate.h"

#include "text/Translate.h"

// Three constant dialog layouts are described here as data: a title, a font, a size and a style,
// then a list of controls, each with an ID, a kind, a text, a position and a size, and style flags
// where it needs them. Each function builds its table once, on the first call, and hands out a
// reference to that one object, so callers share it and must not free it. The control IDs from the
// header are the link between a row here and the code that fills or reads that control.
const DialogTemplate& SpellsOfDayTemplate() {
    // Each label with an ampersand stands directly before the field it names; keep such pairs
    // together. The marked letters are all different in this window, so a new control needs a free
    // one. Cast, Forget and the slot level list start disabled, as they have no row to act on
    // until one is selected.
    static const DialogTemplate t = {
        IDD_SPELLS_OF_DAY,
        N_("Spells of the Day"),
        "MS Sans Serif",
        8,
        256,
        232,
        ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
        {
            {IDC_STATIC, CtlKind::Static, N_("&Book:"), 7, 9, 30, 8},
            {IDC_DAY_BOOK, CtlKind::DropList, "", 40, 7, 130, 80, cs::kSorted | cs::kVScroll},
            {IDC_DAY_CASTERS, CtlKind::Placeholder, "", 7, 24, 242, 14},
            {IDC_STATIC, CtlKind::GroupBox, N_("Caster"), 7, 40, 242, 44},
            {IDC_STATIC, CtlKind::Static, N_("Caster &level:"), 13, 52, 48, 8},
            {IDC_DAY_LEVEL, CtlKind::Edit, "", 62, 50, 24, 12, cs::kDigitsOnly},
            {IDC_STATIC, CtlKind::Static, N_("&Ability:"), 92, 52, 60, 8},
            {IDC_DAY_ABILITY, CtlKind::Edit, "", 153, 50, 24, 12, cs::kDigitsOnly},
            {IDC_DAY_APPLY, CtlKind::Button, N_("A&pply"), 200, 49, 43, 14},
            {IDC_STATIC, CtlKind::Static, N_("Sc&hool:"), 13, 68, 48, 8},
            {IDC_DAY_SCHOOL, CtlKind::Edit, "", 62, 66, 88, 12, cs::kAutoHScroll},
            {IDC_STATIC, CtlKind::Static, N_("Slots by ha&nd:"), 154, 68, 48, 8},
            {IDC_DAY_HAND_SLOTS, CtlKind::Edit, "", 203, 66, 40, 12, cs::kAutoHScroll},
            {IDC_STATIC, CtlKind::GroupBox, N_("Slots (used / total)"), 7, 86, 82, 104},
            {IDC_DAY_SLOTS, CtlKind::ListBox, "", 12, 97, 72, 88, cs::kVScroll},
            {IDC_STATIC, CtlKind::GroupBox, N_("Memorized spells"), 93, 86, 156, 104},
            {IDC_DAY_SPELLS, CtlKind::ListBox, "", 98, 97, 146, 88, cs::kVScroll},
            {IDC_DAY_MEMORIZE, CtlKind::Button, N_("&Memorize\u2026"), 7, 194, 46, 14},
            {IDC_DAY_CAST, CtlKind::Button, N_("Ca&st"), 56, 194, 36, 14, cs::kDisabled},
            {IDC_DAY_FORGET, CtlKind::Button, N_("&Forget"), 95, 194, 36, 14, cs::kDisabled},
            {IDC_DAY_REST, CtlKind::Button, N_("&Rest"), 134, 194, 36, 14},
            {IDC_DAY_SETS, CtlKind::Button, N_("S&ets"), 173, 194, 36, 14},
            {IDCANCEL, CtlKind::Button, N_("&Close"), 213, 194, 36, 14},
            {IDC_STATIC, CtlKind::Static, N_("Cast with a slot of le&vel:"), 7, 214, 104, 8},
            {IDC_DAY_SLOT_LEVEL, CtlKind::DropList, "", 112, 212, 30, 80,
             cs::kDisabled | cs::kVScroll},
            {IDC_DAY_STATUS, CtlKind::Static, "", 146, 214, 103, 8},
        }};
    return t;
}

// Unlike the main window, this one has no minimize box and no visible flag. The number of copies
// starts at 1, so accepting at once asks for a single copy.
const DialogTemplate& MemorizeSpellTemplate() {
    static const DialogTemplate t = {
        IDD_MEMORIZE_SPELL,
        N_("Memorize"),
        "MS Sans Serif",
        8,
        200,
        146,
        ds::kCaption | ds::kSysMenu,
        {
            {IDC_STATIC, CtlKind::GroupBox, N_("Spells of the book with a free slot"), 7, 4, 186,
             114},
            {IDC_MEM_SPELLS, CtlKind::ListBox, "", 12, 15, 176, 99, cs::kVScroll},
            {IDC_STATIC, CtlKind::Static, N_("&Copies:"), 7, 126, 30, 8},
            {IDC_MEM_COPIES, CtlKind::Edit, "1", 40, 124, 24, 12, cs::kDigitsOnly},
            {IDOK, CtlKind::DefButton, N_("&Memorize"), 90, 123, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 143, 123, 50, 14},
        }};
    return t;
}

const DialogTemplate& DaySetNameTemplate() {
    // The name field and the Cancel button end on the same right edge, 70 + 109 = 129 + 50 = 179,
    // which leaves the margin of 7 in the width of 186. Change the width and both must move.
    static const DialogTemplate t = {
        IDD_DAY_SET_NAME,
        N_("Save Set"),
        "MS Sans Serif",
        8,
        186,
        52,
        ds::kCaption | ds::kSysMenu,
        {
            {IDC_STATIC, CtlKind::Static, N_("&Name of the set:"), 7, 9, 60, 8},
            {IDC_SET_NAME, CtlKind::Edit, "", 70, 7, 109, 12, cs::kAutoHScroll},
            {IDOK, CtlKind::DefButton, N_("OK"), 70, 31, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 129, 31, 50, 14},
        }};
    return t;
}
