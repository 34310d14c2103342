// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/CriticalResolution.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "text/Translate.h"

namespace {

constexpr const char* kResolutionCaption = N_("Critical Hit");

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

int Die(IRandomSource& random, int sides) { return random.Next() % sides; }

void StopBox(IPrompter& prompter, std::string text) {
    prompter.MessageBox({std::move(text), Tr(kResolutionCaption), BoxIcon::Stop, BoxButtons::Ok},
                        BoxOwner::None);
}

// The dice of the chosen weapon against the target's size (the second
// column from size H on); empty, after a box naming the fault, when the row
// does not exist or its damage text cannot be rolled.
std::optional<DamageDice> WeaponDice(const CriticalInput& input, CWeaponTable& weapons,
                                     IPrompter& prompter) {
    const int row = input.m_nWeapon;
    if (!weapons.HasRow(row)) {
        StopBox(prompter, Fill(_("Arma non valida: la riga %1 non esiste in Weapon.cfg"),
                               {std::to_string(row)}));
        return std::nullopt;
    }
    const std::string& damageText = HitDamageText(weapons, input);
    const DamageDice dice = CWeaponTable::ParseDamageDice(damageText);
    if (!CWeaponTable::IsUsable(dice)) {
        StopBox(prompter,
                Fill(_("Danno non valido per l'arma %1: \"%2\""), {weapons.Name(row), damageText}));
        return std::nullopt;
    }
    return dice;
}

// The damage before any multiplier, never below 0: one draw per die, or one
// draw for a constant damage so that the later draws keep their order.
std::int64_t RollDamage(const DamageDice& dice, IRandomSource& random, std::vector<int>& rolled) {
    std::int64_t base = 0;
    if (dice.constant) {
        random.Next();
        base = dice.modifier;
    } else {
        for (int i = 0; i < dice.count; ++i) {
            rolled.push_back(Die(random, dice.sides) + 1);
            base += rolled.back();
        }
        base += dice.modifier;
    }
    return std::max<std::int64_t>(base, 0);
}

// The hit-point loss shown: the damage times the multiplier, plus the bonus.
std::string DamageText(std::int64_t base, int multiplier, const CriticalInput& input) {
    return std::to_string(ClampToInt(base * multiplier + input.m_nBonusDamage));
}

// The row of the location table the blow lands on: drawn for General (0..9),
// Low (0..5) and High Attacks (4..9); a called shot names it.
int RollLocationRow(int location, IRandomSource& random) {
    switch (location) {
        case 0:
            return Die(random, 10);
        case 1:
            return Die(random, 6);
        case 2:
            return Die(random, 6) + 4;
        default:  // a called shot, or -1 (nothing chosen) giving row -4
            return ClampToInt(std::int64_t{location} - 3);
    }
}

struct Severity {
    int level;       // 0..11, the column of the critical table
    int multiplier;  // 2, or 3 when the dice went past 11
};

// Two dice, the first drawn first: `sides` of each, added with 2.
int TwoDice(IRandomSource& random, int sides) {
    const int first = Die(random, sides);
    return first + Die(random, sides) + 2;
}

// The severity by how much bigger the target is than the weapon: target
// sizes run T..G from 0, weapon sizes S..L from 0, so M against M is 1.
Severity RollSeverity(int targetSize, int weaponSize, IRandomSource& random) {
    const std::int64_t d = std::int64_t{targetSize} - weaponSize;
    int level = 0;
    if (d == 1)
        level = TwoDice(random, 4);
    else if (d == 0)
        level = TwoDice(random, 6);
    else if (d >= 2)
        level = Die(random, 6) + 1;
    else
        level = TwoDice(random, 8);
    if (level > 11) return {11, 3};
    return {level, 2};
}

}  // namespace

std::vector<std::string> LocationItemsForTarget(int targetType) {
    std::vector<std::string> items(kLocationItems.begin(), kLocationItems.end());
    for (int row = 0; row <= 9; ++row) {
        items.push_back(
            "Call Shot - " +
            std::string(LocationText(CCriticalTable::GetLocationStringId(targetType, row))));
    }
    return items;
}

std::optional<CriticalResult> ResolveCritical(const CriticalInput& input, int roll,
                                              CWeaponTable& weapons, CCriticalTable& criticals,
                                              IRandomSource& random, IPrompter& prompter) {
    const std::optional<DamageDice> dice = WeaponDice(input, weapons, prompter);
    if (!dice) return std::nullopt;
    CriticalResult result;
    const std::int64_t base = RollDamage(*dice, random, result.m_damageDice);

    const std::int64_t need =
        std::int64_t{input.m_nThac0} - input.m_nArmorClass - input.m_nBonusHit + 5;
    if (roll < need) {
        result.m_strDamage = DamageText(base, 1, input);
        result.m_outcome = CriticalOutcome::NoCritical;
        result.m_strLocation = " --";
        return result;
    }
    const int save = Die(random, 20) + 1;
    if (save >= input.m_nSaveVsDeath) {
        result.m_outcome = CriticalOutcome::Saved;
        result.m_strDamage = DamageText(base, 2, input);
        return result;
    }

    const int row = input.m_nWeapon;
    const int locationRow = RollLocationRow(input.m_nLocation, random);
    const Severity severity = RollSeverity(input.m_nTargetSize, weapons.GetSizeCode(row), random);
    const int table = CCriticalTable::GetTableIndex(weapons.GetTypeCode(row), input.m_nTargetType);
    result.m_outcome = CriticalOutcome::Critical;
    result.m_strDamage = DamageText(base, severity.multiplier, input);
    result.m_strLocation = std::string(
        LocationText(CCriticalTable::GetLocationStringId(input.m_nTargetType, locationRow)));
    result.m_strDescription = criticals.GetDescription(
        table, CCriticalTable::GetLocationGroup(locationRow), severity.level);
    result.m_nSeverity = severity.level;
    return result;
}

const std::string& HitDamageText(const CWeaponTable& weapons, const CriticalInput& input) {
    return weapons.DamageText(input.m_nWeapon, input.m_nTargetSize > 3 ? 1 : 0);
}

std::string_view OutcomeName(CriticalOutcome outcome) {
    switch (outcome) {
        case CriticalOutcome::NoCritical:
            return "no critical";
        case CriticalOutcome::Saved:
            return "saved";
        case CriticalOutcome::Critical:
            break;
    }
    return "critical";
}
