// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A dice text of the command line: [N]dS[+M|-M], as 3d6, d20 or 2d4+1.
struct DiceExpression {
    int count = 1;
    int sides = 20;
    int modifier = 0;
};

// The most dice one roll may have: the Dice Roller's result list holds no
// more lines than this.
inline constexpr int kMaxDiceInRoll = 32767;
// The most sides a die may have: the generator gives 32768 values.
inline constexpr int kMaxSides = 32768;
// The largest modifier, either way.
inline constexpr int kMaxModifier = 32767;

// The dice text read; empty, with `error` saying what is wrong, when it is
// not one. "d" and "D" are both accepted.
std::optional<DiceExpression> ParseDiceExpression(std::string_view text, std::string& error);

// The text back, in the form "3d6+1".
std::string FormatDiceExpression(const DiceExpression& dice);
