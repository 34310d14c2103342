// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/EncounterDay.h"

#include "books/BookDay.h"
#include "books/SpellBook.h"
#include "files/RegularFile.h"
#include "text/Translate.h"

// Lists the spells still ready in a book's day and marks one of them cast. ReadyCopies copies what
// it needs out of the opened day into plain entries; CastFromDay later passes an entry's caster,
// level and spell to CastSpell inside ChangeBookDay, so the two calls share names and no reference
// into the day.
std::vector<std::string> BooksWithDay() {
    std::vector<std::string> books;
    for (std::string& book : CSpellBook::ListBooks())
        if (IsRegularFile(CBookDay::DayPath(book))) books.push_back(std::move(book));
    return books;
}

std::optional<std::vector<ReadyCopy>> ReadyCopies(const std::string& book, IPrompter& prompter,
                                                  std::string& error) {
    CBookDay day(prompter);
    if (day.Open(book) == DayOpen::NoBook) {
        error = Fill(_("the spell book %1 cannot be read"), {"\"" + book + "\""});
        return std::nullopt;
    }
    std::vector<ReadyCopy> copies;
    for (const DayCaster& c : day.Day().m_data.casters) {
        // The search below starts at this caster's first entry, so one spell memorized by two
        // casters stays two entries. Three copies of a spell with one cast give one entry with
        // ready 2.
        const std::size_t first = copies.size();
        for (const DayCopy& m : c.memorized) {
            if (m.cast) continue;
            bool counted = false;
            for (std::size_t i = first; i < copies.size() && !counted; ++i) {
                if (copies[i].level == m.level && copies[i].spell == m.spell) {
                    ++copies[i].ready;
                    counted = true;
                }
            }
            if (!counted) copies.push_back({c.caster, m.level, m.spell, c.level, 1});
        }
    }
    return copies;
}

bool CastFromDay(const std::string& book, const ReadyCopy& copy, IPrompter& prompter,
                 std::string& error) {
    return ChangeBookDay(
        book, prompter,
        [&](CSpellDay& day) { return day.CastSpell(copy.caster, copy.level, copy.spell); }, error);
}
