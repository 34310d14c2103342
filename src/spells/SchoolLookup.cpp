// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/SchoolLookup.h"

#include "spells/SpellFile.h"
#include "spells/SpellWords.h"

// Turns a caster and a chosen school into names to search for in a spell's school line.
// EffectiveRow picks the table row, SchoolIndexOf finds the index within that row, and
// SchoolFilter collects the names at that index so that Matches can test many lines without the
// profile. The profile entry switches the row, so an index found under one setting can mean
// another school under the other.
bool UsesWizardSchools(const std::string& caster, IProfile& profile) {
    return profile.GetProfileInt("Options", caster, 0) != 0;
}

int EffectiveRow(const std::string& caster, const std::vector<std::string>& casters,
                 IProfile& profile) {
    // Tested before the profile, whose nonzero entry would otherwise give row 0.
    if (caster == kNothingSelected) return -1;
    if (UsesWizardSchools(caster, profile)) return 0;
    for (std::size_t i = 0; i < casters.size(); ++i) {
        if (casters[i] == caster) return static_cast<int>(i);
    }
    return -1;
}

int SchoolIndexOf(const std::string& caster, std::string_view text,
                  const std::vector<std::string>& casters, const CasterSchoolTable& table,
                  IProfile& profile) {
    if (text == kGlobal) return kAllSchools;
    const CasterSchoolTable::Group* group =
        table.GroupAt(EffectiveRow(caster, casters, profile), 0);
    if (group == nullptr) return -1;
    for (std::size_t i = 0; i < group->size(); ++i) {
        // The lowest index wins: with "Air" at 0 and "Air/Wind" at 1, the text "Air/Wind" gives 0.
        if (text.find((*group)[i]) != std::string_view::npos) return static_cast<int>(i);
    }
    return -1;
}

bool SpellMatchesSchool(const std::string& caster, int schoolIndex, std::string_view schoolLine,
                        const std::vector<std::string>& casters, const CasterSchoolTable& table,
                        IProfile& profile) {
    return SchoolFilter(caster, schoolIndex, casters, table, profile).Matches(schoolLine);
}

SchoolFilter::SchoolFilter(const std::string& caster, int schoolIndex,
                           const std::vector<std::string>& casters, const CasterSchoolTable& table,
                           IProfile& profile) {
    const bool wizardSchools = UsesWizardSchools(caster, profile);
    // This caster searches the whole line even when its profile entry is on.
    if (caster == kWizardCaster)
        m_part = Part::Whole;
    else
        m_part = wizardSchools ? Part::Wizard : Part::Sphere;

    const int row = EffectiveRow(caster, casters, profile);
    for (int g = 0; g < table.GroupCount(); ++g) {
        const CasterSchoolTable::Group* group = table.GroupAt(row, g);
        // Groups may differ in length, so an index past the end of one can still name a school in
        // another.
        if (group == nullptr || schoolIndex < 0 ||
            static_cast<std::size_t>(schoolIndex) >= group->size())
            continue;
        std::string name = (*group)[static_cast<std::size_t>(schoolIndex)];
        // "Air/Wind" is kept as "Air"; cutting "/Wind" would leave an empty name, which every line
        // contains.
        if (const std::size_t slash = name.find('/'); slash != std::string::npos && slash > 0)
            name.resize(slash);
        m_names.push_back(std::move(name));
    }
}

bool SchoolFilter::Matches(std::string_view schoolLine) const {
    // "(Alteration)(Air)" gives "(Alteration" as wizard part and "(Air)" as sphere part.
    const std::string_view text =
        m_part == Part::Whole ? schoolLine : SchoolLinePartView(schoolLine, m_part == Part::Wizard);
    for (const std::string& name : m_names) {
        if (text.find(name) != std::string_view::npos) return true;
    }
    // Searched in the same part, so an every-school word in the other part does not count.
    return text.find(kEverySchool) != std::string_view::npos ||
           text.find(kEverySchoolIt) != std::string_view::npos;
}
