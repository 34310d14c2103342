// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/SpellDay.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "files/Directory.h"
#include "files/Utf8.h"
#include "text/Translate.h"

using json = nlohmann::json;

namespace {

// The most copies one call memorizes: more is no day at a table.
constexpr int kMaxCopies = 99;
// The upper bound that SetCaster and ReadDay share, so an ability score accepted when it is set
// can also be read back. A score of 0 stands for none given.
constexpr int kMaxAbility = 30;
// DayToJson writes this number and ReadDay refuses a greater one, so raising it makes programs
// built with the lower number turn the day down instead of misreading it.
constexpr int kDayFormat = 1;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The school's name before its "/" ("Enchantment/Charm" is "Enchantment").
std::string_view SchoolHead(std::string_view s) { return s.substr(0, s.find('/')); }

// Compares bytewise, so a caller holding text typed by the user passes it through InBook first to
// get the book's own spelling.
bool SameSpell(const std::string& level, const std::string& spell, const std::string& l,
               const std::string& s) {
    return level == l && spell == s;
}

}  // namespace

// Turns 64 random bits into 16 hex digits, lowest four bits first: a value ending in 0x1f gives an
// id starting "f1". The merge tells copies and spent slots apart by these ids, so two programs
// that each memorize the same spell produce two distinct copies. The engine is one static object
// without a lock, so calls must not run at the same time.
std::string NewDayId() {
    static std::mt19937_64 engine{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t v = engine();
    std::string id(16, '0');
    for (char& c : id) {
        c = kHex[v & 15];
        v >>= 4;
    }
    return id;
}

CSpellDay::CSpellDay(const std::vector<CGroupSpell>& book, const CSpellSlotTable& table,
                     SchoolOf schoolOf)
    : m_book(book), m_table(table), m_schoolOf(std::move(schoolOf)) {}

// The book's casters come first, in book order, followed by those that only the day knows, such as
// a caster whose groups have left the book. The linear search keeps that order while dropping
// repeats.
std::vector<std::string> CSpellDay::Casters() const {
    std::vector<std::string> casters;
    const auto add = [&](const std::string& c) {
        if (std::find(casters.begin(), casters.end(), c) == casters.end()) casters.push_back(c);
    };
    for (const CGroupSpell& g : m_book) add(ToUtf8(g.m_strCaster));
    for (const DayCaster& c : m_data.casters) add(c.caster);
    return casters;
}

// Gives null for a caster without an entry. The pointer leads into the caster vector, so it must
// not be kept across a call to Caster, which may grow that vector.
const DayCaster* CSpellDay::FindCaster(std::string_view caster) const {
    for (const DayCaster& c : m_data.casters)
        if (c.caster == caster) return &c;
    return nullptr;
}

// Finds the caster's entry or appends one with default values, so even a lookup that then fails,
// as in Forget, can leave a new entry behind. The reference holds until another caster is
// appended.
DayCaster& CSpellDay::Caster(const std::string& caster) {
    for (DayCaster& c : m_data.casters)
        if (c.caster == caster) return c;
    m_data.casters.push_back(DayCaster{});
    m_data.casters.back().caster = caster;
    return m_data.casters.back();
}

// The level is taken from the folder name through SpellLevelOf, so spells from different folders
// of the same level are listed together, in book order and as UTF-8.
std::vector<DaySetSpell> CSpellDay::BookSpells(const std::string& caster, int spellLevel) const {
    std::vector<DaySetSpell> spells;
    for (const CGroupSpell& g : m_book) {
        if (ToUtf8(g.m_strCaster) != caster || SpellLevelOf(g.m_strLevel) != spellLevel) continue;
        for (std::string_view s : g.m_aSpells)
            spells.push_back({caster, ToUtf8(g.m_strLevel), ToUtf8(s)});
    }
    return spells;
}

// On success `level` and `spell` are overwritten with the book's spelling; on failure they stay as
// given, which the forgetting and casting methods rely on. The whole book is searched exactly
// before case is ignored, so an exact name in a later group wins over a near match in an earlier
// one. The caster must match exactly in both passes.
bool CSpellDay::InBook(const std::string& caster, std::string& level, std::string& spell) const {
    // Exactly first, then with ASCII case ignored.
    for (const bool exact : {true, false}) {
        const auto same = [exact](const std::string& a, const std::string& b) {
            return exact ? a == b : EqualNoCase(a, b);
        };
        for (const CGroupSpell& g : m_book) {
            const std::string l = ToUtf8(g.m_strLevel);
            if (ToUtf8(g.m_strCaster) != caster || !same(l, level)) continue;
            for (std::string_view s : g.m_aSpells) {
                const std::string name = ToUtf8(s);
                if (!same(name, spell)) continue;
                level = l;
                spell = name;
                return true;
            }
        }
    }
    return false;
}

// Slots entered by hand replace the table's general slots and remove the school slots. The list is
// padded to kMaxSpellLevel because callers index it by spell level minus one: {4, 2} becomes 4, 2,
// 0 and so on. The mode still comes from the table.
SlotRule CSpellDay::RuleOf(const DayCaster& c) const {
    SlotRule rule = m_table.Rule(c.caster, c.level, c.ability, c.school);
    if (!c.handSlots.empty()) {
        rule.general = c.handSlots;
        rule.general.resize(kMaxSpellLevel, 0);
        rule.schoolSlots.assign(kMaxSpellLevel, 0);
    }
    return rule;
}

// A caster the table has no section for counts as one who memorizes.
DayMode CSpellDay::Mode(const std::string& caster) const {
    const SlotSection* section = m_table.Find(caster);
    return section ? section->mode : DayMode::Memorized;
}

bool CSpellDay::HasTable(const std::string& caster) const { return m_table.Find(caster); }

// Works for a caster without an entry by using a default one on the stack, so that merely showing
// the slots adds nothing to the day.
std::vector<LevelSlots> CSpellDay::Slots(const std::string& caster) const {
    DayCaster fresh;
    fresh.caster = caster;
    const DayCaster* found = FindCaster(caster);
    const DayCaster& c = found ? *found : fresh;
    const SlotRule rule = RuleOf(c);
    std::vector<LevelSlots> levels;
    for (int l = 1; l <= kMaxSpellLevel; ++l) {
        LevelSlots slots{l, rule.general[static_cast<std::size_t>(l - 1)],
                         rule.schoolSlots[static_cast<std::size_t>(l - 1)], 0};
        // Casters who prepare use up slots by casting, counted by the level of the slot spent, not
        // of the spell. For the others each memorized copy takes a slot of its own spell's level,
        // whether it is cast or not.
        if (rule.mode == DayMode::Prepared)
            slots.used = static_cast<int>(std::count_if(
                c.spent.begin(), c.spent.end(), [l](const DaySpent& s) { return s.slot == l; }));
        else
            slots.used = static_cast<int>(
                std::count_if(c.memorized.begin(), c.memorized.end(),
                              [l](const DayCopy& m) { return SpellLevelOf(m.level) == l; }));
        // A level that has lost its slots, say after the caster level was lowered, is still listed
        // while something occupies it.
        if (slots.total + slots.school > 0 || slots.used > 0) levels.push_back(slots);
    }
    return levels;
}

// Like the other methods that change the day, it returns an empty string on success and otherwise
// a translated message for the user. An empty `slots` goes back to the table's counts. Copies
// already memorized stay even when they no longer fit the new slots.
std::string CSpellDay::SetCaster(const std::string& caster, int level, int ability,
                                 const std::string& school, const std::vector<int>& slots) {
    if (level < 1 || level > kMaxCasterLevel)
        return Fill(_("the caster level is from 1 to %1, not %2"),
                    {std::to_string(kMaxCasterLevel), std::to_string(level)});
    if (ability < 0 || ability > kMaxAbility)
        return Fill(_("the ability score is from 0 (none) to %1, not %2"),
                    {std::to_string(kMaxAbility), std::to_string(ability)});
    if (slots.size() > static_cast<std::size_t>(kMaxSpellLevel))
        return Fill(_("more than %1 spell levels are given"), {std::to_string(kMaxSpellLevel)});
    for (int n : slots)
        if (n < 0 || n > 99)
            return Fill(_("a spell level has from 0 to 99 slots, not %1"), {std::to_string(n)});
    // Fetched only after all the checks, since Caster may append an entry and a refused call must
    // leave the day as it was.
    DayCaster& c = Caster(caster);
    c.level = level;
    c.ability = ability;
    c.school = school;
    c.handSlots = slots;
    return {};
}

// The lookup function may be unset; the school is then unknown, which IsOwnSchool takes as not the
// caster's own.
std::string CSpellDay::SchoolOfSpell(const std::string& caster, const std::string& level,
                                     const std::string& spell) const {
    return m_schoolOf ? m_schoolOf(caster, level, spell) : std::string();
}

// Only the part before the "/" has to agree, with case ignored: a caster of "enchantment" owns a
// spell of "Enchantment/Charm". A caster without a school owns nothing, and neither does a spell
// of unknown school count as owned.
bool CSpellDay::IsOwnSchool(const DayCaster& c, const std::string& level,
                            const std::string& spell) const {
    if (c.school.empty()) return false;
    const std::string school = SchoolOfSpell(c.caster, level, spell);
    return !school.empty() &&
           (EqualNoCase(school, c.school) || EqualNoCase(SchoolHead(school), SchoolHead(c.school)));
}

// Tells whether one more copy fits beside those already memorized, returning an empty string when
// it does. It changes nothing, so Memorize has to add the copy before asking about the next one.
std::string CSpellDay::CheckRoom(const DayCaster& c, const std::string& level,
                                 const std::string& spell) const {
    const int sl = SpellLevelOf(level);
    // Level 0 must be turned away here, because the slot lists below are indexed with the level
    // minus one.
    if (sl == 0) return Fill(_("the level folder %1 names no spell level"), {Quoted(level)});
    const SlotRule rule = RuleOf(c);
    const int total = rule.general[static_cast<std::size_t>(sl - 1)];
    const int school = rule.schoolSlots[static_cast<std::size_t>(sl - 1)];
    if (total + school == 0)
        return Fill(_("%1 has no slots of spell level %2 at caster level %3"),
                    {c.caster, std::to_string(sl), std::to_string(c.level)});
    // Copies of the caster's own school may sit in general or school slots, but the others fit
    // general slots only, so those are counted separately. Cast copies count too, as they keep
    // their slot.
    int used = 0, others = 0;
    for (const DayCopy& m : c.memorized) {
        if (SpellLevelOf(m.level) != sl) continue;
        ++used;
        if (!IsOwnSchool(c, m.level, m.spell)) ++others;
    }
    // Compared with >= because the copies can outnumber the slots after SetCaster lowers them or a
    // merge brings in more.
    if (used >= total + school)
        return Fill(_("all %1 slots of spell level %2 are full"),
                    {std::to_string(total + school), std::to_string(sl)});
    // With 2 general slots and 1 school slot, two copies of other schools leave a slot that only
    // the caster's own school may take. One copy of each kind leaves it open to either. Without
    // school slots this cannot trigger, since `others` is at most `used`, which the check above
    // has already found below the total.
    if (others >= total && !IsOwnSchool(c, level, spell))
        return Fill(_("the free slot of spell level %1 is for spells of the school %2 only"),
                    {std::to_string(sl), c.school});
    return {};
}

// Stores the spell in the book's spelling, while a message that it is not in the book quotes what
// the user gave.
std::string CSpellDay::Memorize(const std::string& caster, const std::string& level,
                                const std::string& spell, int copies) {
    if (Mode(caster) == DayMode::Prepared)
        return Fill(_("%1 prepares spells: prepare the spell instead"), {caster});
    std::string l = level, s = spell;
    if (!InBook(caster, l, s))
        return Fill(_("the spell %1 (%2, %3) is not in the book"), {Quoted(spell), caster, level});
    if (copies < 1 || copies > kMaxCopies)
        return Fill(_("the copies are from 1 to %1, not %2"),
                    {std::to_string(kMaxCopies), std::to_string(copies)});
    DayCaster& c = Caster(caster);
    const std::size_t before = c.memorized.size();
    for (int n = 0; n < copies; ++n) {
        // Checked anew for each copy, because the ones just added take up slots. With 3 slots, 1
        // of them full, and 3 copies asked for, two are added, the third is refused and the list
        // is cut back to 1.
        std::string why = CheckRoom(c, l, s);
        if (!why.empty()) {
            // All the copies asked for, or none.
            c.memorized.resize(before);
            return why;
        }
        c.memorized.push_back({NewDayId(), l, s, false});
    }
    return {};
}

// Frees the slot of exactly this copy, whether it has been cast or not.
std::string CSpellDay::Forget(const std::string& caster, const std::string& id) {
    DayCaster& c = Caster(caster);
    const auto it = std::find_if(c.memorized.begin(), c.memorized.end(),
                                 [&](const DayCopy& m) { return m.id == id; });
    if (it == c.memorized.end()) return _("that copy is not memorized");
    c.memorized.erase(it);
    return {};
}

std::string CSpellDay::ForgetSpell(const std::string& caster, const std::string& level,
                                   const std::string& spell) {
    std::string l = level, s = spell;
    // The result is ignored on purpose: a spell that has left the book can still be forgotten, as
    // long as it is given in the exact spelling the day holds.
    InBook(caster, l, s);
    DayCaster& c = Caster(caster);
    // Goes backwards so that the copy memorized last is dropped first, cast or not. Testing before
    // the decrement ends the loop at index 0 without wrapping the unsigned counter.
    for (std::size_t i = c.memorized.size(); i-- > 0;)
        if (SameSpell(l, s, c.memorized[i].level, c.memorized[i].spell)) {
            c.memorized.erase(c.memorized.begin() + static_cast<std::ptrdiff_t>(i));
            return {};
        }
    return Fill(_("the spell %1 is not memorized"), {Quoted(spell)});
}

// The copy is marked, not removed: it goes on filling its slot and Rest makes it ready again.
std::string CSpellDay::Cast(const std::string& caster, const std::string& id) {
    DayCaster& c = Caster(caster);
    for (DayCopy& m : c.memorized) {
        if (m.id != id) continue;
        if (m.cast) return Fill(_("this copy of %1 is cast already"), {Quoted(m.spell)});
        m.cast = true;
        return {};
    }
    return _("that copy is not memorized");
}

// Takes the earliest copy that is still ready: of three copies with the first one cast, the second
// is marked. As in ForgetSpell, the spell need not be in the book any more.
std::string CSpellDay::CastSpell(const std::string& caster, const std::string& level,
                                 const std::string& spell) {
    std::string l = level, s = spell;
    InBook(caster, l, s);
    DayCaster& c = Caster(caster);
    for (DayCopy& m : c.memorized)
        if (!m.cast && SameSpell(l, s, m.level, m.spell)) {
            m.cast = true;
            return {};
        }
    return Fill(_("no ready copy of %1 is memorized"), {Quoted(spell)});
}

// Preparing takes no slot and has no limit on the number of spells; slots are counted when
// CastPrepared spends them. A spell is held once, which lets Unprepare and the merge identify it
// by level and name alone.
std::string CSpellDay::Prepare(const std::string& caster, const std::string& level,
                               const std::string& spell) {
    if (Mode(caster) != DayMode::Prepared)
        return Fill(_("%1 memorizes spells: memorize the spell instead"), {caster});
    std::string l = level, s = spell;
    if (!InBook(caster, l, s))
        return Fill(_("the spell %1 (%2, %3) is not in the book"), {Quoted(spell), caster, level});
    if (SpellLevelOf(l) == 0)
        return Fill(_("the level folder %1 names no spell level"), {Quoted(l)});
    DayCaster& c = Caster(caster);
    for (const DayPrepared& p : c.prepared)
        if (SameSpell(l, s, p.level, p.spell))
            return Fill(_("the spell %1 is prepared already"), {Quoted(s)});
    c.prepared.push_back({l, s});
    return {};
}

// Slots already spent on the spell stay spent.
std::string CSpellDay::Unprepare(const std::string& caster, const std::string& level,
                                 const std::string& spell) {
    std::string l = level, s = spell;
    InBook(caster, l, s);
    DayCaster& c = Caster(caster);
    const auto it = std::find_if(c.prepared.begin(), c.prepared.end(), [&](const DayPrepared& p) {
        return SameSpell(l, s, p.level, p.spell);
    });
    if (it == c.prepared.end()) return Fill(_("the spell %1 is not prepared"), {Quoted(spell)});
    c.prepared.erase(it);
    return {};
}

// A `slotLevel` of 0 asks for a slot of the spell's own level. A level 3 spell cast with 5 spends
// a level 5 slot, while 2 is refused. The spell stays prepared, so it can be cast again while
// slots remain.
std::string CSpellDay::CastPrepared(const std::string& caster, const std::string& level,
                                    const std::string& spell, int slotLevel) {
    std::string l = level, s = spell;
    InBook(caster, l, s);
    DayCaster& c = Caster(caster);
    const bool prepared =
        std::any_of(c.prepared.begin(), c.prepared.end(),
                    [&](const DayPrepared& p) { return SameSpell(l, s, p.level, p.spell); });
    if (!prepared) return Fill(_("the spell %1 is not prepared"), {Quoted(spell)});
    const int sl = SpellLevelOf(l);
    if (slotLevel == 0) slotLevel = sl;
    if (slotLevel < sl || slotLevel > kMaxSpellLevel)
        return Fill(
            _("a spell of level %1 is cast with a slot of level %1 to %2, not %3"),
            {std::to_string(sl), std::to_string(kMaxSpellLevel), std::to_string(slotLevel)});
    const SlotRule rule = RuleOf(c);
    const int total = rule.general[static_cast<std::size_t>(slotLevel - 1)];
    // The number spent is not stored but counted from the records of this slot level. A full level
    // does not spill over into the next; the caller has to ask for the higher slot.
    const auto spent = std::count_if(c.spent.begin(), c.spent.end(),
                                     [&](const DaySpent& x) { return x.slot == slotLevel; });
    if (spent >= total)
        return Fill(_("all %1 slots of spell level %2 are spent"),
                    {std::to_string(total), std::to_string(slotLevel)});
    c.spent.push_back({NewDayId(), slotLevel, l, s});
    return {};
}

// Memorized copies become ready and spent slots come back, while the choice of memorized and
// prepared spells stays.
void CSpellDay::Rest() {
    for (DayCaster& c : m_data.casters) {
        for (DayCopy& m : c.memorized) m.cast = false;
        c.spent.clear();
    }
}

// An empty name means all casters. The entries themselves stay, with their level, ability, school
// and hand-entered slots, and so do the saved sets.
void CSpellDay::Clear(const std::string& caster) {
    for (DayCaster& c : m_data.casters) {
        if (!caster.empty() && c.caster != caster) continue;
        c.memorized.clear();
        c.prepared.clear();
        c.spent.clear();
    }
}

// A set records spells alone, without ids or cast marks, so a spell memorized twice is listed
// twice. An existing set of the same name is replaced in place and keeps its position in SetNames.
std::string CSpellDay::SaveSet(const std::string& name) {
    if (name.empty()) return _("a set needs a name");
    DaySet set{name, {}};
    for (const DayCaster& c : m_data.casters) {
        for (const DayCopy& m : c.memorized) set.spells.push_back({c.caster, m.level, m.spell});
        for (const DayPrepared& p : c.prepared) set.spells.push_back({c.caster, p.level, p.spell});
    }
    for (DaySet& s : m_data.sets)
        if (s.name == name) {
            s = std::move(set);
            return {};
        }
    m_data.sets.push_back(std::move(set));
    return {};
}

// A message about spells left out does not mean that nothing happened: the spells that fit stay
// loaded.
std::string CSpellDay::LoadSet(const std::string& name) {
    const auto it = std::find_if(m_data.sets.begin(), m_data.sets.end(),
                                 [&](const DaySet& s) { return s.name == name; });
    if (it == m_data.sets.end()) return Fill(_("there is no set %1"), {Quoted(name)});
    const DaySet set = *it;
    // All clearing is done before the first spell is added; clearing inside the next loop would
    // wipe a caster's earlier spells. Casters the set does not mention keep their day.
    for (const DaySetSpell& s : set.spells) Clear(s.caster);
    int leftOut = 0;
    for (const DaySetSpell& s : set.spells) {
        // The caster's mode today decides, not the mode when the set was saved, so a set survives
        // a change of the table.
        const std::string why = Mode(s.caster) == DayMode::Prepared
                                    ? Prepare(s.caster, s.level, s.spell)
                                    : Memorize(s.caster, s.level, s.spell);
        if (!why.empty()) ++leftOut;
    }
    if (leftOut > 0)
        return Fill(_("the set %1 is loaded, but %2 of its spells are no longer in the book or "
                      "do not fit today's slots"),
                    {Quoted(name), std::to_string(leftOut)});
    return {};
}

// Removes only the saved set; spells loaded from it remain in the day.
std::string CSpellDay::DeleteSet(const std::string& name) {
    const auto it = std::find_if(m_data.sets.begin(), m_data.sets.end(),
                                 [&](const DaySet& s) { return s.name == name; });
    if (it == m_data.sets.end()) return Fill(_("there is no set %1"), {Quoted(name)});
    m_data.sets.erase(it);
    return {};
}

std::vector<std::string> CSpellDay::SetNames() const {
    std::vector<std::string> names;
    for (const DaySet& s : m_data.sets) names.push_back(s.name);
    return names;
}

// The keys and types written here must match what ReadDay asks for, since it refuses a day with a
// missing member, "slots" excepted.
std::string DayToJson(const SpellDayData& day) {
    // Built member by member: nlohmann's initializer lists copy each value
    // once more, which a day of hundreds of copies feels.
    json doc = json::object();
    doc["format"] = kDayFormat;
    // The references into objects stay valid while further keys are added, because nlohmann's
    // default object is a std::map. A reference to an array element, like `entry`, holds only
    // until the next emplace_back on that array.
    json& casters = doc["casters"] = json::array();
    for (const DayCaster& c : day.casters) {
        json& entry = casters.emplace_back(json::object());
        entry["caster"] = c.caster;
        entry["level"] = c.level;
        entry["ability"] = c.ability;
        entry["school"] = c.school;
        // Left out when empty; ReadDay takes a missing "slots" as no slots entered by hand.
        if (!c.handSlots.empty()) entry["slots"] = c.handSlots;
        json& memorized = entry["memorized"] = json::array();
        // json has no reserve of its own, so the room is reserved in the vector beneath it.
        memorized.get_ref<json::array_t&>().reserve(c.memorized.size());
        for (const DayCopy& m : c.memorized) {
            json& copy = memorized.emplace_back(json::object());
            copy["id"] = m.id;
            copy["level"] = m.level;
            copy["spell"] = m.spell;
            copy["cast"] = m.cast;
        }
        json& prepared = entry["prepared"] = json::array();
        for (const DayPrepared& p : c.prepared) {
            json& spell = prepared.emplace_back(json::object());
            spell["level"] = p.level;
            spell["spell"] = p.spell;
        }
        json& spent = entry["spent"] = json::array();
        for (const DaySpent& x : c.spent) {
            json& slot = spent.emplace_back(json::object());
            slot["id"] = x.id;
            slot["slot"] = x.slot;
            slot["level"] = x.level;
            slot["spell"] = x.spell;
        }
    }
    json& sets = doc["sets"] = json::array();
    for (const DaySet& s : day.sets) {
        json& set = sets.emplace_back(json::object());
        set["name"] = s.name;
        json& spells = set["spells"] = json::array();
        for (const DaySetSpell& x : s.spells) {
            json& spell = spells.emplace_back(json::object());
            spell["caster"] = x.caster;
            spell["level"] = x.level;
            spell["spell"] = x.spell;
        }
    }
    // The day holds UTF-8 (the book's names are taken as the windows show
    // them); a byte that is not, typed on a command line, is replaced.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

// Returns a reference into the document, or throws a translated message that names the key. An
// entry that is not an object at all is reported the same way, as find then yields end().
const json& Member(const json& object, const char* key, json::value_t type) {
    const auto it = object.find(key);
    if (it == object.end() || it->type() != type) {
        // An integer written as unsigned is an integer all the same.
        if (it != object.end() && type == json::value_t::number_integer &&
            it->type() == json::value_t::number_unsigned)
            return *it;
        throw std::runtime_error(Fill(_("\"%1\" is missing or of the wrong type"), {key}));
    }
    return *it;
}

std::string Text(const json& object, const char* key) {
    return Member(object, key, json::value_t::string).get<std::string>();
}

// The range is checked on the wide value before narrowing to int, so a huge number is refused
// rather than cut down to one that seems valid.
int Number(const json& object, const char* key, int min, int max) {
    const long long n = Member(object, key, json::value_t::number_integer).get<long long>();
    if (n < min || n > max) throw std::runtime_error(Fill(_("\"%1\" is out of range"), {key}));
    return static_cast<int>(n);
}

const json& List(const json& object, const char* key) {
    return Member(object, key, json::value_t::array);
}

// Fills `day` as it goes and throws at the first fault, leaving it partly filled; DayFromJson
// empties it then. Members it does not know are ignored.
void ReadDay(const json& doc, SpellDayData& day) {
    if (!doc.is_object()) throw std::runtime_error(_("it is not a JSON object"));
    // Checked before the rest, so that a day of format 2 is reported as newer and not as having
    // some member wrong.
    if (Number(doc, "format", 1, 1000) > kDayFormat)
        throw std::runtime_error(_("it is of a newer format"));
    for (const json& c : List(doc, "casters")) {
        DayCaster caster;
        caster.caster = Text(c, "caster");
        caster.level = Number(c, "level", 1, kMaxCasterLevel);
        caster.ability = Number(c, "ability", 0, kMaxAbility);
        caster.school = Text(c, "school");
        if (c.contains("slots")) {
            // RuleOf resizes the list to kMaxSpellLevel and would silently drop further entries,
            // so a longer list is refused here, as in SetCaster.
            if (List(c, "slots").size() > static_cast<std::size_t>(kMaxSpellLevel))
                throw std::runtime_error(Fill(_("\"%1\" has too many levels"), {"slots"}));
            for (const json& n : c["slots"]) {
                // The type is tested first because get would throw the library's own exception on
                // text or an object. The range of 0 to 99 is the one SetCaster allows.
                if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 99)
                    throw std::runtime_error(Fill(_("\"%1\" holds no count"), {"slots"}));
                caster.handSlots.push_back(n.get<int>());
            }
        }
        for (const json& m : List(c, "memorized"))
            caster.memorized.push_back({Text(m, "id"), Text(m, "level"), Text(m, "spell"),
                                        Member(m, "cast", json::value_t::boolean).get<bool>()});
        for (const json& p : List(c, "prepared"))
            caster.prepared.push_back({Text(p, "level"), Text(p, "spell")});
        for (const json& s : List(c, "spent"))
            caster.spent.push_back({Text(s, "id"), Number(s, "slot", 1, kMaxSpellLevel),
                                    Text(s, "level"), Text(s, "spell")});
        day.casters.push_back(std::move(caster));
    }
    for (const json& s : List(doc, "sets")) {
        DaySet set{Text(s, "name"), {}};
        for (const json& x : List(s, "spells"))
            set.spells.push_back({Text(x, "caster"), Text(x, "level"), Text(x, "spell")});
        day.sets.push_back(std::move(set));
    }
}

}  // namespace

// On failure `day` is empty and `why` holds the reason; on success `why` is left untouched.
bool DayFromJson(std::string_view text, SpellDayData& day, std::string& why) {
    day = {};
    // Every reason in the user's language: the JSON reader's own words
    // (English, and about its internals) are never shown.
    try {
        // The handlers below go from the most derived type to the most general: parse_error is a
        // json::exception, which is a std::exception, so another order would hide the more exact
        // message.
        ReadDay(json::parse(text), day);
        return true;
    } catch (const json::parse_error& e) {
        why = Fill(_("not valid JSON (at byte %1)"), {std::to_string(e.byte)});
    } catch (const json::exception&) {
        why = _("it is not a day this program can read");
    } catch (const std::exception& e) {
        why = e.what();  // ours, through the catalogue
    }
    // Drops the casters and sets read before the fault, so no half of a day reaches the caller.
    day = {};
    return false;
}

namespace {

template <typename T>
const T* ById(const std::vector<T>& items, const std::string& id) {
    for (const T& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

template <typename T>
void DropId(std::vector<T>& items, const std::string& id) {
    std::erase_if(items, [&](const T& item) { return item.id == id; });
}

// Null in the base means that the caster was added since, which MergeCaster treats as a change of
// everything.
const DayCaster* CasterIn(const SpellDayData& day, const std::string& name) {
    for (const DayCaster& c : day.casters)
        if (c.caster == name) return &c;
    return nullptr;
}

// Carries over to `theirs` what changed between `base` and `mine`, leaving the rest alone. With a
// base level of 5, mine still 5 and theirs 6, the result is 6; with mine at 7 it is 7, so mine
// wins where both changed.
void MergeCaster(const DayCaster* base, const DayCaster& mine, DayCaster& theirs) {
    if (!base || base->level != mine.level) theirs.level = mine.level;
    if (!base || base->ability != mine.ability) theirs.ability = mine.ability;
    if (!base || base->school != mine.school) theirs.school = mine.school;
    if (!base || base->handSlots != mine.handSlots) theirs.handSlots = mine.handSlots;
    // Without a base an empty caster takes its place, so nothing counts as removed and all that
    // mine holds counts as added.
    const DayCaster none;
    const DayCaster& before = base ? *base : none;

    // In the base but gone from mine means forgotten here, so the copy goes from theirs too, even
    // if it was cast there meanwhile.
    for (const DayCopy& b : before.memorized)
        if (!ById(mine.memorized, b.id)) DropId(theirs.memorized, b.id);
    for (const DayCopy& m : mine.memorized) {
        const DayCopy* b = ById(before.memorized, m.id);
        auto t = std::find_if(theirs.memorized.begin(), theirs.memorized.end(),
                              [&](const DayCopy& x) { return x.id == m.id; });
        // A copy new in mine is added unless its id is there already, so merging the same changes
        // twice does not double it. Slots are not checked here, and the merged day may hold more
        // copies than fit.
        if (!b) {
            if (t == theirs.memorized.end()) theirs.memorized.push_back(m);
        } else if (b->cast != m.cast && t != theirs.memorized.end()) {
            // Reached only when the mark changed in mine, so a cast made by the other side is kept
            // otherwise. A copy the other side has forgotten is not brought back.
            t->cast = m.cast;
        }
    }

    // Prepared spells carry no id; level and name together identify them.
    const auto samePrepared = [](const DayPrepared& a, const DayPrepared& b) {
        return a.level == b.level && a.spell == b.spell;
    };
    const auto has = [&](const std::vector<DayPrepared>& v, const DayPrepared& p) {
        return std::any_of(v.begin(), v.end(),
                           [&](const DayPrepared& x) { return samePrepared(x, p); });
    };
    for (const DayPrepared& b : before.prepared)
        if (!has(mine.prepared, b))
            std::erase_if(theirs.prepared,
                          [&](const DayPrepared& x) { return samePrepared(x, b); });
    for (const DayPrepared& m : mine.prepared)
        if (!has(before.prepared, m) && !has(theirs.prepared, m)) theirs.prepared.push_back(m);

    // Resting in mine removes the slots the base had as spent, but not those the other side spent
    // since: with 1 in the base and 2 in theirs, 1 remains spent.
    for (const DaySpent& b : before.spent)
        if (!ById(mine.spent, b.id)) DropId(theirs.spent, b.id);
    for (const DaySpent& m : mine.spent)
        if (!ById(before.spent, m.id) && !ById(theirs.spent, m.id)) theirs.spent.push_back(m);
}

}  // namespace

// Takes `theirs` by value and returns it with the changes of `mine` since `base` made to it. No
// caster is removed: one missing from mine stays as theirs has it.
SpellDayData MergeDays(const SpellDayData& base, const SpellDayData& mine, SpellDayData theirs) {
    for (const DayCaster& m : mine.casters) {
        auto t = std::find_if(theirs.casters.begin(), theirs.casters.end(),
                              [&](const DayCaster& c) { return c.caster == m.caster; });
        if (t == theirs.casters.end()) {
            theirs.casters.push_back(DayCaster{});
            // The iterator is taken anew because push_back may have moved the vector's elements.
            t = theirs.casters.end() - 1;
            t->caster = m.caster;
        }
        MergeCaster(CasterIn(base, m.caster), m, *t);
    }
    const auto setIn = [](const SpellDayData& d, const std::string& name) -> const DaySet* {
        for (const DaySet& s : d.sets)
            if (s.name == name) return &s;
        return nullptr;
    };
    // A set deleted in mine is deleted from theirs as well, even when it was changed there. Sets
    // are matched by name, so a renamed one counts as a deletion and an addition.
    for (const DaySet& b : base.sets)
        if (!setIn(mine, b.name))
            std::erase_if(theirs.sets, [&](const DaySet& s) { return s.name == b.name; });
    for (const DaySet& m : mine.sets) {
        const DaySet* b = setIn(base, m.name);
        // A set untouched in mine is left to the other side, including its decision to change or
        // delete it.
        if (b && b->spells == m.spells) continue;
        auto t = std::find_if(theirs.sets.begin(), theirs.sets.end(),
                              [&](const DaySet& s) { return s.name == m.name; });
        // A changed set replaces the other side's as a whole; the spells within the two are not
        // merged.
        if (t == theirs.sets.end())
            theirs.sets.push_back(m);
        else
            *t = m;
    }
    return theirs;
}
