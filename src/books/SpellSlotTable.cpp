// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/SpellSlotTable.h"

#include <charconv>

#include "files/Directory.h"
#include "files/TextFile.h"
#include "text/Translate.h"

namespace {

// The most slots one spell level may have in a row of the table.
constexpr int kMaxSlots = 99;
// The highest ability score a bonus row may name.
constexpr int kMaxScore = 30;
// The table is small: more than this is no table.
constexpr std::size_t kMaxSlotFileBytes = std::size_t{1} << 20;

// Strips blanks and tabs from both ends, and a carriage return from the back only, where a CRLF
// line ending leaves one. The result is a view into the caller's text, so it must not outlive that
// text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// True only when the whole trimmed text is one decimal number within min..max: "3x" stops short of
// the end, and an overflowing number sets `ec`. `value` may already hold an out-of-range number
// when this returns false, so use it only after true.
bool ParseNumber(std::string_view s, int min, int max, int& value) {
    s = Trim(s);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && value >= min && value <= max;
}

// "4 2 1" or "4,2,1": the slots of spell levels 1, 2, 3, ...
bool ParseSlots(std::string_view s, std::vector<int>& slots, std::string& why) {
    slots.clear();
    std::size_t pos = 0;
    // A run of separators counts as one, so "4,,1" gives two spell levels, not three. A level
    // without slots needs a written 0.
    while (pos < s.size()) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == ',')) ++pos;
        if (pos == s.size()) break;
        std::size_t end = pos;
        while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != ',') ++end;
        int n = 0;
        if (!ParseNumber(s.substr(pos, end - pos), 0, kMaxSlots, n)) {
            why = Fill(_("\"%1\" is not a number of slots from 0 to %2"),
                       {std::string(s.substr(pos, end - pos)), std::to_string(kMaxSlots)});
            return false;
        }
        slots.push_back(n);
        pos = end;
    }
    if (slots.empty()) {
        why = _("no slots are given");
        return false;
    }
    // This has to come before the resize, which would silently drop the surplus levels.
    if (slots.size() > static_cast<std::size_t>(kMaxSpellLevel)) {
        why = Fill(_("more than %1 spell levels are given"), {std::to_string(kMaxSpellLevel)});
        return false;
    }
    // Every accepted row is exactly kMaxSpellLevel long: "4 2 1" is stored as 4 2 1 0 0 0 0 0 0.
    // Rule() relies on this when it indexes one row by the size of another, and it takes an empty
    // row for a caster level the table skips.
    slots.resize(kMaxSpellLevel, 0);
    return true;
}

}  // namespace

bool CSpellSlotTable::Load() {
    std::string bytes;
    bool truncated = false;
    const std::string path = ResolveCaseTolerant(kSpellSlotFile);
    if (!ReadWholeFile(path, bytes, kMaxSlotFileBytes, &truncated)) {
        // A failed read also drops what an earlier load left, so Find() and Rule() then know no
        // caster.
        m_sections.clear();
        m_problems.clear();
        return false;
    }
    // LoadBytes() clears the problems, so the truncation message can only be added after it.
    LoadBytes(std::move(bytes), path);
    if (truncated)
        m_problems.push_back(Fill(_("%1: only its first %2 KB are read"),
                                  {path, std::to_string(kMaxSlotFileBytes >> 10)}));
    return true;
}

void CSpellSlotTable::LoadBytes(std::string bytes, const std::string& fileName) {
    m_sections.clear();
    m_problems.clear();
    // Clearing the sections left this pointer dangling, so it is reset before the first line is
    // read.
    m_current = nullptr;
    m_skipping = false;
    CTextReader reader;
    reader.OpenBytes(std::move(bytes));
    std::string line;
    std::size_t number = 0;
    while (reader.ReadLine(line)) ReadLine(fileName, ++number, line);
    m_current = nullptr;
}

void CSpellSlotTable::ReadLine(const std::string& fileName, std::size_t number,
                               std::string_view line) {
    const auto problem = [&](const std::string& why) {
        m_problems.push_back(Fill(_("%1, line %2: %3"), {fileName, std::to_string(number), why}));
    };
    // The cut is made at the first semicolon wherever it stands, so neither a section name nor a
    // value can contain one.
    if (const std::size_t semi = line.find(';'); semi != std::string_view::npos)
        line = line.substr(0, semi);
    line = Trim(line);
    if (line.empty()) return;
    if (line.front() == '[') {
        // Set before the header is checked, so that the keys under a refused header are dropped
        // instead of landing in the section before it.
        m_current = nullptr;
        m_skipping = true;
        // A lone "[" fails the test for the closing bracket, and "[]" yields an empty name; both
        // are refused below.
        const std::string name(line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : "");
        if (name.empty()) return problem(_("a section is \"[Caster]\""));
        // Find() falls back to ignoring case, so "[cleric]" after "[Cleric]" is refused as well.
        if (Find(name)) return problem(Fill(_("the caster %1 has a section already"), {name}));
        m_skipping = false;
        m_sections.push_back(SlotSection{name, DayMode::Memorized, {}, 0, {}, {}});
        // Adding a section may move the whole vector, so the pointer is taken afresh after each
        // push_back.
        m_current = &m_sections.back();
        return;
    }
    if (!m_current) {
        // The rest of a section refused above is not reported line by line.
        if (!m_skipping) problem(_("the line stands before any \"[Caster]\" section"));
        return;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return problem(_("a line is KEY=VALUE"));
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    std::string why;
    int n = 0;
    if (EqualNoCase(key, "Mode")) {
        if (EqualNoCase(value, "memorized"))
            m_current->mode = DayMode::Memorized;
        else if (EqualNoCase(value, "prepared"))
            m_current->mode = DayMode::Prepared;
        else
            problem(Fill(_("Mode is memorized or prepared, not \"%1\""), {std::string(value)}));
    } else if (EqualNoCase(key, "Ability")) {
        // Rule() only tests whether this text is empty: without an Ability line the section's
        // bonus rows add nothing.
        m_current->ability = std::string(value);
    } else if (EqualNoCase(key, "Specialist")) {
        if (!ParseNumber(value, 0, kMaxSlots, n))
            return problem(Fill(_("\"%1\" is not a number of slots from 0 to %2"),
                                {std::string(value), std::to_string(kMaxSlots)}));
        m_current->specialist = n;
    } else if (key.size() > 5 && EqualNoCase(key.substr(0, 5), "Bonus")) {
        // ParseNumber() trims, so "Bonus12" and "Bonus 12" name the same score.
        if (!ParseNumber(key.substr(5), 1, kMaxScore, n))
            return problem(Fill(_("a bonus row names a score from 1 to %1: \"%2\""),
                                {std::to_string(kMaxScore), std::string(key)}));
        std::vector<int> slots;
        if (!ParseSlots(value, slots, why)) return problem(why);
        // Rows are appended, not replaced, so a score given twice counts twice in Rule().
        m_current->bonus.emplace_back(n, std::move(slots));
    } else if (ParseNumber(key, 1, kMaxCasterLevel, n)) {
        std::vector<int> slots;
        if (!ParseSlots(value, slots, why)) return problem(why);
        auto& levels = m_current->levels;
        // Rows may come in any order. A first row for caster level 5 makes five entries, the lower
        // four empty until their own lines fill them; a repeated level overwrites the earlier row.
        if (levels.size() < static_cast<std::size_t>(n)) levels.resize(static_cast<std::size_t>(n));
        levels[static_cast<std::size_t>(n - 1)] = std::move(slots);
    } else {
        problem(Fill(_("unknown key \"%1\": Mode, Ability, Specialist, Bonus N or a caster level "
                       "from 1 to %2"),
                     {std::string(key), std::to_string(kMaxCasterLevel)}));
    }
}

// An exact match wins over one that differs in case. The pointer is into m_sections and holds only
// until the table is loaded again.
const SlotSection* CSpellSlotTable::Find(std::string_view caster) const {
    for (const SlotSection& s : m_sections)
        if (s.caster == caster) return &s;
    for (const SlotSection& s : m_sections)
        if (EqualNoCase(s.caster, caster)) return &s;
    return nullptr;
}

// Both slot lists have kMaxSpellLevel entries whatever happens; a caster without a section gets
// zeros and `known` false.
SlotRule CSpellSlotTable::Rule(std::string_view caster, int level, int ability,
                               std::string_view school) const {
    SlotRule rule;
    rule.general.assign(kMaxSpellLevel, 0);
    rule.schoolSlots.assign(kMaxSpellLevel, 0);
    const SlotSection* section = Find(caster);
    if (!section) return rule;
    rule.known = true;
    rule.mode = section->mode;
    // A caster level the table skips has the slots of the level below it.
    for (std::size_t l = std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 1)),
                                               section->levels.size());
         l-- > 0;) {
        // The search runs downwards from the caster level or the last row, whichever is lower.
        // With rows for levels 1 and 5, level 7 uses row 5 and level 4 uses row 1.
        if (section->levels[l].empty()) continue;
        rule.general = section->levels[l];
        break;
    }
    // Bonus rows add up: a base of 3 2 0 with rows "Bonus 12=1" and "Bonus 13=1 1 1" gives 5 3 0
    // at ability 13. The third level stays 0 because its base is 0.
    const std::vector<int> base = rule.general;
    // Bonus slots only of the spell levels the caster can cast at all.
    if (ability > 0 && !section->ability.empty())
        for (const auto& [score, slots] : section->bonus)
            if (score <= ability)
                for (std::size_t i = 0; i < slots.size(); ++i)
                    if (base[i] > 0) rule.general[i] += slots[i];
    if (!school.empty() && section->specialist > 0)
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i] > 0) rule.schoolSlots[i] = section->specialist;
    return rule;
}

// Takes the first run of digits, at most three of them so that the sum cannot overflow. "Level 10"
// reads as 10, which is past kMaxSpellLevel, and gives 0, as does a name without digits.
int SpellLevelOf(std::string_view levelFolder) {
    std::size_t pos = 0;
    while (pos < levelFolder.size() && (levelFolder[pos] < '0' || levelFolder[pos] > '9')) ++pos;
    int n = 0;
    std::size_t end = pos;
    while (end < levelFolder.size() && levelFolder[end] >= '0' && levelFolder[end] <= '9' &&
           end - pos < 3)
        n = n * 10 + (levelFolder[end++] - '0');
    return n >= 1 && n <= kMaxSpellLevel ? n : 0;
}
