// SPDX-License-Identifier: GPL-3.0-or-later
#include "EncounterBench.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "encounter/Encounter.h"

namespace {

constexpr int kCombatants = 200;
constexpr int kEffects = 500;
// Rounds per timed run: one round takes microseconds.
constexpr int kRounds = 1000;
constexpr std::uint32_t kSeed = 20270104;

// A third with a weapon, a third casting, a third with a typed modifier;
// effects of every length up to twice the rounds run, so some end in a run.
CEncounter Fight() {
    CEncounter e;
    e.name = "Bench";
    e.rule.byCombatant = true;
    const char* weapons[] = {"Long sword", "Short sword", "Mace", "Spear", "Dagger"};
    for (int i = 0; i < 5; ++i) e.weaponSpeeds[weapons[i]] = i + 2;
    std::string error;
    for (int i = 0; i < kCombatants; ++i) {
        Combatant c;
        c.name = "Fighter " + std::to_string(i);
        c.side = i % 2 ? "Party" : "Monsters";
        c.initiativeModifier = i % 3 - 1;
        c.hp = c.hpMax = 10;
        if (i % 3 == 0) c.action = {ActionKind::Weapon, weapons[i % 5], 0};
        if (i % 3 == 1) c.action = {ActionKind::Spell, "Sleep", i % 7};
        if (i % 3 == 2) c.action = {ActionKind::Other, "", i % 4};
        e.Add(std::move(c), error);
    }
    e.SyncWeaponSpeeds();
    for (int i = 0; i < kEffects; ++i)
        e.AddEffect({"Effect " + std::to_string(i), "", 0, 1 + (i * 7919) % (2 * kRounds)}, error);
    return e;
}

// The least the same round needs: a draw and a score per combatant, the
// scores sorted, the ended effects taken out.
struct PlainRound {
    std::vector<int> modifiers;  // modifier and action, per combatant
    std::vector<Effect> effects;
    int round = 0;
    long long checksum = 0;
};

long long RunPlain(PlainRound& plain) {
    CrtRandom random;
    random.Seed(kSeed);
    long long sum = 0;
    for (int r = 0; r < kRounds; ++r) {
        ++plain.round;
        std::vector<std::pair<int, int>> order;
        order.reserve(plain.modifiers.size());
        for (std::size_t i = 0; i < plain.modifiers.size(); ++i)
            order.emplace_back(random.Next() % 10 + 1 + plain.modifiers[i], static_cast<int>(i));
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const int now = plain.round;
        plain.effects.erase(
            std::remove_if(plain.effects.begin(), plain.effects.end(),
                           [now](const Effect& f) { return f.startRound + *f.length <= now; }),
            plain.effects.end());
        for (std::size_t i = 0; i < order.size(); ++i)
            sum += static_cast<long long>(i) * order[i].first;
        sum += static_cast<long long>(plain.effects.size());
    }
    return sum;
}

}  // namespace

void AddEncounterRow(BenchTable& table) {
    const std::string operation = "a round of 200 combatants and 500 effects (1 000 rounds)";
    if (!table.Wanted(operation)) return;
    const CEncounter start = Fight();
    auto ours = std::make_shared<CEncounter>(start);
    auto oursSum = std::make_shared<long long>(0);
    auto plain = std::make_shared<PlainRound>();
    const auto resetPlain = [plain, start] {
        plain->modifiers.clear();
        for (const Combatant& c : start.combatants)
            plain->modifiers.push_back(c.initiativeModifier + start.ActionModifier(c.action));
        plain->effects = start.effects;
        plain->round = start.round;
        plain->checksum = 0;
    };
    resetPlain();
    const auto expected = std::make_shared<long long>(RunPlain(*plain));
    // The sum over the rounds of each place times the score there, and of
    // the effects left: the same for both when both put the same in order.
    BenchRow row{operation,
                 "-",
                 1.2,
                 [ours, oursSum] {
                     CrtRandom random;
                     random.Seed(kSeed);
                     long long sum = 0;
                     for (int r = 0; r < kRounds; ++r) {
                         ours->NewRound(random);
                         const std::vector<const Combatant*> order = ours->Order();
                         for (std::size_t i = 0; i < order.size(); ++i)
                             sum += static_cast<long long>(i) * *order[i]->initiative;
                         sum += static_cast<long long>(ours->effects.size());
                     }
                     *oursSum = sum;
                 },
                 [oursSum, expected](std::string& why) {
                     if (*oursSum == *expected) return true;
                     why = "checksum " + std::to_string(*oursSum) + ", not " +
                           std::to_string(*expected);
                     return false;
                 },
                 {{"a loop drawing the dice, std::stable_sort of (score, index), std::remove_if",
                   [plain] { plain->checksum = RunPlain(*plain); },
                   [plain, expected](std::string& why) {
                       if (plain->checksum == *expected) return true;
                       why = "checksum " + std::to_string(plain->checksum);
                       return false;
                   },
                   resetPlain, nullptr}}};
    row.beforeOurs = [ours, start] { *ours = start; };
    table.Run(row);
}
