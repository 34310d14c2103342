#include "spells/CasterConfigFile.h"

#include "spells/SpellWords.h"

CCasterConfigFile::CCasterConfigFile(IPrompter& prompter) : m_prompter(prompter) {
    if (!m_file.Open(kFileName)) {
        m_bOpenFailed = true;
        Report("Errore Applicazione: file di configurazione non trovato. Impossibile continuare.",
               "ERROR!!");
    }
}

void CCasterConfigFile::Report(const char* text, const char* caption) {
    m_prompter.MessageBox({text, caption, BoxIcon::None, BoxButtons::Ok}, BoxOwner::None);
}

bool CCasterConfigFile::SeekSection(const std::string& header) {
    if (m_bOpenFailed) return false;
    m_file.SeekToBegin();
    std::string line;
    while (m_file.ReadLine(line)) {
        if (line == header) return true;
    }
    Report("Caratteristiche non trovate!!", "INIZIALIZZATION ERROR!");
    return false;
}

bool CCasterConfigFile::ReadLine(std::string& line) {
    while (m_file.ReadLine(line)) {
        if (line.empty() || line[0] != ';') return true;
    }
    return false;
}

bool CCasterConfigFile::LoadCasters(std::vector<std::string>& casters, CasterSchoolTable& table,
                                    IProfile& profile) {
    if (m_bOpenFailed) return false;
    // A fresh list each time, so loading twice into the same objects gives
    // the same result.
    casters.clear();
    if (!SeekSection("[New Caster]")) return false;
    if (profile.GetProfileInt("Default Caster", kWizardCaster, 0) != 0)
        casters.emplace_back(kWizardCaster);
    if (profile.GetProfileInt("Default Caster", kPriestCaster, 0) != 0)
        casters.emplace_back(kPriestCaster);

    std::string line;
    while (ReadLine(line) && !line.empty()) casters.push_back(line);
    if (casters.empty()) {
        Report("Non sono stati rilevati identificativi di caster", "ERROR Found - Arvendo.cfg");
        return false;
    }

    if (!SeekSection("[" + casters.front() + "]")) return false;
    int groups = 0;
    while (ReadLine(line) && !line.empty()) {
        if (line[0] == '>') ++groups;
    }
    if (groups == 0) {
        Report(
            "Errore nel file di configurazione 'Arvendo.cfg': Non posso identificare i "
            "nominativi delle scuole",
            "ERROR Found");
        return false;
    }

    table.Reset(groups);
    for (const std::string& caster : casters) {
        if (!SeekSection("[" + caster + "]")) return false;
        while (ReadLine(line) && !line.empty()) {
            if (line[0] == '>') {
                table.NewGroup();
                table.AddToCurrent(line.substr(1));
            } else {
                table.AddToCurrent(line);
            }
        }
    }
    return true;
}
