// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/FoundPageTemplate.h"

#include "text/Translate.h"

// Builds the page's description once, in a function-local static, and returns the same object on
// each call: an untitled group box with a sorted list inset 7 units at either side (14 + 199 = 213
// against the frame's 7 + 213 = 220).
const DialogTemplate& FoundPageTemplate() {
    static const DialogTemplate t = {IDD_SEARCH_FOUND,
                                     N_("Found"),
                                     "MS Sans Serif",
                                     8,
                                     227,
                                     247,
                                     ds::kCaption,
                                     {
                                         {IDC_FOUND_FRAME, CtlKind::GroupBox, "", 7, 7, 213, 233},
                                         {IDC_FOUND_LIST, CtlKind::ListBox, "", 14, 20, 199, 214,
                                          cs::kSorted | cs::kVScroll | cs::kBorder},
                                     }};
    return t;
}
