// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/CasterConfigFile.h"

#include <string>
#include <utility>

#include "files/TextFile.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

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
    if (!ReadWholeFile(kFileName, m_text)) {
        m_bOpenFailed = true;
        Report(
            _("Errore Applicazione: file di configurazione non trovato. Impossibile continuare."),
            _("ERROR!!"));
        return;
    }
}

CCasterConfigFile::CCasterConfigFile(std::string text, IPrompter& prompter)
    : m_prompter(prompter), m_text(std::move(text)) {}

bool CCasterConfigFile::NextLine(Position& at, std::string_view& line) {
    const bool frontier = at.offset == m_indexed.offset;
    // Lines end at LF, a CR before it dropped; a last line without its end
    // still counts.
    if (at.offset >= m_text.size()) return false;
    const std::string_view text = m_text;
    std::size_t end = text.find('\n', at.offset);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at.offset, end - at.offset);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at.offset = end + 1;
    ++at.line;
    // Each line is indexed the first time any reading passes it, so the
    // index holds the first occurrence of every header up to m_indexed.
    if (frontier) {
        if (!line.empty() && line[0] == '[') m_headers.try_emplace(line, at);
        m_indexed = at;
    }
    return true;
}

void CCasterConfigFile::Report(const std::string& text, const char* caption) {
    m_prompter.MessageBox({text, caption, BoxIcon::None, BoxButtons::Ok, BoxKind::Fault},
                          BoxOwner::None);
}

bool CCasterConfigFile::SeekSection(const std::string& header) {
    if (m_bOpenFailed) return false;
    // The first line equal to the header, as a scan from the top would find.
    // Every header this program looks for starts with "[": those are found
    // through the index, read on as far as needed.
    if (!header.empty() && header[0] == '[') {
        auto it = m_headers.find(header);
        Position at = m_indexed;
        std::string_view line;
        while (it == m_headers.end() && NextLine(at, line)) {
            if (line == header) it = m_headers.find(header);
        }
        if (it != m_headers.end()) {
            m_next = it->second;
            return true;
        }
    } else {
        Position at;
        std::string_view line;
        while (NextLine(at, line)) {
            if (line == header) {
                m_next = at;
                return true;
            }
        }
    }
    m_next = Position{m_text.size() + 1, 0};
    Report(_("Caratteristiche non trovate!!"), _("INIZIALIZZATION ERROR!"));
    return false;
}

bool CCasterConfigFile::ReadLine(std::string& line) {
    std::string_view next;
    while (NextLine(m_next, next)) {
        if (next.empty() || next[0] != ';') {
            m_lastLine = m_next.line - 1;
            line.assign(next);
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
            Report(Fill(_("Caster \"%1\" on line %2 of arvendo.cfg cannot be a folder name (it is "
                          "\".\", \"..\" or holds \"/\" or a NUL): it is left out."),
                        {Visible(line), std::to_string(m_lastLine)}),
                   _("ERROR Found - Arvendo.cfg"));
            continue;
        }
        casters.push_back(line);
    }
    if (casters.empty()) {
        Report(_("Non sono stati rilevati identificativi di caster"),
               _("ERROR Found - Arvendo.cfg"));
        return false;
    }

    if (!SeekSection("[" + casters.front() + "]")) return false;
    int groups = 0;
    int names = 0;
    while (ReadLine(line) && !line.empty()) {
        if (line[0] == '>') ++groups;
        ++names;
    }
    if (groups == 0) {
        Report(_("Errore nel file di configurazione 'Arvendo.cfg': Non posso identificare i "
                 "nominativi delle scuole"),
               _("ERROR Found"));
        return false;
    }

    table.Reset(groups);
    // Every row is expected to look like the first one.
    table.Reserve(static_cast<int>(casters.size()), (names + groups - 1) / groups);
    std::size_t total = 0;
    for (const std::string& caster : casters) {
        if (!SeekSection("[" + caster + "]")) return false;
        while (ReadLine(line) && !line.empty()) {
            if (++total > kMaxSchoolNames) {
                Report(Fill(_("arvendo.cfg gives more than %1 school names in all (is a caster "
                              "listed twice, or does a section run on into the next without an "
                              "empty line?): it cannot be used."),
                            {std::to_string(kMaxSchoolNames)}),
                       _("ERROR Found - Arvendo.cfg"));
                return false;
            }
            if (line[0] == '>') {
                table.NewGroup();
                table.AddToCurrent(std::string(std::string_view(line).substr(1)));
            } else {
                table.AddToCurrent(line);
            }
        }
    }
    return true;
}
