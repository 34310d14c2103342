// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/Encounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptedRandom.h"

namespace {

// Runs encounters on scripted dice and checks who acts when, which effects end, and what harm or
// healing does to the hit points. Small builders make combatants and their actions; Party() joins
// them into the fight the initiative tests share, and OrderText() turns its order into one string
// to compare. Combatants are added first, then NewRound() rolls the scores, and Next() and Order()
// walk them. The tables give draws chosen so that the sums can be worked by hand.
Combatant Fighter(const std::string& name, const std::string& side, CombatAction action = {},
                  int mod = 0) {
    Combatant c;
    c.name = name;
    c.side = side;
    c.action = std::move(action);
    c.initiativeModifier = mod;
    c.hp = c.hpMax = 10;
    return c;
}

CombatAction Weapon(const std::string& w) { return {ActionKind::Weapon, w, 0}; }
CombatAction Spell(const std::string& s, int segments) { return {ActionKind::Spell, s, segments}; }
// The third value is the number the score takes from the action: casting time for a spell, a plain
// modifier here. Weapon() passes 0, as its speed comes from the encounter's own table.
CombatAction Other(int mod) { return {ActionKind::Other, "", mod}; }

// The order as "name:score" with "|" between the groups that act together.
std::string OrderText(const CEncounter& e) {
    std::string out;
    // Two unset scores compare equal, so combatants without a score would be joined as one group,
    // each shown with "-".
    std::optional<int> last;
    for (const Combatant* c : e.Order()) {
        if (!out.empty()) out += c->initiative == last ? " " : " | ";
        out += c->name + ":" + (c->initiative ? std::to_string(*c->initiative) : "-");
        last = c->initiative;
    }
    return out;
}

// The rule's first flag rolls for each combatant instead of each side; the second takes a d6
// instead of a d10.
struct InitiativeCase {
    const char* what;
    InitiativeRule rule;
    int briaSegments;        // her spell's casting time
    std::vector<int> draws;  // the generator's values, in the order rolled
    const char* order;
};

// The table's instances run as "Table/Initiative", so the plain tests named Initiative below form
// a suite of their own.
class Initiative : public testing::TestWithParam<InitiativeCase> {};

CEncounter Party(int briaSegments) {
    CEncounter e;
    e.weaponSpeeds = {{"Long sword", 5}, {"Mace", 7}, {"Short sword", 3}};
    std::string error;
    // The order of these calls fixes which draw goes to whom: Party before Goblins by side, Aldo
    // to Hob by combatant.
    e.Add(Fighter("Aldo", "Party", Weapon("Long sword")), error);
    e.Add(Fighter("Bria", "Party", Spell("Sleep", briaSegments)), error);
    e.Add(Fighter("Cato", "Party", Weapon("Mace"), 1), error);
    e.Add(Fighter("Gob", "Goblins", Weapon("Short sword")), error);
    e.Add(Fighter("Hob", "Goblins", Other(2)), error);
    // Called once the combatants are in, so that the table's speeds reach the weapon actions built
    // with 0.
    e.SyncWeaponSpeeds();
    return e;
}

// Party: Aldo (long sword, speed 5), Bria (a spell), Cato (a mace, speed 7,
// modifier +1). Goblins: Gob (short sword, speed 3), Hob (other, +2). A die
// shows draw % sides + 1.
TEST_P(Initiative, LowestActsFirstTiesTogether) {
    const InitiativeCase& c = GetParam();
    CEncounter e = Party(c.briaSegments);
    // Party() drops the results of Add(), so a refused combatant is caught here, before any score
    // is compared.
    ASSERT_EQ(e.combatants.size(), 5u);
    e.rule = c.rule;
    ScriptedRandom random(c.draws);
    const RoundReport report = e.NewRound(random);
    // The script must be used up exactly, two draws by side or five by combatant; one roll too
    // many or too few would give later rolls the wrong faces.
    EXPECT_EQ(random.draws(), c.draws.size());
    EXPECT_EQ(random.overruns(), 0u);
    EXPECT_EQ(report.round, 1);
    EXPECT_EQ(report.rolls.size(), c.draws.size());
    EXPECT_EQ(OrderText(e), c.order);
}

// In the first row draws 1 and 3 are faces 2 and 4. Bria has 2 + 3 = 5, Hob 4 + 2 = 6, Aldo 2 + 5
// = 7, Gob 4 + 3 = 7 and Cato 2 + 7 + 1 = 10. With a d6, draws 7 and 12 become 2 and 1.
const InitiativeCase kInitiative[] = {
    {"by side, d10", {false, false}, 3, {1, 3}, "Bria:5 | Hob:6 | Aldo:7 Gob:7 | Cato:10"},
    {"by side, a spell of one round",
     {false, false},
     10,
     {1, 3},
     "Hob:6 | Aldo:7 Gob:7 | Cato:10 | Bria:12"},
    {"by side, d10 on other draws",
     {false, false},
     3,
     {7, 12},
     "Hob:5 | Gob:6 | Bria:11 | Aldo:13 | Cato:16"},
    {"by side, the older d6",
     {false, true},
     3,
     {7, 12},
     "Hob:3 | Gob:4 | Bria:5 | Aldo:7 | Cato:10"},
    {"by combatant, d10",
     {true, false},
     3,
     {0, 8, 1, 3, 9},
     "Aldo:6 | Gob:7 | Cato:10 | Bria:12 Hob:12"},
    {"by combatant, the older d6",
     {true, true},
     3,
     {5, 0, 6, 2, 3},
     "Bria:4 | Gob:6 Hob:6 | Cato:9 | Aldo:11"},
};

INSTANTIATE_TEST_SUITE_P(Table, Initiative, testing::ValuesIn(kInitiative));

TEST(Initiative, NextWalksTheScoresAndALatecomerActsLast) {
    CEncounter e = Party(3);
    ScriptedRandom random({1, 3});
    const RoundReport report = e.NewRound(random);
    ASSERT_EQ(report.rolls.size(), 2u);
    EXPECT_EQ(report.rolls[0].who, "Party");
    EXPECT_EQ(report.rolls[0].face, 2);
    EXPECT_EQ(FormatRollResult(InitiativeDice(report.rolls[0])), "1d10: [2] = 2");
    std::string error;
    // Added after the roll, so Late has no score: Next() never reaches it this round, though
    // Order() still lists it last.
    ASSERT_TRUE(e.Add(Fighter("Late", "Party"), error));
    std::vector<std::string> acted;
    // Next() moves to the next higher score and returns false after the last one, so Aldo and Gob,
    // both at 7, share one step.
    while (e.Next()) {
        std::string group;
        for (const Combatant* c : e.Order())
            if (e.IsActing(*c)) group += (group.empty() ? "" : "+") + c->name;
        acted.push_back(group);
    }
    EXPECT_EQ(acted, (std::vector<std::string>{"Bria", "Hob", "Aldo+Gob", "Cato"}));
    EXPECT_EQ(e.Order().back()->name, "Late");
    // The next round gives the latecomer its side's score, and starts over.
    ScriptedRandom again({0, 0});
    e.NewRound(again);
    EXPECT_FALSE(e.acting);
    // Draw 0 is face 1, and Late has neither action nor modifier to add to it.
    EXPECT_EQ(e.Find("late")->initiative, 1);
}

// Add() refuses a name that differs only in case, and an empty one. Find() and Remove() fold
// letters in the same way.
TEST(Combatants, NamesAreUniqueAndFoundWithLettersFolded) {
    CEncounter e;
    std::string error;
    ASSERT_TRUE(e.Add(Fighter("Ogre", "Monsters"), error));
    EXPECT_FALSE(e.Add(Fighter("OGRE", "Monsters"), error));
    EXPECT_FALSE(e.Add(Fighter("", "Monsters"), error));
    Combatant alone = Fighter("Wolf", "");
    ASSERT_TRUE(e.Add(alone, error));
    EXPECT_EQ(e.Find("wolf")->side, "Wolf");  // a side of its own
    EXPECT_EQ(e.Sides(), (std::vector<std::string>{"Monsters", "Wolf"}));
    EXPECT_TRUE(e.Remove("ogre"));
    // The second removal finds nothing and says so instead of passing silently.
    EXPECT_FALSE(e.Remove("ogre"));
    EXPECT_EQ(e.combatants.size(), 1u);
}

// Rounds run on across turns: a spell of 5 rounds cast at round 3 ends at
// round 8; one of 4 cast at round 8 ends at round 2 of the second turn.
TEST(Effects, EndOnTheirRoundAcrossATurn) {
    CEncounter e;
    std::string error;
    ASSERT_TRUE(e.Add(Fighter("Aldo", "Party"), error));
    // No script is needed, since this test compares no scores.
    ScriptedRandom random;
    struct Added {
        int round;
        Effect effect;
    };
    // The 0 in each effect is not its starting round: the length counts from the round in which
    // AddEffect() is called. An effect without a length has no end.
    const std::vector<Added> adds{
        {3, {"Shield", "Aldo", 0, 5}},
        {8, {"Haste", "", 0, 4}},
        {8, {"Light", "", 0, std::nullopt}},
        {0, {"Bless", "", 0, 1}},  // before the fight: from round 1
    };
    std::vector<std::string> ends;  // "round:text"
    for (int round = 0; round <= 25; ++round) {
        if (round > 0) {
            // The round advances before that round's effects are added, so at round 8 Shield ends
            // first and Haste then starts its 4 rounds.
            const RoundReport report = e.NewRound(random);
            ASSERT_EQ(report.round, round);
            for (const Effect& f : report.ended)
                ends.push_back(std::to_string(round) + ":" + f.text);
        }
        for (const Added& a : adds)
            if (a.round == round) {
                ASSERT_TRUE(e.AddEffect(a.effect, error)) << error;
            }
        if (round == 5) {
            // Bless ended at round 2, so Shield is now first: 3 + 5 - 5 leaves 3 rounds.
            EXPECT_EQ(e.effects[0].RoundsLeft(e.round), 3);
        }
        if (round == 11) {
            EXPECT_EQ(e.Turn(), 2);
            EXPECT_EQ(e.RoundOfTurn(), 1);
            EXPECT_EQ(e.effects[0].text, "Haste");
            // Haste ends at 8 + 4 = 12, one round from now.
            EXPECT_EQ(e.effects[0].RoundsLeft(e.round), 1);
        }
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"2:Bless", "8:Shield", "12:Haste"}));
    ASSERT_EQ(e.effects.size(), 1u);  // the light lasts
    // An endless effect gives no number at all, which differs from 0 rounds left.
    EXPECT_FALSE(e.effects[0].RoundsLeft(e.round));
    EXPECT_EQ(e.Turn(), 3);
    // Turns have ten rounds and both counts start at 1, so round 25 is round 5 of turn 3.
    EXPECT_EQ(e.RoundOfTurn(), 5);
    EXPECT_FALSE(e.AddEffect({"", "", 0, 3}, error));
    EXPECT_FALSE(e.AddEffect({"Zero", "", 0, 0}, error));
}

struct HitPointCase {
    const char* amount;
    bool heal;
    std::vector<int> draws;
    // The amount worked out, never below 0, before the maximum limits a healing.
    long long taken;
    int hpAfter;  // from 6 of 10
    bool rolled;
};

class HitPoints : public testing::TestWithParam<HitPointCase> {};

TEST_P(HitPoints, ByANumberOrAnExpression) {
    const HitPointCase& c = GetParam();
    CEncounter e;
    std::string error;
    Combatant ogre = Fighter("Ogre", "Monsters");
    // Below the maximum of 10, so that healing has room to act and can also reach its limit.
    ogre.hp = 6;
    ASSERT_TRUE(e.Add(ogre, error));
    ScriptedRandom random(c.draws);
    const std::optional<HitPointChange> change =
        e.ChangeHitPoints("ogre", c.amount, c.heal, random, error);
    ASSERT_TRUE(change) << error;
    EXPECT_EQ(change->amount, c.taken);
    EXPECT_EQ(change->hpBefore, 6);
    EXPECT_EQ(change->hpAfter, c.hpAfter);
    EXPECT_EQ(e.combatants[0].hp, c.hpAfter);
    EXPECT_EQ(random.overruns(), 0u);
    const std::vector<RollLogEntry> log = RollLogEntries(*change);
    // A plain number rolls nothing and leaves no log entry; the assertion also guards log[0]
    // below.
    ASSERT_EQ(log.size(), c.rolled ? 1u : 0u);
    if (c.rolled) {
        EXPECT_EQ(log[0].source, "encounter");
        EXPECT_EQ(log[0].name, "Ogre");
        // The log keeps the total of the roll, which can differ from the amount: 1d4-2 on a face
        // of 1 takes 0.
        EXPECT_EQ(log[0].total, change->rolled->total);
    }
}

// Harm may go below zero, as 6 - 9 = -3, while healing stops at the maximum: 6 + 13 becomes 10,
// yet the amount stays 13.
const HitPointCase kHitPoints[] = {
    {"4", false, {}, 4, 2, false},
    {" 4 ", false, {}, 4, 2, false},
    {"2d6+1", false, {2, 4}, 9, -3, true},  // 3 + 5 + 1: below zero
    {"1d4-2", false, {0}, 0, 6, true},      // 1 - 2 takes nothing
    {"1d8", true, {2}, 3, 9, true},
    {"2d6+1", true, {5, 5}, 13, 10, true},  // up to the maximum
    {"0", true, {}, 0, 6, false},
};

INSTANTIATE_TEST_SUITE_P(Table, HitPoints, testing::ValuesIn(kHitPoints));

TEST(HitPoints, RefusesAnUnknownCombatantAndAText) {
    CEncounter e;
    std::string error;
    ASSERT_TRUE(e.Add(Fighter("Ogre", "Monsters"), error));
    ScriptedRandom random;
    EXPECT_FALSE(e.ChangeHitPoints("Troll", "4", false, random, error));
    EXPECT_FALSE(error.empty());
    for (const char* bad : {"", "lots", "2d", "-4", "1d6/0"}) {
        // Cleared each time, so that a message left by the previous refusal can't pass for a new
        // one.
        error.clear();
        EXPECT_FALSE(e.ChangeHitPoints("Ogre", bad, false, random, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // None of the refused calls may have touched the hit points.
    EXPECT_EQ(e.combatants[0].hp, 10);
}

// By side, the log names the side that rolled and not a combatant; the second draw, 3, is the
// Goblins' face 4.
TEST(Initiative, TheRoundsRollsGoToTheLogNamedBySide) {
    CEncounter e = Party(3);
    ScriptedRandom random({1, 3});
    const std::vector<RollLogEntry> log = RollLogEntries(e.NewRound(random));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].source, "encounter");
    EXPECT_EQ(log[1].name, "Goblins");
    EXPECT_EQ(log[1].expression, "1d10");
    EXPECT_EQ(log[1].total, 4);
}

}  // namespace
