// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/RollLogTemplate.h"

// Hands out the one description of the Roll Log's window, built on the first call and kept from
// then on, so callers may hold the reference.
const DialogTemplate& RollLogTemplate() {
    static const DialogTemplate t = {IDD_ROLL_LOG,
                                     nullptr,
                                     "MS Sans Serif",
                                     8,
                                     560,
                                     230,
                                     ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
                                     {}};
    return t;
}
