// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "files/TextFile.h"
#include "host/Prompter.h"

inline constexpr const char* kCriticalFile = "CriticalHit.cfg";

// The body-location texts, by their string ids.
inline constexpr int kFirstLocationStringId = 321;
inline constexpr int kLastLocationStringId = 334;
// The text of location string `id` (321..334); empty for any other id.
std::string_view LocationText(int id);

// The critical-hit tables: which table applies, which location group a
// hit-location row falls in, which body location a row names, and the
// description lines of "CriticalHit.cfg" in the working directory. Built
// fresh for every resolution, so the file is reread each time.
class CCriticalTable {
  public:
    // Lines of the file per table, and per location group within it.
    static constexpr int kLinesPerTable = 62;
    static constexpr int kLinesPerGroup = 12;

    // Opens the file; when that fails, says so and every description is empty.
    explicit CCriticalTable(IPrompter& prompter);
    // A table given as the bytes of its file, read as the file would be.
    CCriticalTable(std::string bytes, IPrompter& prompter);

    bool NoCriticalFile() const { return m_bNoCriticalFile; }

    // 3 * typeCode + targetType; 0 when either lies outside 0..2.
    static int GetTableIndex(int typeCode, int targetType);
    // The location group (0..4) of a row (0..9); 0 for any other row.
    static int GetLocationGroup(int row);
    // The location string id of a row for a target type; 321 outside the table.
    static int GetLocationStringId(int targetType, int row);
    // The line number of a description: 62 t + 12 a + 2 + s, counted from 0.
    static int DescriptionLine(int table, int group, int severity);

    // The description line for table 0..9, group 0..4 and severity 0..11,
    // shown in a "DEBUG Info" box before it is returned. Empty, with no box,
    // outside those bounds or without the file; empty, with the box, when the
    // file is shorter.
    std::string GetDescription(int table, int group, int severity);
    // Whether GetDescription shows its "DEBUG Info" box; it does unless told.
    void ShowWorking(bool show) { m_bShowWorking = show; }

  private:
    IPrompter& m_prompter;
    CTextReader m_file;
    bool m_bNoCriticalFile = false;
    bool m_bShowWorking = true;
};
