// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/Prompter.h"

// The spells of a book's day that the encounter casts: the copies memorized
// and still ready, and one of them marked cast when the spell is cast in the
// fight. The day's own rules (books/BookDay) do the work; nothing here
// changes a day but through them.

// A spell memorized in a day with copies still ready: its library caster
// folder, level folder and name as the book keeps them.
struct ReadyCopy {
    std::string caster;
    std::string level;
    std::string spell;
    int casterLevel = 1;  // the day's level of the caster
    int ready = 1;        // copies not cast yet
    bool operator==(const ReadyCopy&) const = default;
};

// The books that have a day, in the book list's order.
std::vector<std::string> BooksWithDay();

// The ready copies of the day of `book`, one entry a spell, in the day's
// order; empty, with `error`, when the book cannot be read. The prompter
// hears of the day's problems (a damaged day, the slot table's bad lines).
std::optional<std::vector<ReadyCopy>> ReadyCopies(const std::string& book, IPrompter& prompter,
                                                  std::string& error);

// Marks one ready copy of the spell cast in the day of `book`, under the
// book's lock, as the day's own tools do. False, with `error`, when the day
// cannot be changed or has no ready copy of it left.
bool CastFromDay(const std::string& book, const ReadyCopy& copy, IPrompter& prompter,
                 std::string& error);
