#include "dice/ui/DiceRollerDlg.h"

void CDiceRollerDlg::OnCriticalHit() {
    // The critical-hit resolution is not built yet: the button does nothing.
}
