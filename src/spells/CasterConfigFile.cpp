#include "spells/CasterConfigFile.h"

#include <string>

#include "files/TextFile.h"
#include "spells/SpellWords.h"

namespace {

// A caster name as a box can show it: a NUL byte spelled out.
std::string Visible(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

}  // namespace

CCasterConfigFile::CCasterConfigFile(IPrompter& prompter) : m_prompter(prompter) {
    CTextReader file;
    if (!file.Open(kFileName)) {
        m_bOpenFailed = true;
        Report("Errore Applicazione: file di configurazione non trovato. Impossibile continuare.",
               "ERROR!!");
        return;
    }
    std::string line;
    while (file.ReadLine(line)) m_lines.push_back(std::move(line));
    // Indexed only once every line is in place: the keys view the lines.
    // Every line, comments too, as a header is matched against whole lines.
    m_headers.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) m_headers.try_emplace(m_lines[i], i);
}

void CCasterConfigFile::Report(const std::string& text, const char* caption) {
    m_prompter.MessageBox({text, caption, BoxIcon::None, BoxButtons::Ok}, BoxOwner::None);
}

bool CCasterConfigFile::SeekSection(const std::string& header) {
    if (m_bOpenFailed) return false;
    // The first line equal to the header, as a scan from the top would find.
    if (const auto it = m_headers.find(header); it != m_headers.end()) {
        m_next = it->second + 1;
        return true;
    }
    m_next = m_lines.size();
    Report("Caratteristiche non trovate!!", "INIZIALIZZATION ERROR!");
    return false;
}

bool CCasterConfigFile::ReadLine(std::string& line) {
    while (m_next < m_lines.size()) {
        const std::string& next = m_lines[m_next++];
        if (next.empty() || next[0] != ';') {
            line = next;
            return true;
        }
    }
    line.clear();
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
    while (ReadLine(line) && !line.empty()) {
        // A caster names its folder of the library: a name that would lead
        // elsewhere ("..", "/etc", "a/b") is refused here, once.
        if (!IsPlainName(line)) {
            Report("Caster \"" + Visible(line) + "\" on line " + std::to_string(m_next) +
                       " of arvendo.cfg cannot be a folder name (it is \".\", \"..\" or holds "
                       "\"/\" or a NUL): it is left out.",
                   "ERROR Found - Arvendo.cfg");
            continue;
        }
        casters.push_back(line);
    }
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
