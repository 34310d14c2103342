// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/Encounter.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "dice/DiceLanguage.h"
#include "files/Directory.h"
#include "text/Translate.h"

// Runs a fight round by round over the encounter's own vectors. NewRound counts the round up,
// clears `acting`, gives each combatant a score and takes out the effects that end. Next then
// steps `acting` up through the scores, which Order and IsActing read too. Weapon speeds are
// copied into the actions beforehand, so scoring needs no lookup. Hit points change by a number or
// a dice text, and the reports become log entries. A call that fails with `error` leaves the
// encounter as it was.
std::optional<int> Effect::EndRound() const {
    if (!length) return std::nullopt;
    return startRound + *length;
}

// Start 3 and length 4 end at 7, so round 5 has 2 left. Before its start an effect still has its
// full length, and after its end it has 0, never less.
std::optional<int> Effect::RoundsLeft(int now) const {
    const std::optional<int> end = EndRound();
    if (!end) return std::nullopt;
    return std::max(0, *end - std::max(now, startRound));
}

// Shares the search of the const version; the cast is sound because this encounter is not const
// here.
Combatant* CEncounter::Find(std::string_view who) {
    return const_cast<Combatant*>(std::as_const(*this).Find(who));
}

// An exact match wins wherever it stands. With both Orc and ORC in the list, "Orc" finds the
// first, while "orc" fits two and gives null. The pointer holds until the vector changes.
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

// Names are compared with case folded, so that Find can tell the combatants added here apart in
// any spelling.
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
    // A combatant without a side becomes a side of its own, with its own die when sides roll.
    if (combatant.side.empty()) combatant.side = combatant.name;
    combatants.push_back(std::move(combatant));
    return true;
}

// The distance from data() turns the pointer into an index for erase. Pointers and name views into
// `combatants` taken earlier no longer hold afterwards.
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

// The action is taken by value because SyncWeaponSpeeds passes the combatant's own action, which
// is then moved back into it. A score already rolled does not change; the modifier counts from the
// next NewRound.
void CEncounter::SetAction(Combatant& combatant, CombatAction action) const {
    if (action.kind == ActionKind::Weapon) {
        const auto speed = weaponSpeeds.find(action.what);
        action.modifier = speed == weaponSpeeds.end() ? 0 : speed->second;
    }
    combatant.action = std::move(action);
}

void CEncounter::SetWeaponSpeed(const std::string& weapon, int speed) {
    weaponSpeeds[weapon] = speed;
    for (Combatant& c : combatants)
        if (c.action.kind == ActionKind::Weapon && c.action.what == weapon)
            c.action.modifier = speed;
}

// Needed after weaponSpeeds was changed directly; a weapon without an entry goes back to 0.
void CEncounter::SyncWeaponSpeeds() {
    for (Combatant& c : combatants)
        if (c.action.kind == ActionKind::Weapon) SetAction(c, c.action);
}

namespace {

// Gives one draw that makes a die of its sides show the face wanted.
class FaceSource final : public IRandomSource {
  public:
    // A draw becomes draw % sides + 1, so face 4 of a ten-sided die needs the draw 3. The face has
    // to lie within 1 and the sides.
    explicit FaceSource(int face) : m_draw(face - 1) {}
    void Seed(std::uint32_t) override {}
    int Next() override { return m_draw; }

  private:
    int m_draw;
};

}  // namespace

// Builds the tree of a single die, with the root as index 0 into the nodes, and evaluates it with
// a draw that repeats the known face; nothing is rolled anew.
DiceResult InitiativeDice(const InitiativeRoll& roll) {
    DiceExpr expr;
    DiceNode node;
    node.kind = DiceNodeKind::Dice;
    node.dice.count = 1;
    node.dice.sides = roll.sides;
    expr.nodes.push_back(node);
    expr.root = 0;
    FaceSource source(roll.face);
    std::string error;
    // One die of at most ten sides: nothing in it can fail.
    return *EvaluateDice(expr, source, error);
}

RoundReport CEncounter::NewRound(IRandomSource& random) {
    RoundReport report;
    report.round = ++round;
    // The old score would make Next skip new scores at or below it.
    acting.reset();
    const int sides = rule.Sides();
    // A die as the dice language rolls it: one draw, value % sides + 1.
    const auto roll = [&] { return random.Next() % sides + 1; };
    // Dice are drawn in the order of `combatants`, so the same draws and the same order give the
    // same scores.
    if (rule.byCombatant) {
        report.rolls.reserve(combatants.size());
        for (Combatant& c : combatants) {
            const int face = roll();
            report.rolls.push_back({c.name, sides, face});
            // The lowest score acts first, so a slow weapon counts against its user: face 7,
            // modifier -1 and speed 5 give 11.
            c.initiative = face + c.initiativeModifier + ActionModifier(c.action);
        }
    } else {
        // The sides as their first combatant names them, which outlive the
        // report's views.
        std::map<std::string_view, int> bySide;
        for (const Combatant& c : combatants) {
            // The side's first combatant draws the die, and the later ones share its face.
            if (bySide.count(c.side)) continue;
            const int face = roll();
            report.rolls.push_back({c.side, sides, face});
            bySide[c.side] = face;
        }
        // The loop above entered each side, so this lookup adds none.
        for (Combatant& c : combatants)
            c.initiative = bySide[c.side] + c.initiativeModifier + ActionModifier(c.action);
    }
    // An effect ends at its end round: announced then, and gone. One pass,
    // keeping the order of those that last.
    auto kept = effects.begin();
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        // Start 2 and length 3 cover rounds 2, 3 and 4; the effect ends as round 5 starts. The <=
        // also takes an effect whose end has already passed.
        if (it->length && it->startRound + *it->length <= round) {
            report.ended.push_back(std::move(*it));
        } else {
            // Until the first effect is taken out both iterators are equal, and a move onto itself
            // could lose the text.
            if (kept != it) *kept = std::move(*it);
            ++kept;
        }
    }
    effects.erase(kept, effects.end());
    return report;
}

std::vector<const Combatant*> CEncounter::Order() const {
    // Sorted on plain keys, ties kept in the order the combatants came;
    // those without a score after every score.
    std::vector<std::pair<int, int>> keyed;
    keyed.reserve(combatants.size());
    for (std::size_t i = 0; i < combatants.size(); ++i) {
        const std::optional<int>& score = combatants[i].initiative;
        // INT_MAX puts combatants without a score last; the index leads back to the combatant
        // after the sort.
        keyed.emplace_back(score ? *score : INT_MAX, static_cast<int>(i));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Combatant*> order;
    order.reserve(keyed.size());
    for (const auto& k : keyed) order.push_back(&combatants[static_cast<std::size_t>(k.second)]);
    return order;
}

// Everyone with the acting score acts at once; before the round's first Next nobody does.
bool CEncounter::IsActing(const Combatant& c) const {
    return acting && c.initiative && *c.initiative == *acting;
}

// Looks for the lowest score above `acting`. Scores 3, 5, 5, 8 give 3, then 5 once for both, then
// 8; the next call returns false and `acting` stays 8.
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
    // Overwrites any start the caller set; before the fight, at round 0, the effect starts with
    // round 1.
    effect.startRound = std::max(round, 1);
    effects.push_back(std::move(effect));
    return true;
}

namespace {

// A whole number of hit points, written alone.
std::optional<long long> PlainAmount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Nine digits at most cannot overflow n; a longer text is left to the dice reading in
    // ChangeHitPoints.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Keeps the value well within int; the callers add and subtract in long long first.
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
    // Looks at the first character that is not a space, so " -3" is refused here while 1d4-2 goes
    // on to the dice.
    if (!amount.empty() && amount.find_first_not_of(' ') != std::string_view::npos &&
        amount[amount.find_first_not_of(' ')] == '-') {
        error = _("the amount cannot be negative");
        return std::nullopt;
    }
    // A plain number leaves `rolled` empty, which later keeps it out of the log.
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
        // With hp 18 and a maximum of 20, healing 5 gives 20. Someone at 25 of 20 stays at 25,
        // since healing takes nothing away. A maximum of 0 or less sets no limit.
        const long long healed = static_cast<long long>(c->hp) + change.amount;
        c->hp =
            Clamp(c->hpMax > 0 ? std::min<long long>(healed, std::max(c->hp, c->hpMax)) : healed);
    } else {
        c->hp = Clamp(static_cast<long long>(c->hp) - change.amount);
    }
    // Read back after the limits, so the difference from hpBefore can be smaller than `amount`.
    change.hpAfter = c->hp;
    return change;
}

// Makes one entry for each die, not for each combatant. The names are views into the encounter, so
// this has to run before its combatants change.
std::vector<RollLogEntry> RollLogEntries(const RoundReport& report) {
    std::vector<RollLogEntry> entries;
    for (const InitiativeRoll& roll : report.rolls)
        entries.push_back(MakeRollLogEntry(kSourceEncounter, InitiativeDice(roll), roll.who));
    return entries;
}

std::vector<RollLogEntry> RollLogEntries(const HitPointChange& change) {
    if (!change.rolled) return {};
    return {MakeRollLogEntry(kSourceEncounter, *change.rolled, change.combatant)};
}
