// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/EncounterMerge.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// This side's value where it changed it, else theirs.
template <class V>
V Pick(const V& base, const V& mine, const V& theirs) {
    return mine == base ? theirs : mine;
}

// Each item's key, with its place among the items of the same key, so that
// twins match in their order.
template <class T, class KeyOf>
std::vector<std::string> Keys(const std::vector<T>& items, KeyOf keyOf) {
    std::map<std::string, int> seen;
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const T& item : items) {
        std::string key = keyOf(item);
        const int n = seen[key]++;
        key += '\0';
        key += std::to_string(n);
        keys.push_back(std::move(key));
    }
    return keys;
}

template <class T>
std::map<std::string, const T*> Index(const std::vector<T>& items,
                                      const std::vector<std::string>& keys) {
    std::map<std::string, const T*> index;
    for (std::size_t i = 0; i < items.size(); ++i) index.emplace(keys[i], &items[i]);
    return index;
}

template <class T>
const T* Found(const std::map<std::string, const T*>& index, const std::string& key) {
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// The list merged by key: `merge(base, mine, theirs)` for an item on all
// three sides, `changed(base, mine)` whether this side changed an item the
// other removed.
template <class T, class KeyOf, class Merge, class Changed>
std::vector<T> MergeList(const std::vector<T>& base, const std::vector<T>& mine,
                         const std::vector<T>& theirs, KeyOf keyOf, Merge merge, Changed changed) {
    const std::vector<std::string> baseKeys = Keys(base, keyOf);
    const std::vector<std::string> mineKeys = Keys(mine, keyOf);
    const std::vector<std::string> theirKeys = Keys(theirs, keyOf);
    const auto baseIndex = Index(base, baseKeys);
    const auto mineIndex = Index(mine, mineKeys);
    const auto theirIndex = Index(theirs, theirKeys);
    std::vector<T> out;
    out.reserve(mine.size() + theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const T* b = Found(baseIndex, mineKeys[i]);
        const T* t = Found(theirIndex, mineKeys[i]);
        if (!b)
            out.push_back(mine[i]);
        else if (!t) {
            if (changed(*b, mine[i])) out.push_back(mine[i]);
        } else
            out.push_back(merge(*b, mine[i], *t));
    }
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        if (Found(mineIndex, theirKeys[i]) || Found(baseIndex, theirKeys[i])) continue;
        out.push_back(theirs[i]);
    }
    return out;
}

// A change of a combatant's own: its initiative goes with the round.
bool CombatantChanged(const Combatant& base, const Combatant& mine) {
    Combatant a = base;
    a.initiative = mine.initiative;
    return !(a == mine);
}

}  // namespace

CEncounter MergeEncounters(const CEncounter& base, const CEncounter& mine,
                           const CEncounter& theirs) {
    CEncounter out;
    out.name = mine.name;
    out.rule = Pick(base.rule, mine.rule, theirs.rule);
    const bool myRound = mine.round != base.round || mine.acting != base.acting;
    const CEncounter& roundOf = myRound ? mine : theirs;
    out.round = roundOf.round;
    out.acting = roundOf.acting;

    for (const auto& [weapon, speed] : mine.weaponSpeeds) {
        const auto b = base.weaponSpeeds.find(weapon);
        const auto t = theirs.weaponSpeeds.find(weapon);
        if (b == base.weaponSpeeds.end() || t == theirs.weaponSpeeds.end())
            out.weaponSpeeds[weapon] = speed;
        else
            out.weaponSpeeds[weapon] = Pick(b->second, speed, t->second);
    }
    for (const auto& [weapon, speed] : theirs.weaponSpeeds) {
        if (!mine.weaponSpeeds.count(weapon) && !base.weaponSpeeds.count(weapon))
            out.weaponSpeeds[weapon] = speed;
    }

    out.combatants = MergeList(
        base.combatants, mine.combatants, theirs.combatants,
        [](const Combatant& c) { return c.name; },
        [](const Combatant& b, const Combatant& m, const Combatant& t) {
            Combatant c = m;
            c.side = Pick(b.side, m.side, t.side);
            c.initiativeModifier =
                Pick(b.initiativeModifier, m.initiativeModifier, t.initiativeModifier);
            c.hp = Pick(b.hp, m.hp, t.hp);
            c.hpMax = Pick(b.hpMax, m.hpMax, t.hpMax);
            c.notes = Pick(b.notes, m.notes, t.notes);
            c.action = Pick(b.action, m.action, t.action);
            return c;
        },
        CombatantChanged);
    // Every score is the winning round's; one that came in on the other side
    // keeps its own only when both sides are at the same round.
    const CEncounter& other = myRound ? theirs : mine;
    for (Combatant& c : out.combatants) {
        if (const Combatant* r = roundOf.Find(c.name); r && r->name == c.name)
            c.initiative = r->initiative;
        else if (other.round != roundOf.round)
            c.initiative.reset();
    }

    out.effects = MergeList(
        base.effects, mine.effects, theirs.effects,
        [](const Effect& f) { return f.text + '\x1f' + f.target; },
        [](const Effect& b, const Effect& m, const Effect& t) {
            Effect f = m;
            f.startRound = Pick(b.startRound, m.startRound, t.startRound);
            f.length = Pick(b.length, m.length, t.length);
            return f;
        },
        [](const Effect& b, const Effect& m) { return !(b == m); });
    // Two sides may each have added up to the most.
    if (out.combatants.size() > kMaxCombatants) out.combatants.resize(kMaxCombatants);
    if (out.effects.size() > kMaxEffects) out.effects.resize(kMaxEffects);
    out.SyncWeaponSpeeds();
    return out;
}
