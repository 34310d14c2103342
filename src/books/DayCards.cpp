// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/DayCards.h"

#include <map>
#include <tuple>

#include "files/Utf8.h"
#include "text/Translate.h"

BookCards CollectDayCards(const std::vector<CGroupSpell>& book, const SpellDayData& day,
                          IProfile& profile) {
    // The book's cards, each read once however many copies it has; the day
    // names spells in UTF-8.
    BookCards bookCards = CollectCardSpells(book, profile);
    // Points into bookCards.spells, which must not change while the map is in use. Should two
    // cards share a key, emplace keeps the first.
    std::map<std::tuple<std::string, std::string, std::string>, const CardSpell*> byName;
    for (const CardSpell& c : bookCards.spells)
        byName.emplace(std::make_tuple(ToUtf8(c.caster), ToUtf8(c.level), ToUtf8(c.name)), &c);

    BookCards cards;
    const auto add = [&](const std::string& caster, const std::string& level,
                         const std::string& spell, bool cast) {
        // The day's strings are looked up as they are, which matches only because the keys were
        // converted to UTF-8.
        const auto it = byName.find({caster, level, spell});
        CardSpell card;
        if (it != byName.end()) {
            card = *it->second;
        } else {
            card.name = spell;
            card.caster = caster;
            card.level = level;
            card.readable = false;
            card.description = _("(could not be read)");
        }
        // Counts per copy: an unreadable spell memorized twice adds two, whether the book's card
        // was unreadable or the book has no such card.
        if (!card.readable) ++cards.unreadable;
        // Set last, since the copied card would bring its own value.
        card.cast = cast;
        cards.spells.push_back(std::move(card));
    };
    for (const DayCaster& c : day.casters) {
        for (const DayCopy& m : c.memorized) add(c.caster, m.level, m.spell, m.cast);
        for (const DayPrepared& p : c.prepared) add(c.caster, p.level, p.spell, false);
    }
    return cards;
}
