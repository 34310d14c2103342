// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The school names of every caster. Each row (one per caster of the caster
// list, in its order) holds the same number of groups; a group is one naming
// of the caster's school list, so position i means the same school in every
// group of a row, and group 0 holds the names shown to the user. The groups
// of all rows are kept one after the other: row r, group g is element
// r * GroupCount() + g.
class CasterSchoolTable {
  public:
    using Group = std::vector<std::string>;

    // Drops every group and starts again with rows of `groupsPerRow` groups.
    void Reset(int groupsPerRow);
    // Makes room for `rows` rows of groups of about `namesPerGroup` names, so
    // that a large configuration loads without growing its lists step by
    // step. Changes nothing else.
    void Reserve(int rows, int namesPerGroup);
    // Appends an empty group and makes it current; the first group of the
    // table starts row 1, and every `groupsPerRow` groups after it start
    // another row. Always true.
    bool NewGroup();
    // Appends `text` to the current group and returns its index there; -1
    // (text dropped) when there is no current group.
    int AddToCurrent(std::string text);

    // The group at row * GroupCount() + group; a negative position gives the
    // first group; none when the table is empty or the position lies past the
    // groups built. Leaves the current group alone.
    const Group* GroupAt(int row, int group) const;
    // The same position rule; on success makes that group current.
    bool SelectGroup(int row, int group);
    // The entry at `index` of the current group; empty when there is no
    // current group or no such entry.
    std::string CurrentString(int index) const;
    // The first entry of the current group equal to `text`, or -1.
    int IndexInCurrent(std::string_view text) const;

    // The same rows of the same groups of names.
    bool SameSchools(const CasterSchoolTable& other) const {
        return m_groupsPerRow == other.m_groupsPerRow && m_groups == other.m_groups;
    }

    int RowCount() const { return m_rowCount; }
    int GroupCount() const { return m_groupsPerRow; }

  private:
    // The index into m_groups for a position, or -1.
    int IndexOf(int row, int group) const;

    std::vector<Group> m_groups;
    int m_groupsPerRow = 0;
    int m_rowCount = 0;
    int m_current = -1;               // index into m_groups, -1 for none
    int m_posInRow = 1;               // which group of the last row was appended last
    std::size_t m_namesPerGroup = 0;  // room made in each new group
};
