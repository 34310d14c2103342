// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollerLog.h"

#include <cstdlib>

#include "dice/DiceRoll.h"

namespace {

// Builds the log entries of a plain roll of equal dice and of a resolved critical hit. Each
// builder fills the separate fields and composes the one-line text from the same values, so the
// two agree. The parts of a critical's outcome are joined with "; ", which is where the row
// display cuts them apart again.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// Without values the entry still has one, empty, dice term, and with 6 sides its text is "0d6: []
// = 0".
RollLogEntry MakeDiceRollerEntry(int sides, const std::vector<int>& values, std::time_t when) {
    RollLogEntry entry;
    entry.time = IsoLocalTime(when);
    entry.source = kSourceDiceRoller;
    entry.expression = std::to_string(values.size()) + "d" + std::to_string(sides);
    std::vector<std::string> dice;
    dice.reserve(values.size());
    std::string shown;
    for (const int value : values) {
        // The mark goes only into the die's text; the total below adds the bare value, so "19C"
        // counts as 19.
        dice.push_back(std::to_string(value) + (IsCriticalMark(value, sides) ? "C" : ""));
        if (!shown.empty()) shown += ", ";
        shown += dice.back();
        entry.total += value;
    }
    entry.dice.push_back(std::move(dice));
    entry.text = entry.expression + ": [" + shown + "] = " + std::to_string(entry.total);
    return entry;
}

RollLogEntry MakeCriticalEntry(std::string_view weapon, std::string_view damageText, int roll,
                               const CriticalResult& result) {
    RollLogEntry entry;
    entry.time = IsoLocalTime(std::time(nullptr));
    entry.source = kSourceCritical;
    entry.expression = Trimmed(damageText);
    entry.name = weapon;
    entry.roll = roll;
    // The attack roll is judged as a d20 whatever the damage dice are, and it must stay the first
    // term, where the row display looks for it.
    entry.dice = {{std::to_string(roll) + (IsCriticalMark(roll, 20) ? "C" : "")}};
    // The damage dice follow the attack roll as a second term.
    std::string damage;
    if (!result.m_damageDice.empty()) {
        std::vector<std::string> dice;
        for (const int die : result.m_damageDice) {
            dice.push_back(std::to_string(die));
            damage += (damage.empty() ? "" : ", ") + dice.back();
        }
        entry.dice.push_back(std::move(dice));
        // Dice 4 and 6 give "damage [4, 6], "; without dice the string stays empty and the hit
        // points follow the roll directly.
        damage = "damage [" + damage + "], ";
    }
    // Reads the leading number and gives 0 when there is none, while the text below keeps the
    // damage string as it stands.
    entry.total = std::atoll(result.m_strDamage.c_str());
    std::string critical(OutcomeName(result.m_outcome));
    const std::string_view location = Trimmed(result.m_strLocation);
    if (!location.empty() && location != "--") critical += "; " + std::string(location);
    // The row display recognises this part by its "severity " prefix to translate it, so the
    // wording must change in both places.
    if (result.m_nSeverity > 0) critical += "; severity " + std::to_string(result.m_nSeverity);
    if (!result.m_strDescription.empty()) critical += "; " + result.m_strDescription;
    entry.critical = critical;
    entry.text = entry.expression + ": roll " + std::to_string(roll) + ", " + damage +
                 result.m_strDamage + " hit points, " + critical;
    return entry;
}
