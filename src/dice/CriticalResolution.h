// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dice/CriticalTable.h"
#include "dice/WeaponTable.h"
#include "host/Prompter.h"
#include "host/RandomSource.h"

// What the user tells the resolution about attacker, weapon and target, with
// the values the input dialog starts with.
struct CriticalInput {
    int m_nThac0 = 20;
    int m_nArmorClass = 4;
    int m_nBonusHit = 0;
    int m_nBonusDamage = 0;
    int m_nSaveVsDeath = 16;
    int m_nTargetSize = 2;  // 0..5 = T, S, M, L, H, G
    int m_nWeapon = 0;      // the weapon row of the chosen entry
    int m_nLocation = 0;    // 0 General, 1 Low, 2 High, 3..12 called shot on row - 3, -1 none
    int m_nTargetType = 0;  // 0 Humanoids, 1 Animals, 2 Monsters
};

// The input dialog's five number boxes: control id, the field it holds, its
// name (the command line's option for it), its accepted range and start value.
struct CriticalEditField {
    int id;
    int CriticalInput::*field;
    const char* name;
    int min;
    int max;
    int start;
};

inline constexpr std::array<CriticalEditField, 5> kCriticalEditFields{{
    {1026, &CriticalInput::m_nThac0, "thac0", 2, 20, 20},
    {1028, &CriticalInput::m_nArmorClass, "ac", -10, 10, 4},
    {1030, &CriticalInput::m_nBonusHit, "bonus-hit", 0, 20, 0},
    {1032, &CriticalInput::m_nBonusDamage, "bonus-damage", 0, 25, 0},
    {1034, &CriticalInput::m_nSaveVsDeath, "save", 2, 20, 16},
}};

// The entries of the input dialog's lists.
inline constexpr std::array<const char*, 6> kTargetSizeItems{"T", "S", "M", "L", "H", "G"};
inline constexpr std::array<const char*, 3> kTargetTypeItems{"Humanoids", "Animals", "Monsters"};
inline constexpr std::array<const char*, 3> kLocationItems{"General", "Low Attacks",
                                                           "High Attacks"};

// The location list after a change of target type: the three entries above,
// then "Call Shot - " and the location text of each row 0..9.
std::vector<std::string> LocationItemsForTarget(int targetType);

// How the resolution ended: the roll was too low for a critical, the target
// saved against it, or it struck.
enum class CriticalOutcome { NoCritical, Saved, Critical };

// The damage text a hit's points are rolled on: the weapon's damage against
// large targets for H and G, against small and medium ones otherwise.
const std::string& HitDamageText(const CWeaponTable& weapons, const CriticalInput& input);

// "no critical", "saved" or "critical", as the command line and the roll log
// write it.
std::string_view OutcomeName(CriticalOutcome outcome);

// The outcome: how it ended, hit-point loss in decimal, body location (" --"
// without a critical, empty when the target saved), the description line and
// the severity it was looked up by (1..11; 0 when there was no critical
// effect).
struct CriticalResult {
    CriticalOutcome m_outcome = CriticalOutcome::NoCritical;
    std::string m_strDamage;
    std::string m_strLocation;
    std::string m_strDescription;
    int m_nSeverity = 0;
    std::vector<int> m_damageDice;  // each damage die as rolled; none for a constant damage
};

// Resolves one attack roll. The draws come in a fixed order: the damage dice
// (one draw per die, one for a constant damage), then, for a critical, the
// save, the location (General, Low and High Attacks only) and the severity
// dice. Empty, after a box that names the weapon, when the weapon row does not
// exist or its damage text cannot be rolled; nothing is drawn then.
std::optional<CriticalResult> ResolveCritical(const CriticalInput& input, int roll,
                                              CWeaponTable& weapons, CCriticalTable& criticals,
                                              IRandomSource& random, IPrompter& prompter);
