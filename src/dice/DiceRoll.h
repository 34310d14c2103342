// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/RandomSource.h"

// The rolling core of the Dice Roller: one die, the die chosen by the radio
// buttons, the result line and reading a value back out of it, and the
// helpers behind the dice-count box.

struct DieKind {
    int radioId;
    const char* label;
    int sides;
};

// The die radio buttons in resource order.
inline constexpr std::array<DieKind, 8> kDieKinds{{
    {1009, " 1d100", 100},
    {1010, " 1d30", 30},
    {1011, " 1d20", 20},
    {1012, " 1d12", 12},
    {1013, " 1d10", 10},
    {1014, " 1d8", 8},
    {1015, " 1d6", 6},
    {1016, " 1d4", 4},
}};

// 1..sides: the next value of the generator modulo sides, plus 1. Exactly one
// draw. A die with fewer than one side shows 0 (the draw is still made).
int RollDie(int sides, IRandomSource& random);

// The sides of the checked radio, given by its index in kDieKinds (0 for 1009
// ... 7 for 1016). No radio checked, or an index outside the table: 100.
int ReadSidesFromRadios(std::optional<int> checkedIndex);
// The same over the check states of the eight radios in resource order,
// scanning from the d4 back to the d100 as the dialog does.
int ReadSidesFromRadios(const std::array<bool, kDieKinds.size()>& checked);

// True for a d20 showing 18 or more: a possible critical hit.
bool IsCriticalMark(int value, int sides);

// n, two TABs and four spaces, the value; a possible critical ends in a TAB,
// four spaces and "C".
std::string FormatRollLine(int n, int value, int sides);

// The die value of a result line: the run of decimal digits that starts six
// characters after the first TAB. 0 when the line has no TAB, is too short or
// has no digits there; a run too long for an int gives INT_MAX.
int ParseRollFromLine(std::string_view line);

// The C library's atoi: leading white space, an optional sign, then decimal
// digits up to the first other character; no digits give 0. A value beyond
// the range of int is clamped to INT_MIN or INT_MAX.
int AtoiLike(std::string_view text);

// The dice count that the count box's text stands for: atoi, never negative.
int DiceCountFromText(std::string_view text);

enum class ScrollCode { LineUp, LineDown, Other };

// One step of the count's scroll bar on the box text: up adds one, down takes
// one away, and a result of 0 or less becomes 1. The count grows without a
// limit of its own but stops at INT_MAX. Empty for any other scroll code: the
// box is then left alone.
std::optional<int> StepDiceCount(std::string_view text, ScrollCode code);
