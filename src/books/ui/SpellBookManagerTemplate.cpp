// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SpellBookManagerTemplate.h"

#include "text/Translate.h"

// Describes the spell book manager dialog as one constant table, with the window's own values
// first and then a row per control giving its id, kind, text, place and style. Labels wrapped in
// N_ are only marked for translation, so the table keeps the source text and does not depend on
// the language in use when it is built. The buttons that add, delete, view, print or convert begin
// disabled, while Close and the autoview check box can be used at once.
const DialogTemplate& SpellBookManagerTemplate() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const DialogTemplate t = {
        IDD_BOOK_MANAGER,
        N_("Spell Book Manager"),
        "DickensScriptSSK",
        10,
        157,
        211,
        ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
        {
            {IDC_STATIC, CtlKind::GroupBox, N_("Caster :"), 7, 7, 143, 26},
            {IDC_BOOK_LIST, CtlKind::DropList, "", 11, 16, 99, 58, cs::kSorted | cs::kVScroll},
            {IDC_MODIFIED, CtlKind::Button, "", 114, 17, 32, 11},
            {IDC_STATIC, CtlKind::GroupBox, N_("Spell Scribed:"), 7, 34, 143, 113},
            {IDC_BOOK_TREE, CtlKind::Tree, "Tree1", 11, 43, 137, 101, cs::kBorder},
            {IDC_STATIC, CtlKind::GroupBox, N_("Option"), 7, 147, 143, 57},
            {IDC_STATIC, CtlKind::GroupBox, N_("Spell :"), 7, 154, 71, 32},
            {IDC_SPELL_ADD, CtlKind::Button, N_("&Add"), 11, 164, 33, 10, cs::kDisabled},
            {IDC_SPELL_DELETE, CtlKind::Button, N_("&Delete"), 11, 175, 33, 10, cs::kDisabled},
            {IDC_SPELL_VIEW, CtlKind::Button, N_("&View"), 45, 164, 33, 10, cs::kDisabled},
            {IDC_AUTOVIEW, CtlKind::AutoCheck, N_("&autoview"), 45, 177, 30, 6},
            {IDC_STATIC, CtlKind::GroupBox, N_("Book :"), 79, 154, 70, 46},
            {IDC_BOOK_ADD, CtlKind::Button, N_("Add"), 81, 164, 33, 10, cs::kDisabled},
            {IDC_BOOK_DELETE, CtlKind::Button, N_("Delete"), 81, 175, 33, 10, cs::kDisabled},
            {IDC_BOOK_PRINT, CtlKind::Button, N_("&Print"), 81, 185, 33, 10, cs::kDisabled},
            {IDC_TO_RTF, CtlKind::Button, N_("to &rtf"), 114, 164, 33, 10, cs::kDisabled},
            {IDC_TO_HTML, CtlKind::Button, N_("to &html"), 114, 175, 33, 10, cs::kDisabled},
            {IDCANCEL, CtlKind::Button, N_("&Close"), 114, 185, 33, 10},
        }};
    return t;
}
