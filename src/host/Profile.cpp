// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/Profile.h"

// Keeps profile entries in two maps keyed by the pair of section and entry, one for numbers and
// one for text, so a number and a text of the same name never meet. Reading adds nothing to the
// maps: a missing entry gives the caller's default back.
int MemoryProfile::GetProfileInt(const std::string& section, const std::string& entry,
                                 int defaultValue) {
    auto it = m_values.find({section, entry});
    return it == m_values.end() ? defaultValue : it->second;
}

bool MemoryProfile::WriteProfileInt(const std::string& section, const std::string& entry,
                                    int value) {
    m_values[{section, entry}] = value;
    return true;
}

std::string MemoryProfile::GetProfileString(const std::string& section, const std::string& entry,
                                            const std::string& defaultValue) {
    auto it = m_strings.find({section, entry});
    return it == m_strings.end() ? defaultValue : it->second;
}

bool MemoryProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value) {
    m_strings[{section, entry}] = value;
    return true;
}
