// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/ui/EncounterTemplate.h"

#include "text/Translate.h"

// Holds the layouts of the encounter window and its dialogs as constant data. Each function builds
// its template on the first call and returns a reference to that one object afterwards, so callers
// share it and need not free it. Texts are wrapped in N_, by gettext custom a mark for the
// translators that leaves the lookup for later; a translation made here would stay in the language
// of the first call. The numbers after a control's text are its left, top, width and height, and
// the dialogs keep a margin of 7 units at the right and bottom.
const DialogTemplate& EncounterTemplate() {
    // Without a title or controls, this gives little more than the frame, font and starting size.
    // It is the one template here with a minimize box and the visible style.
    static const DialogTemplate t = {IDD_ENCOUNTER,
                                     nullptr,
                                     "MS Sans Serif",
                                     8,
                                     420,
                                     300,
                                     ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
                                     {}};
    return t;
}

// Each label stands just before the edit it names, the order by which Win32 dialogs pass a label's
// mnemonic on to its field. The letters after & must stay distinct within a dialog: Notes uses o
// because Name has n.
const DialogTemplate& CombatantTemplate() {
    // The hit point and modifier edits lack kDigitsOnly, so the template does not keep a minus
    // sign out of them; whatever reads them has to cope with any text.
    static const DialogTemplate t = {
        IDD_ENCOUNTER_COMBATANT,
        N_("Add combatant"),
        "MS Sans Serif",
        8,
        230,
        110,
        ds::kCaption | ds::kSysMenu,
        {
            {IDC_COMB_NAME_LABEL, CtlKind::Static, N_("&Name:"), 7, 9, 88, 8},
            {IDC_COMB_NAME, CtlKind::Edit, "", 97, 7, 126, 12, cs::kBorder | cs::kAutoHScroll},
            {IDC_COMB_SIDE_LABEL, CtlKind::Static, N_("&Side:"), 7, 25, 88, 8},
            {IDC_COMB_SIDE, CtlKind::Edit, "", 97, 23, 126, 12, cs::kBorder | cs::kAutoHScroll},
            {IDC_COMB_HP_LABEL, CtlKind::Static, N_("&Hit points:"), 7, 41, 88, 8},
            {IDC_COMB_HP, CtlKind::Edit, "", 97, 39, 30, 12, cs::kBorder},
            {IDC_COMB_HPMAX_LABEL, CtlKind::Static, N_("Ma&ximum:"), 135, 41, 50, 8},
            {IDC_COMB_HPMAX, CtlKind::Edit, "", 193, 39, 30, 12, cs::kBorder},
            {IDC_COMB_MOD_LABEL, CtlKind::Static, N_("&Initiative modifier:"), 7, 57, 88, 8},
            {IDC_COMB_MOD, CtlKind::Edit, "", 97, 55, 30, 12, cs::kBorder},
            {IDC_COMB_NOTES_LABEL, CtlKind::Static, N_("N&otes:"), 7, 73, 88, 8},
            {IDC_COMB_NOTES, CtlKind::Edit, "", 97, 71, 126, 12, cs::kBorder | cs::kAutoHScroll},
            {IDOK, CtlKind::DefButton, N_("OK"), 119, 89, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 173, 89, 50, 14},
        }};
    return t;
}

// The drop list's height of 80 follows the Win32 custom of counting the opened list as well, which
// is why 23 + 80 = 103 may pass the dialog's height of 80. It does not mean that the closed
// control covers the rows below.
const DialogTemplate& EffectTemplate() {
    static const DialogTemplate t = {
        IDD_ENCOUNTER_EFFECT,
        N_("Add effect"),
        "MS Sans Serif",
        8,
        220,
        80,
        ds::kCaption | ds::kSysMenu,
        {
            {IDC_EFF_TEXT_LABEL, CtlKind::Static, N_("&Effect:"), 7, 9, 50, 8},
            {IDC_EFF_TEXT, CtlKind::Edit, "", 60, 7, 153, 12, cs::kBorder | cs::kAutoHScroll},
            {IDC_EFF_TARGET_LABEL, CtlKind::Static, N_("&On:"), 7, 25, 50, 8},
            {IDC_EFF_TARGET, CtlKind::DropList, "", 60, 23, 153, 80, cs::kVScroll},
            {IDC_EFF_ROUNDS_LABEL, CtlKind::Static, N_("&Rounds:"), 7, 41, 50, 8},
            {IDC_EFF_ROUNDS, CtlKind::Edit, "", 60, 39, 40, 12, cs::kBorder | cs::kDigitsOnly},
            {IDC_EFF_PERMANENT, CtlKind::AutoCheck, N_("&Until ended"), 110, 40, 103, 10},
            {IDOK, CtlKind::DefButton, N_("OK"), 109, 59, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 163, 59, 50, 14},
        }};
    return t;
}

// The four radio buttons form one group, opened by kGroup on the first. By the Win32 rule a group
// runs until the next control with that style, so giving it to one of the edits or lists between
// them would split the choice in two.
const DialogTemplate& ActionTemplate() {
    // Segments take digits alone, while speed factor and modifier are open to other text. The
    // weapon list is sorted, so a row's index need not match the order in which weapons were
    // added.
    static const DialogTemplate t = {
        IDD_ENCOUNTER_ACTION,
        N_("Action"),
        "MS Sans Serif",
        8,
        272,
        100,
        ds::kCaption | ds::kSysMenu,
        {
            {IDC_ACT_NONE, CtlKind::AutoRadio, N_("&Nothing that changes initiative"), 7, 7, 200,
             10, cs::kGroup},
            {IDC_ACT_WEAPON, CtlKind::AutoRadio, N_("&Weapon:"), 7, 23, 55, 10},
            {IDC_ACT_WEAPON_NAME, CtlKind::DropList, "", 64, 22, 90, 100,
             cs::kVScroll | cs::kSorted},
            {IDC_ACT_SPEED_LABEL, CtlKind::Static, N_("S&peed factor:"), 160, 24, 80, 8},
            {IDC_ACT_SPEED, CtlKind::Edit, "", 242, 22, 23, 12, cs::kBorder},
            {IDC_ACT_SPELL, CtlKind::AutoRadio, N_("&Spell:"), 7, 41, 55, 10},
            {IDC_ACT_SPELL_NAME, CtlKind::Edit, "", 64, 40, 90, 12, cs::kBorder | cs::kAutoHScroll},
            {IDC_ACT_SEGMENTS_LABEL, CtlKind::Static, N_("Se&gments:"), 160, 42, 80, 8},
            {IDC_ACT_SEGMENTS, CtlKind::Edit, "", 242, 40, 23, 12, cs::kBorder | cs::kDigitsOnly},
            {IDC_ACT_OTHER, CtlKind::AutoRadio, N_("&Other"), 7, 59, 55, 10},
            {IDC_ACT_MODIFIER_LABEL, CtlKind::Static, N_("&Modifier:"), 160, 60, 80, 8},
            {IDC_ACT_MODIFIER, CtlKind::Edit, "", 242, 58, 23, 12, cs::kBorder},
            {IDOK, CtlKind::DefButton, N_("OK"), 161, 79, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 215, 79, 50, 14},
        }};
    return t;
}

// The left half is the spell tree, the right half the fields from x = 195 on. The width is used up
// exactly: 282 + 91 = 373, and 7 more make 380, so a wider field needs a wider dialog.
const DialogTemplate& CastTemplate() {
    // The duration and time texts start empty and have ids of their own, so that code can fill
    // them. Their heights leave room for wrapped text and end 2 units above the next edit: 59 + 26
    // = 85 before 87, and 107 + 18 = 125 before 127.
    static const DialogTemplate t = {
        IDD_ENCOUNTER_CAST,
        N_("Cast a spell"),
        "MS Sans Serif",
        8,
        380,
        200,
        ds::kCaption | ds::kSysMenu,
        {
            {IDC_CAST_TREE_LABEL, CtlKind::Static, N_("S&pell:"), 7, 7, 180, 8},
            {IDC_CAST_TREE, CtlKind::Tree, "", 7, 17, 180, 156, cs::kBorder},
            {IDC_CAST_CASTER_LABEL, CtlKind::Static, N_("&Cast by:"), 195, 9, 85, 8},
            {IDC_CAST_CASTER, CtlKind::DropList, "", 282, 7, 91, 80, cs::kVScroll},
            {IDC_CAST_LEVEL_LABEL, CtlKind::Static, N_("Caster &level:"), 195, 25, 85, 8},
            {IDC_CAST_LEVEL, CtlKind::Edit, "", 282, 23, 30, 12, cs::kBorder | cs::kDigitsOnly},
            {IDC_CAST_TARGET_LABEL, CtlKind::Static, N_("&Target:"), 195, 41, 85, 8},
            {IDC_CAST_TARGET, CtlKind::DropList, "", 282, 39, 91, 80, cs::kVScroll},
            {IDC_CAST_DURATION, CtlKind::Static, "", 195, 59, 178, 26},
            {IDC_CAST_ROUNDS_LABEL, CtlKind::Static, N_("&Rounds:"), 195, 89, 85, 8},
            {IDC_CAST_ROUNDS, CtlKind::Edit, "", 282, 87, 40, 12, cs::kBorder | cs::kDigitsOnly},
            {IDC_CAST_TIME, CtlKind::Static, "", 195, 107, 178, 18},
            {IDC_CAST_SEGMENTS_LABEL, CtlKind::Static, N_("Se&gments:"), 195, 129, 85, 8},
            {IDC_CAST_SEGMENTS, CtlKind::Edit, "", 282, 127, 40, 12, cs::kBorder | cs::kDigitsOnly},
            {IDOK, CtlKind::DefButton, N_("OK"), 269, 179, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 323, 179, 50, 14},
        }};
    return t;
}

// The list sorts its own rows, so their order need not be that of adding; CEncounterFileDlg finds
// a row by its text for that reason. That class also relies on the ids of the list and the edit
// being present here.
const DialogTemplate& EncounterFileTemplate() {
    static const DialogTemplate t = {
        IDD_ENCOUNTER_FILE,
        N_("Encounters"),
        "MS Sans Serif",
        8,
        180,
        150,
        ds::kCaption | ds::kSysMenu,
        {
            {IDC_FILE_LIST_LABEL, CtlKind::Static, N_("&Saved encounters:"), 7, 7, 166, 8},
            {IDC_FILE_LIST, CtlKind::ListBox, "", 7, 17, 166, 84,
             cs::kBorder | cs::kVScroll | cs::kSorted},
            {IDC_FILE_NAME_LABEL, CtlKind::Static, N_("&Name:"), 7, 109, 30, 8},
            {IDC_FILE_NAME, CtlKind::Edit, "", 40, 107, 133, 12, cs::kBorder | cs::kAutoHScroll},
            {IDOK, CtlKind::DefButton, N_("OK"), 69, 129, 50, 14},
            {IDCANCEL, CtlKind::Button, N_("Cancel"), 123, 129, 50, 14},
        }};
    return t;
}
