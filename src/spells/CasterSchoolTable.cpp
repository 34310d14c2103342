// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/CasterSchoolTable.h"

#include <algorithm>
#include <utility>

// Keeps the school names of all casters in one flat vector of groups, with a cursor to the current
// group. A load calls Reset, then Reserve, then NewGroup and AddToCurrent for each name in turn.
// Readers either fetch a group by row and number without moving the cursor, or move it with
// SelectGroup and then query the current group. Groups are only appended or all dropped together,
// so the cursor is -1 or a valid index.
void CasterSchoolTable::Reset(int groupsPerRow) {
    m_groups.clear();
    m_rowCount = 0;
    m_current = -1;
    m_groupsPerRow = groupsPerRow;
    m_posInRow = 1;
    m_namesPerGroup = 0;
}

// Must follow Reset, which sets the row width used here and clears the room per group.
void CasterSchoolTable::Reserve(int rows, int namesPerGroup) {
    if (rows > 0 && m_groupsPerRow > 0)
        m_groups.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_groupsPerRow));
    // Only a hint: a group made room for is no larger than a generous real
    // one, so an ill-formed first row cannot make every group ask for more.
    constexpr int kMostNamesReserved = 256;
    m_namesPerGroup = static_cast<std::size_t>(std::clamp(namesPerGroup, 0, kMostNamesReserved));
}

bool CasterSchoolTable::NewGroup() {
    m_groups.emplace_back().reserve(m_namesPerGroup);
    m_current = static_cast<int>(m_groups.size()) - 1;
    // The first group opens row 1 and leaves m_posInRow at 1. With three groups per row, the
    // second and third raise it to 2 and 3; the fourth makes it 4, so it returns to 1 and row 2
    // begins.
    if (m_groups.size() == 1) {
        m_rowCount = 1;
    } else if (++m_posInRow > m_groupsPerRow) {
        m_posInRow = 1;
        ++m_rowCount;
    }
    return true;
}

int CasterSchoolTable::AddToCurrent(std::string text) {
    if (m_current < 0) return -1;
    Group& group = m_groups[static_cast<std::size_t>(m_current)];
    group.push_back(std::move(text));
    return static_cast<int>(group.size()) - 1;
}

int CasterSchoolTable::IndexOf(int row, int group) const {
    if (m_groups.empty()) return -1;
    // Computed in long long so that a large row cannot overflow int. Only the combined position is
    // checked: with three groups per row, row 0 and group 4 reach row 1, group 1.
    const long long position = static_cast<long long>(row) * m_groupsPerRow + group;
    if (position < 0) return 0;
    if (position >= static_cast<long long>(m_rowCount) * m_groupsPerRow) return -1;
    // A row left short by an ill-formed file has no group there.
    if (position >= static_cast<long long>(m_groups.size())) return -1;
    return static_cast<int>(position);
}

const CasterSchoolTable::Group* CasterSchoolTable::GroupAt(int row, int group) const {
    const int index = IndexOf(row, group);
    // Points into m_groups, so it holds only until the next Reset or a NewGroup that makes the
    // vector grow.
    return index < 0 ? nullptr : &m_groups[static_cast<std::size_t>(index)];
}

bool CasterSchoolTable::SelectGroup(int row, int group) {
    const int index = IndexOf(row, group);
    // A failed selection leaves the earlier group current.
    if (index < 0) return false;
    m_current = index;
    return true;
}

std::string CasterSchoolTable::CurrentString(int index) const {
    if (m_current < 0) return {};
    const Group& group = m_groups[static_cast<std::size_t>(m_current)];
    if (index < 0 || static_cast<std::size_t>(index) >= group.size()) return {};
    return group[static_cast<std::size_t>(index)];
}

int CasterSchoolTable::IndexInCurrent(std::string_view text) const {
    if (m_current < 0) return -1;
    const Group& group = m_groups[static_cast<std::size_t>(m_current)];
    for (std::size_t i = 0; i < group.size(); ++i) {
        // The match is exact, including case, and the first of several equal names wins. As
        // positions agree across a row's groups, the index can be used with CurrentString after
        // selecting another group of that row.
        if (group[i] == text) return static_cast<int>(i);
    }
    return -1;
}
