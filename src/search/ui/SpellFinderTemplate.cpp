// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/SpellFinderTemplate.h"

// Hands out one constant template with an empty control list, built on the first call and shared
// by every later one, so references to it stay valid until the program exits.
const DialogTemplate& SpellFinderTemplate() {
    static const DialogTemplate t = {IDD_SPELL_FINDER,
                                     nullptr,
                                     "MS Sans Serif",
                                     8,
                                     400,
                                     360,
                                     ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
                                     {}};
    return t;
}
