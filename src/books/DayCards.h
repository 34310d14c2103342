// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "books/BookCards.h"
#include "books/GroupSpell.h"
#include "books/SpellDay.h"
#include "host/Profile.h"

// The cards of a book's day: one a memorized copy (a spell memorized twice
// has two), the cast ones marked, then one a prepared spell; each caster of
// the day in turn, in the day's order. A copy whose spell is no longer in
// the book keeps its name, caster and level and reads "(could not be read)".
BookCards CollectDayCards(const std::vector<CGroupSpell>& book, const SpellDayData& day,
                          IProfile& profile);
