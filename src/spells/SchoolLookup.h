// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Profile.h"
#include "spells/CasterSchoolTable.h"

// How a caster's spells are sorted into schools: by the caster's own row of
// the school table, or, when its "Options" profile entry is on, by the first
// row (the wizard schools), reading the wizard part of each school line.

// The caster's "Options" profile entry is nonzero.
bool UsesWizardSchools(const std::string& caster, IProfile& profile);

// The caster's row of the school table: -1 for "NIENTE", 0 when it uses the
// wizard schools, otherwise its first position in `casters` (-1 when absent).
int EffectiveRow(const std::string& caster, const std::vector<std::string>& casters,
                 IProfile& profile);

// The school index for an entry of the school list shown to the user: 999
// for "Global"; otherwise the first index i of group 0 of the caster's row
// whose name `text` contains; -1 when there is none.
int SchoolIndexOf(const std::string& caster, std::string_view text,
                  const std::vector<std::string>& casters, const CasterSchoolTable& table,
                  IProfile& profile);

// Whether a spell of `caster` with this school line belongs to school
// `schoolIndex` (a real index, not -1 or 999). Reads the profile once per
// call; to filter many files, build a SchoolFilter once.
bool SpellMatchesSchool(const std::string& caster, int schoolIndex, std::string_view schoolLine,
                        const std::vector<std::string>& casters, const CasterSchoolTable& table,
                        IProfile& profile);

// SpellMatchesSchool for one caster and school, worked out once and applied
// to many school lines.
class SchoolFilter {
  public:
    SchoolFilter(const std::string& caster, int schoolIndex,
                 const std::vector<std::string>& casters, const CasterSchoolTable& table,
                 IProfile& profile);

    bool Matches(std::string_view schoolLine) const;

  private:
    enum class Part { Whole, Wizard, Sphere };
    Part m_part;
    // The school's name in every group of the row, each cut before a "/"
    // that is not its first character. A group without an entry at the
    // index contributes none.
    std::vector<std::string> m_names;
};
