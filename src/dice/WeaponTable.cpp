// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/WeaponTable.h"

#include <utility>

#include "dice/DiceRoll.h"
#include "text/Translate.h"

namespace {

// Reads tab-separated weapon lines into parallel columns indexed by row, then answers for a row
// with its texts, its size and type codes, and its damage split into sides and modifier. A
// constructor opens the file or takes its bytes, but the columns stay empty until LoadWeapons has
// run. Until then, and for a row outside the table, the text accessors return one shared empty
// string. The damage functions that take a text don't use the table.
const std::string kEmpty;

// The reference points into the column, so it must not be kept across a LoadWeapons call, which
// may resize it.
const std::string& At(const std::vector<std::string>& column, int row) {
    if (row < 0 || row >= static_cast<int>(column.size())) return kEmpty;
    return column[static_cast<std::size_t>(row)];
}

// Where an atoi reading of `text` stops: past white space, a sign and digits.
std::size_t EndOfNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    // At most one sign is passed, so the reading of "4-1" stops at 1, on the "-".
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return pos;
}

}  // namespace

CWeaponTable::CWeaponTable(IPrompter& prompter) : m_prompter(prompter) {
    if (!m_file.Open(kWeaponFile)) {
        // A failed open is recorded and shown, not thrown, so the object exists either way.
        m_openFailed = true;
        m_prompter.MessageBox({_("File Weapon.cfg not found!!!!\n Program non complete!"),
                               _("ERROR"), BoxIcon::None, BoxButtons::Ok, BoxKind::Fault},
                              BoxOwner::None);
    }
}

CWeaponTable::CWeaponTable(std::string bytes, IPrompter& prompter) : m_prompter(prompter) {
    m_file.OpenBytes(std::move(bytes));
}

std::vector<WeaponEntry> CWeaponTable::LoadWeapons() {
    std::vector<WeaponEntry> entries;
    int row = 0;
    std::string line;
    while (m_file.ReadLine(line)) {
        // Skipped lines don't advance `row`, so row numbers count weapons, not lines of the file.
        if (line.empty() || line[0] == ';') continue;
        // The first four fields end at the next TAB; a missing TAB leaves
        // its field empty and the rest for the next one. The fifth is all
        // that is left.
        std::array<std::string, 4> fields;
        std::string_view rest = line;
        for (std::string& field : fields) {
            // "Club", a TAB and "M" give the name "Club"; no TAB is left after that, so size, type
            // and first damage stay empty and "M" lands in the second damage column.
            const std::size_t tab = rest.find('\t');
            if (tab == std::string_view::npos) continue;
            field = std::string(rest.substr(0, tab));
            rest.remove_prefix(tab + 1);
        }
        entries.push_back({fields[0], row});
        const auto index = static_cast<std::size_t>(row);
        // All five columns grow together, so a row valid in one is valid in the others.
        for (auto* column : {&m_names, &m_sizes, &m_types, &m_damage[0], &m_damage[1]}) {
            if (column->size() <= index) column->resize(index + 1);
        }
        m_names[index] = fields[0];
        m_sizes[index] = fields[1];
        m_types[index] = fields[2];
        m_damage[0][index] = fields[3];
        m_damage[1][index] = std::string(rest);
        ++row;
    }
    return entries;
}

const std::string& CWeaponTable::Name(int row) const { return At(m_names, row); }
const std::string& CWeaponTable::Size(int row) const { return At(m_sizes, row); }
const std::string& CWeaponTable::Type(int row) const { return At(m_types, row); }

const std::string& CWeaponTable::DamageText(int row, int column) const {
    if (column < 0 || column > 1) return kEmpty;
    return At(m_damage[static_cast<std::size_t>(column)], row);
}

// An unknown size counts as "S" after a message, shown again at each such call. The empty text of
// a row outside the table takes that path too.
int CWeaponTable::GetSizeCode(int row) {
    const std::string& size = Size(row);
    if (size == "S") return 0;
    if (size == "M") return 1;
    if (size == "L") return 2;
    m_prompter.MessageBox({_("Tipo dell'arma non riconosciuto\n Per Default considero SMALL"), "",
                           BoxIcon::None, BoxButtons::Ok, BoxKind::Fault},
                          BoxOwner::MainWindow);
    return 0;
}

// A mixed type takes the higher of its two codes: "B/S" gives 1, "B/P" and "S/P" give 2. Other
// texts give 0 without a message.
int CWeaponTable::GetTypeCode(int row) const {
    const std::string& type = Type(row);
    if (type == "B") return 0;
    if (type == "S") return 1;
    if (type == "P") return 2;
    if (type == "B/S") return 1;
    if (type == "B/P") return 2;
    if (type == "S/P") return 2;
    return 0;
}

void CWeaponTable::ParseDamage(int row, int column, int& sides, int& modifier) const {
    ParseDamage(DamageText(row, column), sides, modifier);
}

void CWeaponTable::ParseDamage(std::string_view text, int& sides, int& modifier) {
    const std::size_t d = text.find('d');
    // Without a "d" the whole text is a constant: "5" gives modifier 5, and sides -1 marks that
    // there are no dice.
    if (d == std::string_view::npos) {
        modifier = AtoiLike(text);
        sides = -1;
        return;
    }
    const std::size_t plus = text.find('+');
    if (plus == std::string_view::npos) {
        sides = AtoiLike(text.substr(d + 1));
        modifier = 0;
        return;
    }
    // A "+" before the "d" leaves nothing between them.
    sides = plus > d ? AtoiLike(text.substr(d + 1, plus - d - 1)) : 0;
    // For "1d8+2" the "d" is at 1 and the "+" at 3, so one character, "8", is read as the sides
    // and 2 as the modifier.
    modifier = AtoiLike(text.substr(plus + 1));
}

DamageDice CWeaponTable::ParseDamageDice(std::string_view text) {
    DamageDice dice;
    ParseDamage(text, dice.sides, dice.modifier);
    const std::size_t d = text.find('d');
    if (d == std::string_view::npos) {
        dice.constant = true;
        return dice;
    }
    // "d6" means one die, while the 0 of "0d6" is kept for IsUsable to refuse.
    dice.count = d == 0 ? 1 : AtoiLike(text.substr(0, d));
    if (text.find('+') == std::string_view::npos) {
        const std::string_view after = text.substr(d + 1);
        const std::size_t end = EndOfNumber(after);
        // ParseDamage looks only for "+", so a negative modifier is picked up here. In "2d4-1" the
        // number after the "d" ends at the "-", and reading from the sign on gives -1. In "d-4"
        // the sign belongs to the sides, which become -4.
        if (end < after.size() && after[end] == '-') dice.modifier = AtoiLike(after.substr(end));
    }
    return dice;
}

bool CWeaponTable::IsUsable(const DamageDice& dice) {
    // Tested first, because a constant carries sides -1 and would fail the check below.
    if (dice.constant) return true;
    return dice.sides >= 1 && dice.count >= 1 && dice.count <= kMaxDamageDice;
}
