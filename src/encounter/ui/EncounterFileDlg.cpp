// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/ui/EncounterFileDlg.h"

#include <QLineEdit>
#include <QListWidget>

#include "encounter/EncounterFile.h"
#include "encounter/ui/EncounterTemplate.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

// Asks for an encounter's name and hands it back in m_strName, which is both the name proposed at
// the start and the answer. OnInitDialog fills the list and ties it to the edit, so the edit holds
// the candidate whether it was typed or picked. OnOK judges that text and stores it just before
// ending with IDOK; a refusal leaves m_strName as it was. The dialog itself saves and loads
// nothing.
CEncounterFileDlg::CEncounterFileDlg(Mode mode, std::string name, QWidget* parent)
    : CDialog(EncounterFileTemplate(), parent), m_strName(std::move(name)), m_mode(mode) {
    setObjectName(QString::number(IDD_ENCOUNTER_FILE));
}

bool CEncounterFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setWindowTitle(ToQt(m_mode == Mode::Save ? _("Save encounter") : _("Load encounter")));
    CListBox list(GetDlgItem(IDC_FILE_LIST));
    list.widget()->setAccessibleName(ToQt(_("Saved encounters")));
    for (const std::string& name : ListEncounters()) list.AddString(name);
    auto* edit = Item<QLineEdit>(IDC_FILE_NAME);
    // Qt counts UTF-16 units here, not bytes, so accented names can fit the edit yet take more
    // bytes than this number; OnOK checks the text again.
    edit->setMaxLength(static_cast<int>(kMaxEncounterNameBytes));
    SetWindowText(edit, m_strName);
    connect(list.widget(), &QListWidget::currentTextChanged, edit,
            [edit](const QString& text) { edit->setText(text); });
    connect(list.widget(), &QListWidget::itemActivated, this, [this] { OnOK(); });
    if (m_mode == Mode::Load) {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetText(i) == m_strName) list.SetCurSel(i);
        // With no row matching m_strName the first one is taken; an empty list leaves the proposed
        // name in the edit.
        if (list.GetCurSel() < 0 && list.GetCount() > 0) list.SetCurSel(0);
        if (list.GetCurSel() >= 0) SetWindowText(edit, list.GetText(list.GetCurSel()));
        list.widget()->setFocus(Qt::OtherFocusReason);
    } else {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    // Both branches have placed the focus, which false reports by the MFC convention.
    return false;
}

void CEncounterFileDlg::OnOK() {
    const std::string name = GetWindowText(GetDlgItem(IDC_FILE_NAME));
    const std::string problem = EncounterNameProblem(name);
    if (!problem.empty()) {
        AfxMessageBox(this, {Fill(_("\"%1\" cannot name an encounter: %2."), {name, problem}),
                             _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        GetDlgItem(IDC_FILE_NAME)->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_mode == Mode::Load && !EncounterExists(name)) {
        AfxMessageBox(this, {Fill(_("There is no saved encounter \"%1\"."), {name}), _("Encounter"),
                             BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    // Keeping the name the dialog was opened with raises no question: opened as "Ambush", "Ambush"
    // passes at once, while an existing "Bridge" is asked about.
    if (m_mode == Mode::Save && name != m_strName && EncounterExists(name)) {
        const int answer = AfxMessageBox(
            this, {Fill(_("An encounter \"%1\" is saved already. Replace it?"), {name}),
                   _("Encounter"), BoxIcon::Question, BoxButtons::YesNo});
        if (answer != IDYES) return;
    }
    m_strName = name;
    EndDialog(IDOK);
}
