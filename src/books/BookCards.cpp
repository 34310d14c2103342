// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookCards.h"

#include <optional>

#include "books/BookExport.h"
#include "files/Directory.h"
#include "files/TextFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

namespace {

// The record of a book's spell; nothing when its file cannot be opened, or
// when the group's folders or the name would lead anywhere but one file of
// the library.
std::optional<SpellRecord> ReadCardSpell(const CGroupSpell& group, std::string_view name) {
    CTextReader reader;
    if (!OpenBookSpellFile(group, name, reader)) return std::nullopt;
    SpellRecord record = ParseSpellLines(reader);
    // A text the reader cut short gets the mark as one more line with its own "\r\n", so the card
    // shows that it is incomplete and DescriptionLines treats the mark like any other line.
    if (reader.Truncated()) record.description += std::string(kCutMark) + "\r\n";
    return record;
}

// The record keeps each line of the description followed by "\r\n".
std::string DescriptionLines(const std::string& description) {
    std::string out;
    out.reserve(description.size());
    // Drops the "\r" of each "\r\n" pair, then each "\n" left at the end: "a\r\nb\r\n\r\n" becomes
    // "a\nb". A "\r" with no "\n" after it stays.
    for (std::size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '\r' && i + 1 < description.size() && description[i + 1] == '\n')
            continue;
        out += description[i];
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

BookCards CollectCardSpells(const std::vector<CGroupSpell>& groups, IProfile& profile) {
    BookCards cards;
    for (const CGroupSpell& group : groups) {
        // Settled once per group, since it depends on the caster alone. The Wizard caster never
        // gets the sphere part, and its switch is not looked up.
        const bool useSpherePart =
            group.m_strCaster != kWizardCaster && !UsesWizardSchools(group.m_strCaster, profile);
        for (std::string_view name : group.m_aSpells) {
            CardSpell spell;
            spell.name = name;
            spell.caster = group.m_strCaster;
            spell.level = group.m_strLevel;
            // A file that cannot be read does not stop the run: each name gives one card,
            // duplicates included, so the cards stay in step with the book.
            if (const std::optional<SpellRecord> record = ReadCardSpell(group, name)) {
                spell.school = SchoolDisplayName(record->schoolLine, useSpherePart);
                spell.reversible = record->reversible;
                // The order is fixed by CardSpell::fields; whoever reads the array goes by
                // position.
                spell.fields = {record->range,       record->components,   record->duration,
                                record->castingTime, record->areaOfEffect, record->savingThrow};
                spell.description = DescriptionLines(record->description);
            } else {
                spell.readable = false;
                spell.description = _("(could not be read)");
                ++cards.unreadable;
            }
            cards.spells.push_back(std::move(spell));
        }
    }
    return cards;
}
