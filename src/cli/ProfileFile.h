// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "host/Profile.h"

// The window program's profile, read only: the INI file its settings are kept
// in ($XDG_CONFIG_HOME/Dravik/arvendo.conf, else ~/.config/Dravik/arvendo.conf),
// so the command line lists casters and schools as the Spell View does. The
// command line changes no switch, so nothing is ever written.
class CProfileFile : public IProfile {
  public:
    // Reads `path`; a missing or unreadable file is an empty profile.
    explicit CProfileFile(const std::string& path);
    // The profile of the file's bytes `text` (at most what a file gives).
    static CProfileFile FromText(std::string_view text);

    // Where the window program keeps its profile; empty when the user has no
    // config folder (no profile is read then).
    static std::string DefaultPath();

    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) override;
    // Refused: the command line never writes the profile.
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override;

  private:
    CProfileFile() = default;
    void Parse(std::string_view bytes);

    // Keys as "section/entry", in UTF-8, with their raw values.
    std::map<std::string, std::string> m_values;
};
