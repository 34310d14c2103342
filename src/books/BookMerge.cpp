// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookMerge.h"

#include <set>
#include <string_view>
#include <tuple>

// Adds and removes single spells in a book's ordered groups, and merges two changed copies of a
// book by replaying one side's changes on the other. MergeChanges compares the copies as sets,
// then leaves each edit to TakeSpell or PlaceSpell, so a merge follows the same ordering rules as
// a single edit. The search in PlaceSpell relies on a caster's level folders, and the names within
// a group, already being in ascending order.
AddOutcome PlaceSpell(std::vector<CGroupSpell>& groups, const std::string& caster,
                      const std::string& level, const std::string& spellName) {
    std::size_t place = groups.size();
    bool placed = false;
    for (std::size_t j = 0; j < groups.size(); ++j) {
        CGroupSpell& group = groups[j];
        if (group.m_strCaster == caster && group.m_strLevel == level) {
            CStringArray& names = group.m_aSpells;
            std::size_t k = 0;
            for (; k < names.size(); ++k) {
                // The order is by bytes, so "Zap" stands before "acid".
                const int order = names[k].compare(spellName);
                if (order == 0) return AddOutcome::AlreadyPresent;
                if (order > 0) break;
            }
            names.insert(k, spellName);
            return AddOutcome::AddedToGroup;
        }
        // Levels compare as text: "2" goes between "1" and "3", but "10" comes before "2".
        // Stopping here is right only because a group of this very level could not stand further
        // on.
        if (group.m_strCaster == caster && level.compare(group.m_strLevel) < 0) {
            place = j;
            placed = true;
            break;
        }
    }
    if (!placed) {
        // Right behind the caster's last group, or at the end.
        for (std::size_t j = groups.size(); j-- > 0;) {
            if (groups[j].m_strCaster == caster) {
                place = j + 1;
                break;
            }
        }
    }
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(place),
                  CGroupSpell{caster, level, {spellName}});
    return AddOutcome::NewGroup;
}

bool TakeSpell(std::vector<CGroupSpell>& groups, const std::string& caster,
               const std::string& level, const std::string& spellName) {
    for (auto g = groups.begin(); g != groups.end(); ++g) {
        if (g->m_strCaster != caster || g->m_strLevel != level) continue;
        for (std::size_t n = 0; n < g->m_aSpells.size(); ++n) {
            if (g->m_aSpells[n] != spellName) continue;
            g->m_aSpells.erase(n);
            // Erasing the group invalidates the iterator, so the function must return without
            // another step of the loop.
            if (g->m_aSpells.empty()) groups.erase(g);
            return true;
        }
    }
    return false;
}

namespace {

using Entry = std::tuple<std::string_view, std::string_view, std::string_view>;

// The entries are views into the strings of `groups`, which must outlive the set and stay
// unchanged while it is in use.
std::set<Entry> Entries(const std::vector<CGroupSpell>& groups) {
    std::set<Entry> entries;
    for (const CGroupSpell& g : groups)
        for (std::string_view s : g.m_aSpells) entries.emplace(g.m_strCaster, g.m_strLevel, s);
    return entries;
}

}  // namespace

// With base {a, b}, mine {a, c} and theirs {a, b, d} in one group, b is taken out and c put in,
// giving {a, c, d}. A spell that both sides added or both removed needs no special case, since
// PlaceSpell and TakeSpell then change nothing.
std::vector<CGroupSpell> MergeChanges(const std::vector<CGroupSpell>& base,
                                      const std::vector<CGroupSpell>& mine,
                                      std::vector<CGroupSpell> theirs) {
    const std::set<Entry> before = Entries(base);
    const std::set<Entry> after = Entries(mine);
    for (const Entry& e : before)
        if (!after.count(e))
            TakeSpell(theirs, std::string(std::get<0>(e)), std::string(std::get<1>(e)),
                      std::string(std::get<2>(e)));
    // In the order of this side's book, so that new groups come in as they
    // stand here.
    for (const CGroupSpell& g : mine)
        for (std::string_view s : g.m_aSpells)
            if (!before.count(Entry{g.m_strCaster, g.m_strLevel, s}))
                PlaceSpell(theirs, g.m_strCaster, g.m_strLevel, std::string(s));
    return theirs;
}
