// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kSpellSlotFile = "Spells.cfg";
// Caster levels run 1..kMaxCasterLevel, spell levels 1..kMaxSpellLevel.
inline constexpr int kMaxCasterLevel = 20;
inline constexpr int kMaxSpellLevel = 9;

// How a caster readies spells: each slot holds one memorized spell, or a
// list of prepared spells is cast from a pool of slots a level.
enum class DayMode { Memorized, Prepared };

// What a caster of one level, ability score and school may ready in a day.
struct SlotRule {
    bool known = false;  // the table has a section for the caster
    DayMode mode = DayMode::Memorized;
    // Index 0 is spell level 1; the ability bonus included.
    std::vector<int> general;
    // A specialist's extra slots, which only spells of the own school fill.
    std::vector<int> schoolSlots;
};

// One caster's section of "Spells.cfg".
struct SlotSection {
    std::string caster;
    DayMode mode = DayMode::Memorized;
    std::string ability;  // the score the bonus rows are read by ("Wisdom"), or empty
    int specialist = 0;   // extra slots a spell level for the school's spells
    std::vector<std::vector<int>> levels;  // [caster level - 1][spell level - 1]
    // Each row the bonus one more point of the score adds: (score, slots).
    std::vector<std::pair<int, std::vector<int>>> bonus;
};

// The slot table: per caster the slots of each spell level for caster levels
// 1 to 20, bonus slots by an ability score, a specialist's extra slot and the
// way the caster readies spells. A text file like the other tables: ";"
// starts a comment, "[Caster]" a section, and every other line is KEY=VALUE.
class CSpellSlotTable {
  public:
    // Reads "Spells.cfg" of the data folder; a missing file is an empty table
    // (every caster's slots are typed by hand) and no problem.
    bool Load();
    // Reads `bytes` as the file `fileName`.
    void LoadBytes(std::string bytes, const std::string& fileName = kSpellSlotFile);

    // "<file>, line N: why" for each line that could not be used; the rest
    // of the file is kept.
    const std::vector<std::string>& Problems() const { return m_problems; }
    const std::vector<SlotSection>& Sections() const { return m_sections; }
    const SlotSection* Find(std::string_view caster) const;

    // The slots of `caster` at `level` with the ability score `ability` (0:
    // none given) and the specialist school `school` (empty: none).
    SlotRule Rule(std::string_view caster, int level, int ability, std::string_view school) const;

  private:
    void ReadLine(const std::string& fileName, std::size_t number, std::string_view line);

    std::vector<SlotSection> m_sections;
    std::vector<std::string> m_problems;
    SlotSection* m_current = nullptr;
    bool m_skipping = false;
};

// The spell level a library level folder stands for: its first number
// ("1st Level" 1, "Level 3" 3); 0 when it names none or one past 9.
int SpellLevelOf(std::string_view levelFolder);
