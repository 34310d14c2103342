// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <string>

#include "dice/DiceRoll.h"
#include "dice/RollLogService.h"
#include "dice/WeaponTable.h"
#include "dice/ui/CriticalInputDlg.h"
#include "dice/ui/DamageDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "dice/ui/ExternRollDlg.h"
#include "files/TextFile.h"
#include "platform/Services.h"
#include "table/ui/TableSession.h"
#include "text/Translate.h"

namespace {

// Whether the weapon table offers a weapon to resolve with. A missing file
// has said so and closes the application; an empty one is explained here,
// with where it is and what its lines look like.
bool WeaponsToChooseFrom(QWidget* owner) {
    CWeaponTable weapons(Prompter());
    if (weapons.OpenFailed()) {
        if (QWidget* main = AfxGetMainWnd()) main->close();
        return false;
    }
    if (!weapons.LoadWeapons().empty()) return true;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(ResolveCaseTolerant(kWeaponFile), ec);
    if (ec) path = kWeaponFile;
    AfxMessageBox(owner,
                  {Fill(_("Weapon.cfg holds no weapon, so no critical hit can be worked out.\n"
                          "File: %1\n\n"
                          "Each weapon is one line of five fields separated by a TAB: name, "
                          "size (S, M or L), type (B, S, P, B/S, B/P or S/P), damage against "
                          "small and medium targets, damage against large targets. For "
                          "example:\nLong sword<TAB>M<TAB>S<TAB>1d8<TAB>1d12"),
                        {path.string()}),
                   _("Critical Hit"), BoxIcon::Exclamation, BoxButtons::Ok});
    return false;
}

}  // namespace

void CDiceRollerDlg::OnCriticalHit() {
    CListBox list = List(IDC_RESULTS);
    m_nCurSel = list.GetCurSel();
    std::string line;
    std::size_t marker = std::string::npos;
    int roll = 0;

    const bool typedIn = m_nCurSel < 0 || list.GetCount() == LB_ERR;
    if (!typedIn) {
        line = list.GetText(m_nCurSel);
        marker = line.find('C');
        // Unmarked and already resolved lines start nothing.
        if (marker == std::string::npos) return;
        roll = ParseRollFromLine(line);
    }
    // Without a weapon to choose no dialog opens, and the line stays marked.
    if (!WeaponsToChooseFrom(this)) return;
    if (typedIn) {
        CExternRollDlg externRoll(this);
        if (externRoll.DoModal() != kDialogOk) return;
        roll = externRoll.m_nRoll;
    }

    CCriticalInputDlg input(this);
    // Without its weapons the application is closing, this window with it.
    if (input.WeaponFileMissing()) return;
    if (input.DoModal() != kDialogOk) return;
    if (!input.ResolveCritical(roll)) return;
    LogRoll(input.LogEntry());

    CDamageDlg damage(this);
    damage.m_strDamage = input.m_strDamage;
    damage.m_strLocation = input.m_strLocation;
    damage.m_strDescription = input.m_strDescription;
    if (TableSession().HidesRolls()) damage.HideBlindResult();
    damage.DoModal();

    if (marker != std::string::npos) {
        // Resolved: the line keeps its place and shows a lower-case c.
        line[marker] = 'c';
        list.DeleteString(m_nCurSel);
        list.InsertString(m_nCurSel, line);
        list.SetCurSel(-1);
    }
}
