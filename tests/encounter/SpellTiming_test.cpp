// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/SpellTiming.h"

#include <gtest/gtest.h>

namespace {

// A line, and its rounds read with caster levels 1, 5 and 12.
struct DurationCase {
    const char* line;
    int level1;
    int level5;
    int level12;
};

// Lengths come out in rounds: a turn is 10, an hour 60 and a day 1440. Parts joined by "+" are
// added, and only a part marked per level is multiplied: "1 turn + 5 rounds/level" at level 5 is
// 10 + 5 * 5 = 35. Case, outer spaces and the space after the colon don't matter.
const DurationCase kDurations[] = {
    {"Duration: 1 round", 1, 1, 1},
    {"Duration: 3 rounds", 3, 3, 3},
    {"Duration: 1 rd.", 1, 1, 1},
    {"Duration: 2 rds.", 2, 2, 2},
    {"Duration: 1 rd./level", 1, 5, 12},
    {"Duration: 1 round/level", 1, 5, 12},
    {"Duration: 2 rounds/level", 2, 10, 24},
    {"Duration: 3 rounds/level", 3, 15, 36},
    {"Duration: 1 round per level", 1, 5, 12},
    {"Duration: 3 rounds + 1 round/level", 4, 8, 15},
    {"Duration: 1 turn", 10, 10, 10},
    {"Duration: 6 turns", 60, 60, 60},
    {"Duration: 1 turn/level", 10, 50, 120},
    {"Duration: 2 turns/level", 20, 100, 240},
    {"Duration: 1 tn./level", 10, 50, 120},
    {"Duration: 1 turn + 1 turn/level", 20, 60, 130},
    {"Duration: 4 turns + 1 turn/level", 50, 90, 160},
    {"Duration: 1 rd. + 1 rd./level", 2, 6, 13},
    {"Duration: 1 hour", 60, 60, 60},
    {"Duration: 8 hours", 480, 480, 480},
    {"Duration: 1 hr./level", 60, 300, 720},
    {"Duration: 2 hrs./level", 120, 600, 1440},
    {"Duration: 1 hour/level", 60, 300, 720},
    {"Duration: 1 day", 1440, 1440, 1440},
    {"Duration: 1 day/level", 1440, 7200, 17280},
    {"Duration: 1 turn + 5 rounds/level", 15, 35, 70},
    {"DURATION: 1 RD./LEVEL", 1, 5, 12},
    {"duration:2 rounds", 2, 2, 2},
    {"  Duration:  10 rounds  ", 10, 10, 10},
    {"1 rd./level", 1, 5, 12},  // the value without its label
};

class Durations : public testing::TestWithParam<DurationCase> {};

TEST_P(Durations, ReadWithTheCastersLevel) {
    const DurationCase& c = GetParam();
    // Index i pairs a level with its expected rounds, so both arrays must keep the same order.
    const int expected[] = {c.level1, c.level5, c.level12};
    const int levels[] = {1, 5, 12};
    for (int i = 0; i < 3; ++i) {
        // The level goes in with the text, so the same line is read anew for each one; a fixed
        // length must give the same rounds three times.
        const SpellDuration d = ReadSpellDuration(c.line, levels[i]);
        EXPECT_EQ(d.kind, DurationKind::Rounds) << c.line << " at level " << levels[i];
        EXPECT_EQ(d.rounds, expected[i]) << c.line << " at level " << levels[i];
    }
}

// Each line becomes a test of its own, numbered from 0, so one misread line doesn't hide the
// others.
INSTANTIATE_TEST_SUITE_P(Table, Durations, testing::ValuesIn(kDurations));

TEST(Durations, TheWordsAndTheLinesItRefuses) {
    // A line is read whole or not at all: "1d4 rounds + 1 round/level" is refused although its
    // second part is readable, and so is "1 round/level (max. 10)" for what follows the length.
    // The 999999 days would be 1,439,998,560 rounds, which a 32-bit int still holds, so the
    // refusal comes from a limit on the length and not from overflow.
    const std::pair<const char*, DurationKind> cases[] = {
        {"Duration: Instantaneous", DurationKind::Instantaneous},
        {"Duration: instantaneous", DurationKind::Instantaneous},
        {"Duration: Permanent", DurationKind::Permanent},
        {"Duration: Special", DurationKind::Special},
        {"Duration: special", DurationKind::Special},
        // Dice, conditions, concentration and half-read lines ask the length.
        {"Duration: 1d4 rounds", DurationKind::Unreadable},
        {"Duration: 1d4 rounds + 1 round/level", DurationKind::Unreadable},
        {"Duration: until dawn", DurationKind::Unreadable},
        {"Duration: as long as the priest sings, up to 1 turn", DurationKind::Unreadable},
        {"Duration: 1 night", DurationKind::Unreadable},
        {"Duration: concentration", DurationKind::Unreadable},
        {"Duration: 1 round/level (max. 10)", DurationKind::Unreadable},
        {"Duration: 0 rounds", DurationKind::Unreadable},
        {"Duration: rounds", DurationKind::Unreadable},
        {"Duration: 1 round/week", DurationKind::Unreadable},
        {"Duration: 1 round +", DurationKind::Unreadable},
        {"Duration: -3 rounds", DurationKind::Unreadable},
        {"Duration: 999999 days", DurationKind::Unreadable},  // beyond a year of rounds
        {"Duration:", DurationKind::Unreadable},
        {"", DurationKind::Unreadable},
        {"Range: 10 yards", DurationKind::Unreadable},
    };
    for (const auto& [line, kind] : cases) {
        EXPECT_EQ(ReadSpellDuration(line, 5).kind, kind) << line;
        // Rounds stay 0 for every kind listed here, so a caller must look at the kind before using
        // the number.
        EXPECT_EQ(ReadSpellDuration(line, 5).rounds, 0) << line;
    }
    // A caster's level out of range reads nothing.
    EXPECT_EQ(ReadSpellDuration("Duration: 1 round", 0).kind, DurationKind::Unreadable);
    // The largest level is itself within the range; one more is refused, as level 0 is, even
    // though this line doesn't depend on the level.
    EXPECT_EQ(ReadSpellDuration("Duration: 1 round", kMaxDurationCasterLevel + 1).kind,
              DurationKind::Unreadable);
}

// The result is in segments: a bare number counts them directly, a round is 10 and a turn 100. An
// hour is refused here, although a duration may be given in hours.
TEST(CastingTime, SegmentsRoundsAndTurns) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Casting Time: 1", 1},
        {"Casting Time: 5", 5},
        {"casting time:3", 3},
        {"Casting Time: 1 round", 10},
        {"Casting Time: 2 rounds", 20},
        {"Casting Time: 1 turn", 100},
        {"7", 7},
        {"Casting Time: special", std::nullopt},
        {"Casting Time: 1 hour", std::nullopt},
        {"Casting Time: 1d4", std::nullopt},
        {"Casting Time: 1 round per level", std::nullopt},
        {"Casting Time:", std::nullopt},
    };
    // The optionals are compared as they are, so a refused line must give no value; a 0 would
    // fail.
    for (const auto& [line, segments] : cases) EXPECT_EQ(ReadCastingTime(line), segments) << line;
}

}  // namespace
