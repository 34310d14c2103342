// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <utility>

// The user's profile: integer entries below a section (the Options section
// keeps each caster's "school as Wizard school" choice), and text entries
// (the Roll Log's typed expressions, the interface's language).
class IProfile {
  public:
    virtual ~IProfile() = default;
    virtual int GetProfileInt(const std::string& section, const std::string& entry,
                              int defaultValue) = 0;
    virtual bool WriteProfileInt(const std::string& section, const std::string& entry,
                                 int value) = 0;
    // A profile that keeps only numbers has no text: it gives the default
    // back and refuses to write.
    virtual std::string GetProfileString(const std::string& /*section*/,
                                         const std::string& /*entry*/,
                                         const std::string& defaultValue) {
        return defaultValue;
    }
    virtual bool WriteProfileString(const std::string& /*section*/, const std::string& /*entry*/,
                                    const std::string& /*value*/) {
        return false;
    }
};

// A profile held in memory: for tests and for tools that must not touch the
// user's own.
class MemoryProfile : public IProfile {
  public:
    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) override;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;

  private:
    std::map<std::pair<std::string, std::string>, int> m_values;
    std::map<std::pair<std::string, std::string>, std::string> m_strings;
};
