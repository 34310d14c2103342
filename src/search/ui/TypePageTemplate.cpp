// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/TypePageTemplate.h"

#include "text/Translate.h"

// Lays out the caster drop list, two framed multiple-selection lists with an All and a Clear
// button beside each, and a check box at the foot. The four buttons start disabled, so code has to
// enable them before they can be used. Both lists are sorted, so a row's position follows the
// order of the texts, not the order in which they were added. The lists end at 164 and the buttons
// start at 170, within frames that end at 220.
const DialogTemplate& TypePageTemplate() {
    constexpr unsigned kMultiList = cs::kMultiSel | cs::kSorted | cs::kVScroll | cs::kBorder;
    static const DialogTemplate t = {
        IDD_SEARCH_TYPE,
        N_("Type"),
        "MS Sans Serif",
        8,
        227,
        246,
        ds::kCaption,
        {
            {IDC_SEARCH_CASTER_LABEL, CtlKind::Static, N_("Caster type:"), 10, 12, 48, 8},
            {IDC_SEARCH_CASTER, CtlKind::DropList, "", 60, 9, 157, 100, cs::kSorted | cs::kVScroll},
            {IDC_SEARCH_LEVEL_FRAME, CtlKind::GroupBox, N_("Select level:"), 7, 28, 213, 86},
            {IDC_SEARCH_LEVELS, CtlKind::ListBox, "", 14, 40, 150, 68, kMultiList},
            {IDC_LEVELS_ALL, CtlKind::Button, N_("All"), 170, 40, 43, 14, cs::kDisabled},
            {IDC_LEVELS_CLEAR, CtlKind::Button, N_("Clear"), 170, 58, 43, 14, cs::kDisabled},
            {IDC_SEARCH_SCHOOL_FRAME, CtlKind::GroupBox, N_("Select school:"), 7, 118, 213, 104},
            {IDC_SEARCH_SCHOOLS, CtlKind::ListBox, "", 14, 130, 150, 86, kMultiList},
            {IDC_SCHOOLS_ALL, CtlKind::Button, N_("All"), 170, 130, 43, 14, cs::kDisabled},
            {IDC_SCHOOLS_CLEAR, CtlKind::Button, N_("Clear"), 170, 148, 43, 14, cs::kDisabled},
            {IDC_ONLY_REVERSIBLE, CtlKind::AutoCheck, N_("Only spell reversibile"), 10, 228, 120,
             10},
        }};
    return t;
}
