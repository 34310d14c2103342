// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/CriticalTable.h"

#include <array>
#include <utility>

#include "text/Translate.h"

namespace {

// Turns weapon type, target type and location row into a place in the critical-hit file and reads
// the description there. The static lookups are pure index arithmetic on constant tables and work
// without the file. GetDescription does the reading: it rewinds the reader and skips forward by
// the count DescriptionLine gives. Lookups thus share the reader's position but can come in any
// order.
constexpr std::array<std::string_view, 14> kLocationTexts{
    "Right Leg",
    "Left Leg",
    "Adbomen",
    "Torso",
    "Right Arm",
    "Left Arm",
    "Head",
    "Right foreleg/ Wing",
    "Left foreleg/ Wing",
    "Right hind leg",
    "Left hind leg",
    "Tail",
    "Right foreleg/ Claw / Wing",
    "Left foreleg/ Claw / Wing",
};

// Groups depend on the row alone, unlike the location text: row 8 is group 3 for each target type.
constexpr std::array<int, 10> kGroupOfRow{0, 0, 0, 0, 1, 2, 2, 3, 3, 4};

// Per target type (humanoids, animals, monsters), the string id of each row.
constexpr std::array<std::array<int, 10>, 3> kLocationOfRow{{
    {321, 321, 322, 322, 323, 324, 324, 325, 326, 327},
    {328, 329, 330, 331, 332, 323, 323, 324, 324, 327},
    {333, 334, 330, 331, 332, 323, 323, 324, 324, 327},
}};

}  // namespace

std::string_view LocationText(int id) {
    // Checked before the cast, which would turn a negative difference into a huge index. Id 324
    // gives index 3, "Torso".
    if (id < kFirstLocationStringId || id > kLastLocationStringId) return {};
    return kLocationTexts[static_cast<std::size_t>(id - kFirstLocationStringId)];
}

CCriticalTable::CCriticalTable(IPrompter& prompter) : m_prompter(prompter) {
    if (!m_file.Open(kCriticalFile)) {
        // Construction still succeeds; this flag makes each later GetDescription return empty
        // without touching the reader.
        m_bNoCriticalFile = true;
        m_prompter.MessageBox({_("File <CriticalHit.cfg> not found.\n Assuming no critical."),
                               _("Error"), BoxIcon::Stop, BoxButtons::Ok},
                              BoxOwner::None);
    }
}

CCriticalTable::CCriticalTable(std::string bytes, IPrompter& prompter) : m_prompter(prompter) {
    m_file.OpenBytes(std::move(bytes));
}

int CCriticalTable::GetTableIndex(int typeCode, int targetType) {
    if (typeCode < 0 || typeCode > 2 || targetType < 0 || targetType > 2) return 0;
    // Type 2 against animals (1) gives 7.
    return 3 * typeCode + targetType;
}

int CCriticalTable::GetLocationGroup(int row) {
    if (row < 0 || row > 9) return 0;
    return kGroupOfRow[static_cast<std::size_t>(row)];
}

int CCriticalTable::GetLocationStringId(int targetType, int row) {
    // Row -4, which ResolveCritical gets when no location is chosen, ends here as 321, "Right
    // Leg".
    if (targetType < 0 || targetType > 2 || row < 0 || row > 9) return kFirstLocationStringId;
    return kLocationOfRow[static_cast<std::size_t>(targetType)][static_cast<std::size_t>(row)];
}

int CCriticalTable::DescriptionLine(int table, int group, int severity) {
    // Each table is 2 leading lines and 5 groups of 12, hence 62. Table 1, group 2, severity 5
    // gives 62 + 24 + 2 + 5 = 93.
    return kLinesPerTable * table + kLinesPerGroup * group + 2 + severity;
}

std::string CCriticalTable::GetDescription(int table, int group, int severity) {
    if (table < 0 || table > 9 || group < 0 || group > 4 || severity < 0 || severity > 11 ||
        m_bNoCriticalFile)
        return {};
    // Always from the first line, so a second lookup reads the same line.
    m_file.SeekToBegin();
    std::string line;
    // Line numbers count from 0, so the number is also how many lines to pass over first.
    for (int skip = DescriptionLine(table, group, severity); skip > 0; --skip) {
        if (!m_file.ReadLine(line)) break;
    }
    m_file.ReadLine(line);
    if (!m_bShowWorking) return line;
    m_prompter.MessageBox(
        {Fill(_("Tabella considerata = %1\nLocazione considerata = %2\nDanno "
                "considerata = %3\n\nStringa prelevata = %4"),
              {std::to_string(table), std::to_string(group), std::to_string(severity), line}),
         _("DEBUG Info"), BoxIcon::Information, BoxButtons::Ok},
        BoxOwner::None);
    return line;
}
