// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "books/GroupSpell.h"
#include "books/SpellSlotTable.h"

// A spell of the book as the day names it: its library caster folder, level
// folder and name, as the book keeps them.

// One memorized copy: gone (cast) until the next rest. `id` tells the copy
// apart from its twins when two programs' days are merged.
struct DayCopy {
    std::string id;
    std::string level;
    std::string spell;
    bool cast = false;
};

// A prepared caster's spell, cast from the pool of slots.
struct DayPrepared {
    std::string level;
    std::string spell;
};

// A slot of the pool spent on a prepared spell.
struct DaySpent {
    std::string id;
    int slot = 0;  // the slot's spell level
    std::string level;
    std::string spell;
};

// One caster of the book: what it is today and what it has ready.
struct DayCaster {
    std::string caster;
    int level = 1;       // caster level, 1..20
    int ability = 0;     // the ability score of the slot table's bonus; 0 none given
    std::string school;  // a specialist's school; empty for none
    // Slots typed by hand (index 0 spell level 1), for a caster the slot
    // table has no section for; empty when the table's are used.
    std::vector<int> handSlots;
    std::vector<DayCopy> memorized;
    std::vector<DayPrepared> prepared;
    std::vector<DaySpent> spent;
};

// A saved loadout: what was memorized (or prepared), copy by copy.
struct DaySetSpell {
    std::string caster;
    std::string level;
    std::string spell;
    bool operator==(const DaySetSpell&) const = default;
};
struct DaySet {
    std::string name;
    std::vector<DaySetSpell> spells;
};

struct SpellDayData {
    std::vector<DayCaster> casters;
    std::vector<DaySet> sets;
};

// The slots of one spell level of a caster today.
struct LevelSlots {
    int spellLevel = 0;
    int total = 0;   // general slots
    int school = 0;  // a specialist's extra slots
    int used = 0;    // memorized copies (cast or not), or pool slots spent
};

// The caster's day: the book's spells, the slot table and the day's state,
// and the rules that change it. Each change returns the reason it was
// refused, or an empty text when it was made.
class CSpellDay {
  public:
    // `schoolOf` gives the school of a book's spell as the Spell View shows
    // it, for a specialist's extra slot; without one no spell is of a school.
    using SchoolOf = std::function<std::string(const std::string& caster, const std::string& level,
                                               const std::string& spell)>;

    CSpellDay(const std::vector<CGroupSpell>& book, const CSpellSlotTable& table,
              SchoolOf schoolOf = {});

    SpellDayData m_data;

    // The book's casters in the book's order, then any the day holds besides.
    std::vector<std::string> Casters() const;
    // The caster's entry, made when it is new.
    DayCaster& Caster(const std::string& caster);
    const DayCaster* FindCaster(std::string_view caster) const;
    // The book's spells of `caster` at a spell level (their level folders and
    // names), in the book's order.
    std::vector<DaySetSpell> BookSpells(const std::string& caster, int spellLevel) const;

    DayMode Mode(const std::string& caster) const;
    bool HasTable(const std::string& caster) const;
    // Every spell level with slots or spells used, 1 upwards.
    std::vector<LevelSlots> Slots(const std::string& caster) const;

    // Caster level 1..20, ability score 0..30 (0 none), school, and slots
    // typed by hand (empty: the table's).
    std::string SetCaster(const std::string& caster, int level, int ability,
                          const std::string& school, const std::vector<int>& handSlots);

    // Memorized casters.
    std::string Memorize(const std::string& caster, const std::string& level,
                         const std::string& spell, int copies = 1);
    // By copy (the id), or the last copy of a spell.
    std::string Forget(const std::string& caster, const std::string& id);
    std::string ForgetSpell(const std::string& caster, const std::string& level,
                            const std::string& spell);
    std::string Cast(const std::string& caster, const std::string& id);
    // The first ready copy of the spell.
    std::string CastSpell(const std::string& caster, const std::string& level,
                          const std::string& spell);

    // Prepared casters: the spell cast with a slot of `slotLevel`, its own
    // spell level or higher (0: its own).
    std::string Prepare(const std::string& caster, const std::string& level,
                        const std::string& spell);
    std::string Unprepare(const std::string& caster, const std::string& level,
                          const std::string& spell);
    std::string CastPrepared(const std::string& caster, const std::string& level,
                             const std::string& spell, int slotLevel = 0);

    // Every memorized spell ready again and every pool slot back, for all
    // casters.
    void Rest();
    // Forgets everything the caster has ready (every caster when empty).
    void Clear(const std::string& caster = {});

    // Sets: saved under a name (replacing one of that name), loaded in place
    // of what is ready (all of it ready), deleted.
    std::string SaveSet(const std::string& name);
    std::string LoadSet(const std::string& name);
    std::string DeleteSet(const std::string& name);
    std::vector<std::string> SetNames() const;

    // The book's own spelling of a spell typed or stored otherwise (its
    // UTF-8 text, ASCII case ignored); false when the book has no such spell.
    bool InBook(const std::string& caster, std::string& level, std::string& spell) const;

  private:
    std::string SchoolOfSpell(const std::string& caster, const std::string& level,
                              const std::string& spell) const;
    bool IsOwnSchool(const DayCaster& c, const std::string& level, const std::string& spell) const;
    // Whether one more copy of the spell fits its level's slots.
    std::string CheckRoom(const DayCaster& c, const std::string& level,
                          const std::string& spell) const;
    SlotRule RuleOf(const DayCaster& c) const;

    const std::vector<CGroupSpell>& m_book;
    const CSpellSlotTable& m_table;
    SchoolOf m_schoolOf;
};

// A new copy's id: random, so that two programs never make the same one.
std::string NewDayId();

// The day as its file holds it (JSON), and back. False, with `why`, when the
// text is no day.
std::string DayToJson(const SpellDayData& day);
bool DayFromJson(std::string_view text, SpellDayData& day, std::string& why);

// The changes that made `mine` of `base` (copies added, forgotten, cast or
// made ready again, casters' settings, sets saved or deleted) made to
// `theirs`, so that both sides' changes are kept.
SpellDayData MergeDays(const SpellDayData& base, const SpellDayData& mine, SpellDayData theirs);
