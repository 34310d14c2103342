// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

// Reading a spell's Duration and Casting Time lines for the encounter.

// A round is ten segments; a turn ten rounds, an hour six turns.
inline constexpr int kSegmentsPerRound = 10;
inline constexpr int kRoundsPerTurn = 10;
inline constexpr int kRoundsPerHour = 60;
inline constexpr int kRoundsPerDay = 24 * kRoundsPerHour;
// Caster levels a duration is read with.
inline constexpr int kMinCasterLevel = 1;
inline constexpr int kMaxDurationCasterLevel = 100;
// The longest length an effect may have: a year of rounds.
inline constexpr long long kMaxEffectRounds = 366LL * kRoundsPerDay;

enum class DurationKind {
    Rounds,         // a length in rounds
    Instantaneous,  // over when cast: nothing to count down
    Permanent,      // never ends by itself
    Special,        // the spell's text tells: the length is asked for
    Unreadable,     // not a line this reads: the length is asked for
};

struct SpellDuration {
    DurationKind kind = DurationKind::Unreadable;
    int rounds = 0;  // with Rounds
};

// The duration of a Duration line ("Duration: 1 rd./level") for a caster of
// `casterLevel`. The label is optional and letter case free. Read are sums
// of terms joined by "+", each a whole number and a unit (round, rd., turn,
// hour, hr., day, each in the singular or the plural, with or without its
// dot), optionally "/level" or "per level" ("3 rounds + 1 round/level"),
// and the words "Instantaneous", "Permanent" and "Special". Dice, ranges,
// conditions ("until dawn") and anything else are Unreadable.
SpellDuration ReadSpellDuration(std::string_view line, int casterLevel);

// The casting time of a Casting Time line in segments: a bare number is
// segments, "N round(s)" rounds and "N turn(s)" turns. Empty for anything
// else (the modifier is then typed).
std::optional<int> ReadCastingTime(std::string_view line);
