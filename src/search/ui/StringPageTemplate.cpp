// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/StringPageTemplate.h"

#include "text/Translate.h"

// Lays out the page as three stacked frames with a button below them: the general text, the six
// field conditions, and a note. The field rows sit 16 units apart, each edit 2 units above its
// label's top: the labels start at 59, 75 and so on to 139, the edits at 57, 73 and so on to 137.
// The last edit ends at 149, inside the frame that ends at 156, so a seventh row would need the
// note and the button moved down. The template is built once and shared by all callers.
const DialogTemplate& StringPageTemplate() {
    constexpr unsigned kEdit = cs::kAutoHScroll | cs::kBorder;
    // N_ marks a text for translation without translating it, so this object, which is kept for
    // the whole run, holds the source texts and not those of one language.
    static const DialogTemplate t = {
        IDD_SEARCH_STRING,
        N_("String"),
        "MS Sans Serif",
        8,
        227,
        246,
        ds::kCaption,
        {
            {IDC_GENERAL_FRAME, CtlKind::GroupBox, N_("Ricerca generale:"), 7, 7, 213, 32},
            {IDC_GLOBAL_LABEL, CtlKind::Static, N_("Global String:"), 14, 21, 58, 8},
            {IDC_GLOBAL_STRING, CtlKind::Edit, "", 74, 19, 139, 12, kEdit},
            {IDC_FIELDS_FRAME, CtlKind::GroupBox, N_("Ricerca nello specifico campo:"), 7, 44, 213,
             112},
            {IDC_RANGE_LABEL, CtlKind::Static, N_("&Range:"), 14, 59, 58, 8},
            {IDC_RANGE_CONDITION, CtlKind::Edit, "", 74, 57, 139, 12, kEdit},
            {IDC_COMPONENT_LABEL, CtlKind::Static, N_("&Component:"), 14, 75, 58, 8},
            {IDC_COMPONENT_CONDITION, CtlKind::Edit, "", 74, 73, 139, 12, kEdit},
            {IDC_DURATION_LABEL, CtlKind::Static, N_("&Durata:"), 14, 91, 58, 8},
            {IDC_DURATION_CONDITION, CtlKind::Edit, "", 74, 89, 139, 12, kEdit},
            {IDC_CASTING_TIME_LABEL, CtlKind::Static, N_("Casting &Time:"), 14, 107, 58, 8},
            {IDC_CASTING_TIME_CONDITION, CtlKind::Edit, "", 74, 105, 139, 12, kEdit},
            {IDC_AREA_LABEL, CtlKind::Static, N_("&Area of Effect:"), 14, 123, 58, 8},
            {IDC_AREA_CONDITION, CtlKind::Edit, "", 74, 121, 139, 12, kEdit},
            {IDC_SAVING_THROW_LABEL, CtlKind::Static, N_("&Saving Throw:"), 14, 139, 58, 8},
            {IDC_SAVING_THROW_CONDITION, CtlKind::Edit, "", 74, 137, 139, 12, kEdit},
            {IDC_NOTE_FRAME, CtlKind::GroupBox, N_("NOTE:"), 7, 161, 213, 52},
            {IDC_NOTE_TEXT, CtlKind::Static,
             N_("Inserire solo se necessario le stringhe desiderate: "
                "non é di vitale importanza la presenza di questi "
                "valori per ricerca degli incantesimi."),
             14, 173, 199, 34},
            {IDC_SEARCH_SYNTAX, CtlKind::Button, N_("Search Sintax"), 7, 222, 70, 16, cs::kSunken},
        }};
    return t;
}
