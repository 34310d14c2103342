// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/RollChartTemplate.h"

// Gives the chart window's caption buttons, font and first size of 380 by 240; the list of
// controls is empty because CRollChartDlg::BuildControls makes them as Qt widgets in a layout.
const DialogTemplate& RollChartTemplate() {
    static const DialogTemplate t = {IDD_ROLL_CHART,
                                     nullptr,
                                     "MS Sans Serif",
                                     8,
                                     380,
                                     240,
                                     ds::kCaption | ds::kSysMenu | ds::kMinimizeBox | ds::kVisible,
                                     {}};
    return t;
}
