// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/DiceRollerTemplate.h"

#include "text/Translate.h"

// Holds the layout of the Dice Roller as plain data: the window's font, size and style, then one
// entry per control with its id, kind, text, place, size and extra styles. The places depend on
// each other, so moving one control means checking its neighbours: the count edit starts at 59 and
// is 21 wide, so the scroll bar beside it starts at 80. The first radio button carries kGroup,
// which opens the group that the other seven join. Clear and the total start disabled.
const DialogTemplate& DiceRollerTemplate() {
    // Built once, on the first call. N_ only marks a text for translation, so the table keeps the
    // untranslated words and is not tied to the language in use at that moment.
    static const DialogTemplate t = {
        IDD_DICE_ROLLER,
        nullptr,
        "MS Sans Serif",
        8,
        252,
        181,
        ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
        {
            {IDC_STATIC, CtlKind::Static, N_("&Numero Dadi"), 13, 114, 47, 11},
            {IDC_DICE_COUNT, CtlKind::Edit, "", 59, 112, 21, 12, cs::kBorder},
            {IDC_DICE_SPIN, CtlKind::VScrollBar, "", 80, 112, 10, 13},
            {IDC_STATIC, CtlKind::GroupBox, N_("&Tipo Dado"), 7, 7, 67, 97},
            {IDC_RADIO_D100, CtlKind::AutoRadio, " 1d100", 19, 20, 38, 10, cs::kGroup},
            {IDC_RADIO_D30, CtlKind::AutoRadio, " 1d30", 19, 30, 34, 10},
            {IDC_RADIO_D20, CtlKind::AutoRadio, " 1d20", 19, 40, 34, 10},
            {IDC_RADIO_D12, CtlKind::AutoRadio, " 1d12", 19, 50, 34, 10},
            {IDC_RADIO_D10, CtlKind::AutoRadio, " 1d10", 19, 60, 34, 10},
            {IDC_RADIO_D8, CtlKind::AutoRadio, " 1d8", 19, 70, 30, 10},
            {IDC_RADIO_D6, CtlKind::AutoRadio, " 1d6", 19, 80, 30, 10},
            {IDC_RADIO_D4, CtlKind::AutoRadio, " 1d4", 19, 90, 30, 10},
            {IDC_STATIC, CtlKind::GroupBox, N_("R&isultati"), 99, 7, 139, 119},
            {IDC_RESULTS_HEADER, CtlKind::Static, N_("Num. Tiro       -      Valore   -   CH"), 115,
             19, 116, 10},
            {IDC_RESULTS, CtlKind::ListBox, "", 105, 28, 127, 93,
             cs::kTabStops | cs::kVScroll | cs::kBorder},
            {IDC_CRITICAL_HIT, CtlKind::Button, N_("Critical &Hit"), 193, 143, 50, 14},
            {IDC_ROLL, CtlKind::DefButton, N_("&Roll"), 80, 160, 50, 14},
            {IDC_CLEAR, CtlKind::Button, N_("&Clear"), 137, 160, 50, 14, cs::kDisabled},
            {IDC_EXIT, CtlKind::Button, N_("E&xit"), 194, 160, 50, 14},
            {IDC_TOTAL, CtlKind::Edit, "", 172, 129, 27, 12, cs::kDisabled | cs::kDigitsOnly},
            {IDC_TOTAL_LABEL, CtlKind::Static, N_("Totale :"), 143, 131, 27, 10},
        }};
    // The reference stays valid until the program ends, as it names a static.
    return t;
}
