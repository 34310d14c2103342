// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/TextFile.h"
#include "host/Prompter.h"

inline constexpr const char* kWeaponFile = "Weapon.cfg";

// One entry of the weapon list: the name shown and the row of its own line,
// which is what the resolution uses whatever the list's sorting does.
struct WeaponEntry {
    std::string name;
    int row = 0;
};

// A damage text read the way the resolution rolls it: `count` dice of
// `sides` sides plus `modifier`. A constant damage has no "d": sides -1 and
// the modifier is the damage.
struct DamageDice {
    bool constant = false;
    int count = 1;
    int sides = -1;
    int modifier = 0;
};

// The weapons of "Weapon.cfg" in the working directory: per row its name,
// size, type and damage against small-and-medium (column 0) and large
// (column 1) targets. Built fresh for every resolution; the file is opened at
// construction and read by LoadWeapons.
class CWeaponTable {
  public:
    // The most dice a damage text may ask for; more is an unusable damage.
    static constexpr int kMaxDamageDice = 1000;

    // Opens the file; when that fails, says so and OpenFailed() is true.
    explicit CWeaponTable(IPrompter& prompter);
    // A table given as the bytes of its file, read as the file would be.
    CWeaponTable(std::string bytes, IPrompter& prompter);

    // True when the file could not be opened: the application must close.
    bool OpenFailed() const { return m_openFailed; }

    // Reads the rest of the file: one entry per weapon line, in file order.
    std::vector<WeaponEntry> LoadWeapons();

    int RowCount() const { return static_cast<int>(m_names.size()); }
    bool HasRow(int row) const { return row >= 0 && row < RowCount(); }
    // The fields of a row; empty for a row that does not exist.
    const std::string& Name(int row) const;
    const std::string& Size(int row) const;
    const std::string& Type(int row) const;
    const std::string& DamageText(int row, int column) const;

    // "S" 0, "M" 1, "L" 2; anything else says so every time and counts as 0.
    int GetSizeCode(int row);
    // "B" 0, "S" 1, "P" 2, "B/S" 1, "B/P" 2, "S/P" 2; anything else 0.
    int GetTypeCode(int row) const;

    // The damage text's sides and modifier as the tables have always read it:
    // sides -1 for a constant damage, the count before the "d" and a minus
    // after the sides not read.
    void ParseDamage(int row, int column, int& sides, int& modifier) const;
    static void ParseDamage(std::string_view text, int& sides, int& modifier);

    // The damage text with its count of dice (none written: 1) and a minus
    // modifier after the sides counted.
    static DamageDice ParseDamageDice(std::string_view text);
    // Whether the resolution can roll it: a constant, or 1..kMaxDamageDice
    // dice of at least one side.
    static bool IsUsable(const DamageDice& dice);

  private:
    IPrompter& m_prompter;
    CTextReader m_file;
    bool m_openFailed = false;
    std::vector<std::string> m_names;
    std::vector<std::string> m_sizes;
    std::vector<std::string> m_types;
    std::array<std::vector<std::string>, 2> m_damage;
};
