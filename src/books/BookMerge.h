// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "books/GroupSpell.h"

enum class AddOutcome { AddedToGroup, NewGroup, AlreadyPresent };

// Puts one spell into `groups` where the book's order wants it: into its
// group in name order, or as a new group after the caster's groups of lower
// level folder (behind the caster's last group, or at the end for a new
// caster). Nothing changes when the spell is there already.
AddOutcome PlaceSpell(std::vector<CGroupSpell>& groups, const std::string& caster,
                      const std::string& level, const std::string& spellName);

// Takes one spell out of `groups`, and its group when that empties. False
// when it is not there.
bool TakeSpell(std::vector<CGroupSpell>& groups, const std::string& caster,
               const std::string& level, const std::string& spellName);

// A book is a set of (caster, level, spell): the spells added to `base` to
// make `mine` are placed into `theirs`, and those taken from `base` are taken
// from it, so that both sides' changes are kept.
std::vector<CGroupSpell> MergeChanges(const std::vector<CGroupSpell>& base,
                                      const std::vector<CGroupSpell>& mine,
                                      std::vector<CGroupSpell> theirs);
