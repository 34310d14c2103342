#include <string>

#include "dialogs/Dialog111.h"
#include "dice/DiceRoll.h"
#include "dice/ui/CriticalInputDlg.h"
#include "dice/ui/DamageDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/ExternRollDlg.h"

void CDiceRollerDlg::OnCriticalHit() {
    CListBox list = List(IDC_RESULTS);
    m_nCurSel = list.GetCurSel();
    std::string line;
    std::size_t marker = std::string::npos;
    int roll = 0;

    if (m_nCurSel < 0 || list.GetCount() == LB_ERR) {
        CExternRollDlg externRoll(this);
        if (externRoll.DoModal() != kDialogOk) return;
        roll = externRoll.m_nRoll;
    } else {
        line = list.GetText(m_nCurSel);
        marker = line.find('C');
        // Unmarked and already resolved lines start nothing.
        if (marker == std::string::npos) return;
        roll = ParseRollFromLine(line);
    }

    CCriticalInputDlg input(this);
    // Without its weapons the application is closing, this window with it.
    if (input.WeaponFileMissing()) return;
    if (input.DoModal() != kDialogOk) return;
    if (!input.ResolveCritical(roll)) return;

    CDamageDlg damage(this);
    damage.m_strDamage = input.m_strDamage;
    damage.m_strLocation = input.m_strLocation;
    damage.m_strDescription = input.m_strDescription;
    damage.DoModal();

    if (marker != std::string::npos) {
        // Resolved: the line keeps its place and shows a lower-case c.
        line[marker] = 'c';
        list.DeleteString(m_nCurSel);
        list.InsertString(m_nCurSel, line);
        list.SetCurSel(-1);
    }
}
