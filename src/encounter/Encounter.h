// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dice/DiceEvaluator.h"
#include "dice/RollLogEntry.h"
#include "encounter/SpellTiming.h"
#include "host/RandomSource.h"

// A fight in rounds: its combatants, initiative rolled each round, the
// effects counting down, and the hit points they lose and win back. Rounds
// count from 1 across turns (ten rounds a turn); round 0 is before the fight.
// Lowest initiative acts first; equal scores act together.

// The roll log's source of the encounter's rolls.
inline constexpr const char* kSourceEncounter = "encounter";

// The most combatants and effects one encounter holds.
inline constexpr std::size_t kMaxCombatants = 1000;
inline constexpr std::size_t kMaxEffects = 5000;

enum class ActionKind { None, Weapon, Spell, Other };

// What a combatant does this round, and what it adds to its initiative.
struct CombatAction {
    ActionKind kind = ActionKind::None;
    std::string what;  // the weapon or the spell
    // Spell: its casting time in segments; Other: the typed modifier;
    // Weapon: the encounter's speed factor of the weapon, kept here by
    // SetAction, SetWeaponSpeed and SyncWeaponSpeeds so that a round looks
    // nothing up.
    int modifier = 0;
    bool operator==(const CombatAction&) const = default;
};

struct Combatant {
    std::string name;
    std::string side;
    int initiativeModifier = 0;
    int hp = 0;
    int hpMax = 0;
    std::string notes;
    CombatAction action;
    // This round's score; none before the first round or when it came in
    // after the roll (it acts last, once the others have).
    std::optional<int> initiative;
    bool operator==(const Combatant&) const = default;
};

struct Effect {
    std::string text;
    std::string target;  // a combatant, or empty
    int startRound = 1;
    std::optional<int> length;  // rounds; none: it does not end by itself
    bool operator==(const Effect&) const = default;

    // The round it ends at (start + length); none without a length.
    std::optional<int> EndRound() const;
    // Its rounds left at `round`.
    std::optional<int> RoundsLeft(int round) const;
};

struct InitiativeRule {
    bool byCombatant = false;  // else by side
    bool d6 = false;           // the older rule's 1d6, else 1d10
    bool operator==(const InitiativeRule&) const = default;
    int Sides() const { return d6 ? 6 : 10; }
};

// One initiative die rolled: whose it is (a side or a combatant: a view of
// the encounter's own text, valid until its combatants change) and what it
// showed. Kept plain, so that a round of many combatants costs little more
// than its sort; InitiativeDice gives it as a roll of the dice language.
struct InitiativeRoll {
    std::string_view who;
    int sides = 10;
    int face = 0;
};

// The roll as the dice language rolls 1dS to that face: for the log.
DiceResult InitiativeDice(const InitiativeRoll& roll);

// What starting a round did.
struct RoundReport {
    int round = 0;
    std::vector<InitiativeRoll> rolls;
    std::vector<Effect> ended;  // announced: they end at this round
};

// A change of hit points.
struct HitPointChange {
    std::string combatant;
    bool heal = false;
    long long amount = 0;              // what was taken or given
    std::optional<DiceResult> rolled;  // when a dice expression was given
    int hpBefore = 0;
    int hpAfter = 0;
};

class CEncounter {
  public:
    std::string name;
    int round = 0;
    InitiativeRule rule;
    std::vector<Combatant> combatants;
    // A weapon's speed factor, typed once and kept with the encounter.
    // Changed through SetWeaponSpeed (or SyncWeaponSpeeds after).
    std::map<std::string, int> weaponSpeeds;
    std::vector<Effect> effects;
    // The score acting now; none before the round's first Next.
    std::optional<int> acting;

    bool operator==(const CEncounter&) const = default;

    // Ten rounds a turn: the turn of the round (0 before the fight) and the
    // round within it (1..10).
    int Turn() const { return round <= 0 ? 0 : (round - 1) / kRoundsPerTurn + 1; }
    int RoundOfTurn() const { return round <= 0 ? 0 : (round - 1) % kRoundsPerTurn + 1; }

    // The combatant called `name` (exactly, else the only one with letters
    // folded); null for none.
    Combatant* Find(std::string_view who);
    const Combatant* Find(std::string_view who) const;

    // Adds a combatant; false, with `error`, when the name is empty or taken,
    // or the encounter is full.
    bool Add(Combatant combatant, std::string& error);
    bool Remove(std::string_view who);

    // The sides in the order their first combatant stands.
    std::vector<std::string> Sides() const;

    // What the action adds to initiative: a weapon's speed factor, a spell's
    // casting time in segments, a typed modifier.
    int ActionModifier(const CombatAction& action) const { return action.modifier; }

    // Gives the combatant the action, a weapon's with its speed factor (0
    // while none is typed).
    void SetAction(Combatant& combatant, CombatAction action) const;
    // Keeps the weapon's speed factor, for every combatant using it too.
    void SetWeaponSpeed(const std::string& weapon, int speed);
    // Gives every weapon action its weapon's speed factor again.
    void SyncWeaponSpeeds();

    // Starts the next round: rolls initiative (one die a side, or one a
    // combatant), counts the effects down and takes out those that end now.
    RoundReport NewRound(IRandomSource& random);

    // The combatants in the order they act: by score, ties in the order they
    // were added, those without a score last.
    std::vector<const Combatant*> Order() const;

    // Whether the combatant acts now.
    bool IsActing(const Combatant& combatant) const;

    // Moves to the next score of the round; false when every score has
    // acted (the round is over).
    bool Next();

    // Adds an effect starting this round (round 1 before the fight);
    // false, with `error`, for an empty text, a length below 1 or beyond
    // kMaxEffectRounds, or a full encounter.
    bool AddEffect(Effect effect, std::string& error);

    // Damage (or healing) by a whole number or a dice expression; empty,
    // with `error`, for an unknown combatant or a text that is neither.
    // Healing stops at the maximum; damage goes below zero.
    std::optional<HitPointChange> ChangeHitPoints(std::string_view who, std::string_view amount,
                                                  bool heal, IRandomSource& random,
                                                  std::string& error);
};

// The roll log's entries of a round's initiative and of a change of hit
// points (none when it was a plain number).
std::vector<RollLogEntry> RollLogEntries(const RoundReport& report);
std::vector<RollLogEntry> RollLogEntries(const HitPointChange& change);
