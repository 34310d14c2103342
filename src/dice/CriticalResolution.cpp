#include "dice/CriticalResolution.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr const char* kResolutionCaption = "Critical Hit";

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

int Die(IRandomSource& random, int sides) { return random.Next() % sides; }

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
    const int row = input.m_nWeapon;
    if (!weapons.HasRow(row)) {
        prompter.MessageBox(
            {"Arma non valida: la riga " + std::to_string(row) + " non esiste in Weapon.cfg",
             kResolutionCaption, BoxIcon::Stop, BoxButtons::Ok},
            BoxOwner::None);
        return std::nullopt;
    }

    const std::int64_t need =
        std::int64_t{input.m_nThac0} - input.m_nArmorClass - input.m_nBonusHit + 5;
    int multiplier = 1;
    const int column = input.m_nTargetSize > 3 ? 1 : 0;

    const std::string& damageText = weapons.DamageText(row, column);
    const DamageDice dice = CWeaponTable::ParseDamageDice(damageText);
    if (!CWeaponTable::IsUsable(dice)) {
        prompter.MessageBox(
            {"Danno non valido per l'arma " + weapons.Name(row) + ": \"" + damageText + "\"",
             kResolutionCaption, BoxIcon::Stop, BoxButtons::Ok},
            BoxOwner::None);
        return std::nullopt;
    }

    std::int64_t base = 0;
    if (dice.constant) {
        random.Next();  // drawn all the same, so the draws keep their order
        base = dice.modifier;
    } else {
        for (int i = 0; i < dice.count; ++i) base += Die(random, dice.sides) + 1;
        base += dice.modifier;
    }
    base = std::max<std::int64_t>(base, 0);

    CriticalResult result;
    auto finish = [&]() {
        result.m_strDamage = std::to_string(ClampToInt(base * multiplier + input.m_nBonusDamage));
        return result;
    };

    if (roll < need) {
        result.m_strLocation = " --";
        return finish();
    }
    multiplier = 2;

    const int save = Die(random, 20) + 1;
    if (save >= input.m_nSaveVsDeath) return finish();

    const int table = CCriticalTable::GetTableIndex(weapons.GetTypeCode(row), input.m_nTargetType);

    int locationRow = 0;
    switch (input.m_nLocation) {
        case 0:
            locationRow = Die(random, 10);
            break;
        case 1:
            locationRow = Die(random, 6);
            break;
        case 2:
            locationRow = Die(random, 6) + 4;
            break;
        default:  // a called shot, or -1 (nothing chosen) giving row -4
            locationRow = ClampToInt(std::int64_t{input.m_nLocation} - 3);
            break;
    }
    const int group = CCriticalTable::GetLocationGroup(locationRow);

    // Target sizes run T..G from 0, weapon sizes S..L from 0: M against M is 1.
    const std::int64_t d = std::int64_t{input.m_nTargetSize} - weapons.GetSizeCode(row);
    int severity = 0;
    if (d == 1) {
        severity = Die(random, 4);
        severity += Die(random, 4) + 2;
    } else if (d == 0) {
        severity = Die(random, 6);
        severity += Die(random, 6) + 2;
    } else if (d >= 2) {
        severity = Die(random, 6) + 1;
    } else {
        severity = Die(random, 8);
        severity += Die(random, 8) + 2;
    }
    if (severity > 11) {
        severity = 11;
        multiplier = 3;
    }

    result.m_strLocation = std::string(
        LocationText(CCriticalTable::GetLocationStringId(input.m_nTargetType, locationRow)));
    result.m_strDescription = criticals.GetDescription(table, group, severity);
    result.m_nSeverity = severity;
    return finish();
}
