// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/Translate.h"

namespace {

constexpr std::uint16_t kNewClassTag = 0xFFFF;
// The archive numbers the class record 1; later objects of that class refer
// to it as 0x8000 | 1.
constexpr std::uint16_t kClassRefTag = 0x8001;
constexpr std::uint16_t kBigCount = 0xFFFF;
constexpr std::uint8_t kLongString = 0xFF;
// A 16-bit string length of 0xFFFE marks a wide-character string in the
// archive format, which books never hold.
constexpr std::uint16_t kWideStringMark = 0xFFFE;

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutCount(std::string& out, std::size_t n) {
    if (n < kBigCount) {
        Put16(out, static_cast<std::uint16_t>(n));
    } else {
        Put16(out, kBigCount);
        Put32(out, static_cast<std::uint32_t>(n));
    }
}

// Each length in its shortest form.
void PutString(std::string& out, std::string_view s) {
    const std::size_t n = s.size();
    if (n < 255) {
        out.push_back(static_cast<char>(n));
    } else if (n <= 65533) {
        out.push_back(static_cast<char>(kLongString));
        Put16(out, static_cast<std::uint16_t>(n));
    } else {
        out.push_back(static_cast<char>(kLongString));
        Put16(out, 0xFFFF);
        Put32(out, static_cast<std::uint32_t>(n));
    }
    out.append(s);
}

// The bytes PutCount and PutString write.
std::size_t CountSize(std::size_t n) { return n < kBigCount ? 2 : 6; }
std::size_t StringSize(std::size_t n) { return n + (n < 255 ? 1 : n <= 65533 ? 3 : 7); }

// Reads from the file's bytes; the first fault is kept and every later read
// fails, so a reader can go through its steps and check once.
class Cursor {
  public:
    explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }

    void Fail(std::string why) {
        if (m_error.empty()) m_error = Fill(_("%1 at byte %2"), {why, std::to_string(m_pos)});
    }

    std::uint8_t U8() {
        if (!Need(1)) return 0;
        return static_cast<std::uint8_t>(m_bytes[m_pos++]);
    }
    std::uint16_t U16() {
        if (!Need(2)) return 0;
        const auto lo = static_cast<std::uint8_t>(m_bytes[m_pos]);
        const auto hi = static_cast<std::uint8_t>(m_bytes[m_pos + 1]);
        m_pos += 2;
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    std::uint32_t U32() {
        if (!Need(4)) return 0;
        const std::uint32_t lo = U16();
        const std::uint32_t hi = U16();
        return lo | (hi << 16);
    }
    std::uint32_t Count() {
        const std::uint16_t n = U16();
        return n == kBigCount ? U32() : n;
    }
    // The next `n` bytes, as a view into the file's bytes.
    std::string_view Take(std::size_t n) {
        if (!Need(n)) return {};
        const std::string_view s = m_bytes.substr(m_pos, n);
        m_pos += n;
        return s;
    }
    // The next string, in any of its length forms.
    std::string_view String() {
        std::uint32_t n = U8();
        if (n == kLongString) {
            const std::uint16_t n16 = U16();
            if (n16 == kWideStringMark) {
                Fail(_("wide-character string"));
                return {};
            }
            n = n16 == 0xFFFF ? U32() : n16;
        }
        return Take(n);
    }

  private:
    bool Need(std::size_t n) {
        if (Failed()) return false;
        if (Remaining() < n) {
            Fail(_("the file ends too early"));
            return false;
        }
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::string m_error;
};

void ReadTag(Cursor& in, bool first) {
    const std::uint16_t tag = in.U16();
    if (in.Failed()) return;
    if (tag != (first ? kNewClassTag : kClassRefTag)) {
        in.Fail(_("unexpected object tag"));
        return;
    }
    if (!first) return;
    const std::uint16_t schema = in.U16();
    const std::uint16_t length = in.U16();
    if (in.Failed()) return;
    if (schema != kGroupSpellSchema) {
        in.Fail(Fill(_("unknown schema %1"), {std::to_string(schema)}));
        return;
    }
    const std::string_view name = in.Take(length);
    if (!in.Failed() && name != kGroupSpellClass) in.Fail(_("unknown class"));
}

}  // namespace

std::string WriteBookArchive(const std::vector<CGroupSpell>& groups) {
    // The whole size first: a large book is written into one buffer that
    // never grows.
    std::size_t size = CountSize(groups.size()) + 6 + std::string_view(kGroupSpellClass).size();
    for (const CGroupSpell& group : groups) {
        size += 2 + StringSize(group.m_strCaster.size()) + StringSize(group.m_strLevel.size()) +
                CountSize(group.m_aSpells.size());
        for (std::string_view name : group.m_aSpells) size += StringSize(name.size());
    }
    std::string out;
    out.reserve(size);
    PutCount(out, groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g == 0) {
            Put16(out, kNewClassTag);
            Put16(out, kGroupSpellSchema);
            const std::string_view name = kGroupSpellClass;
            Put16(out, static_cast<std::uint16_t>(name.size()));
            out.append(name);
        } else {
            Put16(out, kClassRefTag);
        }
        const CGroupSpell& group = groups[g];
        PutString(out, group.m_strCaster);
        PutString(out, group.m_strLevel);
        PutCount(out, group.m_aSpells.size());
        for (std::string_view name : group.m_aSpells) PutString(out, name);
    }
    return out;
}

bool ReadBookArchive(std::string_view bytes, std::vector<CGroupSpell>& groups, std::string& error) {
    error.clear();
    Cursor in(bytes);
    const std::uint32_t count = in.Count();
    // The smallest group takes 6 bytes (tag, two empty strings, a count of
    // 0), so nothing is reserved for more than the file can hold.
    groups.reserve(std::min<std::size_t>(count, in.Remaining() / 6));
    // The groups already there lend their room to the ones read: a book read
    // again allocates nothing for its names.
    std::size_t used = 0;
    for (std::uint32_t g = 0; g < count && !in.Failed(); ++g) {
        ReadTag(in, g == 0);
        if (used == groups.size()) groups.emplace_back();
        CGroupSpell& group = groups[used++];
        group.m_strCaster = in.String();
        group.m_strLevel = in.String();
        group.m_aSpells.clear();
        const std::uint32_t spells = in.Count();
        // Every name takes at least its length byte, so a count larger than
        // what is left of the file is a short file, refused before any room is
        // reserved for its names.
        if (!in.Failed() && spells > in.Remaining()) in.Fail(_("the file ends too early"));
        if (in.Failed()) break;
        // Room for where the names end; their bytes fill the room the group
        // had from the book read before, and grow it only when it is short
        // (a look ahead at every name's length cost as much as the names).
        group.m_aSpells.reserve(spells, 0);
        for (std::uint32_t n = 0; n < spells && !in.Failed(); ++n)
            group.m_aSpells.push_back(in.String());
    }
    if (!in.Failed() && !in.AtEnd()) in.Fail(_("unexpected bytes after the last group"));
    if (in.Failed()) {
        error = in.Error();
        groups.clear();
        return false;
    }
    groups.resize(used);
    return true;
}
