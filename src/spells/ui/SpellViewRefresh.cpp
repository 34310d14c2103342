// SPDX-License-Identifier: GPL-3.0-or-later
// The Spell View keeping up with the library and the configuration on disk:
// what it shows is listed again when a folder it shows changes, and the
// caster list is read again when "arvendo.cfg" changes. Whatever was chosen
// and still exists stays chosen.
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

#include "files/Directory.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "spells/CasterConfigFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"
#include "spells/ui/DescriptionDice.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"

namespace {

// Nobody asked for a refresh, so it puts up no box: a configuration that
// cannot be used is left for the next opening to report, a spell file that
// cannot be opened ends the listing as it did when it was chosen.
class QuietPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override { return IDOK; }
};

std::string FolderOf(const std::string& path) {
    const std::size_t sep = path.rfind(kPathSep);
    return sep == std::string::npos ? std::string(".") : path.substr(0, sep);
}

// The first entry that is `text` byte for byte, or -1.
int FindExact(const CComboBox& box, const std::string& text) {
    for (int i = 0; i < box.GetCount(); ++i) {
        if (box.GetLBText(i) == text) return i;
    }
    return -1;
}

std::string SelectedText(const CComboBox& box) {
    const int sel = box.GetCurSel();
    return sel < 0 ? std::string() : box.GetLBText(sel);
}

}  // namespace

std::vector<std::string> CSpellViewDlg::WatchLibrary() {
    if (m_nMode != 0) return {};
    if (!m_watcher) {
        m_watcher = new CChangeWatcher(
            [this](const CChangeWatcher::Changes& changes) { OnLibraryChanged(changes); }, this);
    }
    // The data folder holds the configuration and the caster folders.
    std::vector<std::string> folders{"."};
    if (m_bSpellListing) {
        folders.push_back(ResolveCaseTolerant(m_strCaster));
        folders.insert(folders.end(), m_listedFolders.begin(), m_listedFolders.end());
    }
    if (!m_strShownPath.empty()) folders.push_back(FolderOf(ResolveCaseTolerant(m_strShownPath)));
    return m_watcher->Watch(folders);
}

void CSpellViewDlg::OnLibraryChanged(const CChangeWatcher::Changes& changes) {
    bool config = false;
    bool library = false;
    for (const auto& [folder, names] : changes) {
        if (folder != ".") {
            library = true;
            continue;
        }
        // In the data folder only the configuration and the chosen caster's
        // folder matter; an empty name means anything may have changed.
        for (const std::string& name : names) {
            if (name.empty() || EqualNoCase(name, CCasterConfigFile::kFileName)) config = true;
            if (name.empty() || (m_strCaster != kNothingSelected && EqualNoCase(name, m_strCaster)))
                library = true;
        }
    }
    if (config && ReloadCasters()) library = true;
    if (!library) return;

    if (m_bSpellListing) {
        RefreshLevelList();
        RefreshSpellList();
        // A folder made since the listing may have had files put in it
        // before its watch began: listed once more until none is new.
        for (int pass = 0; pass < 8; ++pass) {
            const std::vector<std::string> added = WatchLibrary();
            if (std::all_of(added.begin(), added.end(),
                            [](const std::string& f) { return f == "."; }))
                break;
            RefreshSpellList();
        }
    }
    if (!m_strShownPath.empty() && !IsRegularFile(ResolveCaseTolerant(m_strShownPath)))
        ForgetShownSpell();
    WatchLibrary();
}

bool CSpellViewDlg::ReloadCasters() {
    std::vector<std::string> casters;
    CasterSchoolTable table;
    QuietPrompter quiet;
    {
        CCasterConfigFile config(quiet);
        if (!config.LoadCasters(casters, table, Profile())) return false;
    }
    const bool castersChanged = casters != m_casters;
    if (!castersChanged && table.SameSchools(m_table)) return false;
    m_casters = std::move(casters);
    m_table = std::move(table);

    CComboBox combo = Combo(IDC_CASTER);
    const bool shown = combo.GetCurSel() >= 0;
    {
        const QSignalBlocker block(combo.widget());
        combo.ResetContent();
        for (const std::string& caster : m_casters) combo.AddString(caster);
        if (shown) combo.SetCurSel(FindExact(combo, m_strCaster));
    }
    const auto listed = [this](const std::string& caster) {
        return std::find(m_casters.begin(), m_casters.end(), caster) != m_casters.end();
    };
    if (!listed(m_strSearchCaster)) m_strSearchCaster.clear();
    if (m_strCaster != kNothingSelected && !listed(m_strCaster))
        ForgetCaster();
    else if (m_bSpellListing)
        RefreshSchoolList();
    if (m_pGlobalView && castersChanged) m_pGlobalView->SetCasters(m_casters);
    return true;
}

void CSpellViewDlg::ForgetCaster() {
    m_strCaster = kNothingSelected;
    m_strLevel = kNothingSelected;
    m_nSchool = kNoSchool;
    m_bSpellListing = false;
    for (int id : {IDC_LEVEL, IDC_SCHOOL, IDC_NAME}) {
        Combo(id).ResetContent();
        EnableWindow(GetDlgItem(id), false);
    }
    ForgetShownSpell();
    ShowCountTitle(-1);
}

void CSpellViewDlg::RefreshLevelList() {
    CComboBox levels = Combo(IDC_LEVEL);
    const QSignalBlocker block(levels.widget());
    levels.ResetContent();
    for (const std::string& name : ListLevelNames(m_strCaster)) levels.AddString(name);
    const int global = levels.AddString(kGlobal);
    const int kept = FindExact(levels, m_strLevel);
    if (kept >= 0) {
        levels.SetCurSel(kept);
    } else {
        // The chosen level folder has gone: all levels, as after choosing
        // the caster.
        levels.SetCurSel(global);
        m_strLevel = kGlobal;
    }
}

void CSpellViewDlg::RefreshSchoolList() {
    CComboBox schools = Combo(IDC_SCHOOL);
    const std::string was = SelectedText(schools);
    const QSignalBlocker block(schools.widget());
    schools.ResetContent();
    const int row = EffectiveRow(m_strCaster, m_casters, Profile());
    if (const CasterSchoolTable::Group* names = m_table.GroupAt(row, 0)) {
        for (const std::string& name : *names) schools.AddString(name);
    }
    const int global = schools.AddString(kGlobal);
    const int kept = was == kGlobal ? -1 : FindExact(schools, was);
    const int index =
        kept < 0 ? kNoSchool : SchoolIndexOf(m_strCaster, was, m_casters, m_table, Profile());
    if (index != kNoSchool) {
        schools.SetCurSel(kept);
        m_nSchool = index;
    } else {
        schools.SetCurSel(global);
        m_nSchool = kAllSchools;
    }
}

void CSpellViewDlg::RefreshSpellList() {
    if (!ListChosen()) return;
    CComboBox spells = Combo(IDC_NAME);
    const std::string was = SelectedText(spells);
    const QSignalBlocker block(spells.widget());
    QuietPrompter quiet;
    const bool complete = ListSpells(quiet);
    const int kept = was.empty() ? -1 : FindExact(spells, was);
    if (kept >= 0) {
        // The chosen spell is still there, and its title stays in the caption.
        spells.SetCurSel(kept);
        return;
    }
    if (complete) ShowCountTitle(spells.GetCount());
}

void CSpellViewDlg::ForgetShownSpell() {
    m_strShownPath.clear();
    m_strSpell = kNothingSelected;
    m_bSchoolShown = false;
    for (int id : {IDC_SPELL_SCHOOL, IDC_SPELL_RANGE, IDC_SPELL_COMPONENTS, IDC_SPELL_DURATION,
                   IDC_SPELL_CASTING_TIME, IDC_SPELL_AREA, IDC_SPELL_SAVING_THROW})
        SetField(id, std::string());
    EnableWindow(GetDlgItem(IDC_SPELL_REVERSIBLE), false);
    if (m_pDescriptionDice) m_pDescriptionDice->SetText(QString());
    CComboBox spells = Combo(IDC_NAME);
    if (m_bSpellListing) {
        const QSignalBlocker block(spells.widget());
        spells.SetCurSel(-1);
        ShowCountTitle(spells.GetCount());
    } else {
        // The list held that spell's name alone, or the names of a search.
        if (spells.GetCount() == 1) spells.ResetContent();
        ShowCountTitle(-1);
    }
}
