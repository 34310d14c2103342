// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/Encounter.h"

#include <algorithm>
#include <utility>

#include "dice/DiceLanguage.h"
#include "files/Directory.h"
#include "text/Translate.h"

std::optional<int> Effect::EndRound() const {
    if (!length) return std::nullopt;
    return startRound + *length;
}

std::optional<int> Effect::RoundsLeft(int now) const {
    const std::optional<int> end = EndRound();
    if (!end) return std::nullopt;
    return std::max(0, *end - std::max(now, startRound));
}

Combatant* CEncounter::Find(std::string_view who) {
    return const_cast<Combatant*>(std::as_const(*this).Find(who));
}

const Combatant* CEncounter::Find(std::string_view who) const {
    const Combatant* folded = nullptr;
    int foldedCount = 0;
    for (const Combatant& c : combatants) {
        if (c.name == who) return &c;
        if (EqualNoCase(c.name, who)) {
            folded = &c;
            ++foldedCount;
        }
    }
    return foldedCount == 1 ? folded : nullptr;
}

bool CEncounter::Add(Combatant combatant, std::string& error) {
    if (combatant.name.empty()) {
        error = _("a combatant needs a name");
        return false;
    }
    for (const Combatant& c : combatants) {
        if (EqualNoCase(c.name, combatant.name)) {
            error = _("there is a combatant of that name already");
            return false;
        }
    }
    if (combatants.size() >= kMaxCombatants) {
        error = _("the encounter is full");
        return false;
    }
    if (combatant.side.empty()) combatant.side = combatant.name;
    combatants.push_back(std::move(combatant));
    return true;
}

bool CEncounter::Remove(std::string_view who) {
    const Combatant* found = Find(who);
    if (!found) return false;
    combatants.erase(combatants.begin() + (found - combatants.data()));
    return true;
}

std::vector<std::string> CEncounter::Sides() const {
    std::vector<std::string> sides;
    for (const Combatant& c : combatants) {
        if (std::find(sides.begin(), sides.end(), c.side) == sides.end()) sides.push_back(c.side);
    }
    return sides;
}

int CEncounter::ActionModifier(const CombatAction& action) const {
    switch (action.kind) {
        case ActionKind::Weapon: {
            const auto speed = weaponSpeeds.find(action.what);
            return speed == weaponSpeeds.end() ? 0 : speed->second;
        }
        case ActionKind::Spell:
        case ActionKind::Other:
            return action.modifier;
        case ActionKind::None:
            break;
    }
    return 0;
}

namespace {

DiceResult RollDie(int sides, IRandomSource& random) {
    DiceExpr expr;
    DiceNode node;
    node.kind = DiceNodeKind::Dice;
    node.dice.count = 1;
    node.dice.sides = sides;
    expr.nodes.push_back(node);
    expr.root = 0;
    std::string error;
    // One die of at most ten sides: nothing in it can fail.
    return *EvaluateDice(expr, random, error);
}

}  // namespace

RoundReport CEncounter::NewRound(IRandomSource& random) {
    RoundReport report;
    report.round = ++round;
    acting.reset();
    const int sides = rule.Sides();
    if (rule.byCombatant) {
        for (Combatant& c : combatants) {
            report.rolls.push_back({c.name, RollDie(sides, random)});
            c.initiative = static_cast<int>(report.rolls.back().result.total) +
                           c.initiativeModifier + ActionModifier(c.action);
        }
    } else {
        std::map<std::string, int> bySide;
        for (const std::string& side : Sides()) {
            report.rolls.push_back({side, RollDie(sides, random)});
            bySide[side] = static_cast<int>(report.rolls.back().result.total);
        }
        for (Combatant& c : combatants)
            c.initiative = bySide[c.side] + c.initiativeModifier + ActionModifier(c.action);
    }
    // An effect ends at its end round: announced then, and gone.
    const auto ends = [&](const Effect& e) {
        const std::optional<int> end = e.EndRound();
        return end && *end <= round;
    };
    for (const Effect& e : effects) {
        if (ends(e)) report.ended.push_back(e);
    }
    std::erase_if(effects, ends);
    return report;
}

std::vector<const Combatant*> CEncounter::Order() const {
    std::vector<const Combatant*> order;
    order.reserve(combatants.size());
    for (const Combatant& c : combatants) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const Combatant* a, const Combatant* b) {
        if (a->initiative.has_value() != b->initiative.has_value())
            return a->initiative.has_value();
        return a->initiative && *a->initiative < *b->initiative;
    });
    return order;
}

bool CEncounter::IsActing(const Combatant& c) const {
    return acting && c.initiative && *c.initiative == *acting;
}

bool CEncounter::Next() {
    std::optional<int> next;
    for (const Combatant& c : combatants) {
        if (!c.initiative || (acting && *c.initiative <= *acting)) continue;
        if (!next || *c.initiative < *next) next = c.initiative;
    }
    if (!next) return false;
    acting = next;
    return true;
}

bool CEncounter::AddEffect(Effect effect, std::string& error) {
    if (effect.text.empty()) {
        error = _("an effect needs a text");
        return false;
    }
    if (effect.length && (*effect.length < 1 || *effect.length > kMaxEffectRounds)) {
        error = _("an effect lasts 1 round or more");
        return false;
    }
    if (effects.size() >= kMaxEffects) {
        error = _("the encounter is full");
        return false;
    }
    effect.startRound = std::max(round, 1);
    effects.push_back(std::move(effect));
    return true;
}

namespace {

// A whole number of hit points, written alone.
std::optional<long long> PlainAmount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.size() > 9) return std::nullopt;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

int Clamp(long long hp) {
    return static_cast<int>(std::clamp<long long>(hp, -1000000000LL, 1000000000LL));
}

}  // namespace

std::optional<HitPointChange> CEncounter::ChangeHitPoints(std::string_view who,
                                                          std::string_view amount, bool heal,
                                                          IRandomSource& random,
                                                          std::string& error) {
    Combatant* c = Find(who);
    if (!c) {
        error = _("no such combatant");
        return std::nullopt;
    }
    HitPointChange change;
    change.combatant = c->name;
    change.heal = heal;
    if (!amount.empty() && amount.find_first_not_of(' ') != std::string_view::npos &&
        amount[amount.find_first_not_of(' ')] == '-') {
        error = _("the amount cannot be negative");
        return std::nullopt;
    }
    if (const std::optional<long long> plain = PlainAmount(amount)) {
        change.amount = *plain;
    } else {
        std::optional<DiceResult> rolled = RollDiceText(amount, random, error);
        if (!rolled) return std::nullopt;
        // A roll below nothing (1d4-2 showing 1) takes or gives nothing.
        change.amount = std::max(0LL, rolled->total);
        change.rolled = std::move(rolled);
    }
    change.hpBefore = c->hp;
    if (heal) {
        const long long healed = static_cast<long long>(c->hp) + change.amount;
        c->hp = Clamp(c->hpMax > 0 ? std::min<long long>(healed, std::max(c->hp, c->hpMax))
                                   : healed);
    } else {
        c->hp = Clamp(static_cast<long long>(c->hp) - change.amount);
    }
    change.hpAfter = c->hp;
    return change;
}

std::vector<RollLogEntry> RollLogEntries(const RoundReport& report) {
    std::vector<RollLogEntry> entries;
    for (const InitiativeRoll& roll : report.rolls)
        entries.push_back(MakeRollLogEntry(kSourceEncounter, roll.result, roll.who));
    return entries;
}

std::vector<RollLogEntry> RollLogEntries(const HitPointChange& change) {
    if (!change.rolled) return {};
    return {MakeRollLogEntry(kSourceEncounter, *change.rolled, change.combatant)};
}
