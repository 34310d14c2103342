#include "books/BookArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// Reads from the file's bytes; the first fault is kept and every later read
// fails, so a reader can go through its steps and check once.
class Cursor {
  public:
    explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }
    std::size_t Pos() const { return m_pos; }
    std::string_view Bytes(std::size_t from, std::size_t to) const {
        return m_bytes.substr(from, to - from);
    }
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }

    void Fail(std::string why) {
        if (m_error.empty()) m_error = std::move(why) + " at byte " + std::to_string(m_pos);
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
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(m_bytes[m_pos + static_cast<std::size_t>(i)]);
        m_pos += 4;
        return v;
    }
    std::uint32_t Count() {
        const std::uint16_t n = U16();
        return n == kBigCount ? U32() : n;
    }
    // The next string, as a view into the file's bytes.
    std::string_view StringView() {
        std::uint32_t n = U8();
        if (n == kLongString) {
            const std::uint16_t n16 = U16();
            if (n16 == kWideStringMark) {
                Fail("wide-character string");
                return {};
            }
            n = n16 == 0xFFFF ? U32() : n16;
        }
        if (!Need(n)) return {};
        const std::string_view s = m_bytes.substr(m_pos, n);
        m_pos += n;
        return s;
    }

    // Steps over `count` strings, noting where each starts (from the first),
    // and whether every length is in its shortest form. This is the loop of
    // a large book's names, where the time of a load goes: each name's place
    // waits on the length before it, so the common case takes eight names
    // at a time with nothing else on that chain. Eight names with one-byte
    // lengths span at most 8 * 255 bytes, so with more than 2048 bytes of
    // file left none can run past its end; a block holding a longer length
    // form is taken again a name at a time.
    bool ScanStrings(std::uint32_t count, CStringArray::Starts& starts, bool& shortest) {
        if (Failed()) return false;
        const auto* const base = reinterpret_cast<const unsigned char*>(m_bytes.data());
        const unsigned char* p = base + m_pos;
        const unsigned char* const first = p;
        const unsigned char* const end = base + m_bytes.size();
        // Reserving takes address space only; the starts are filled a batch at
        // a time, so a damaged count costs no more than the names read.
        starts.reserve(count);
        constexpr std::uint32_t kBatch = 1 << 14;
        constexpr std::size_t kBlock = 8;
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t batch = std::min(count - done, kBatch);
            starts.resize(std::size_t{done} + batch);
            CStringArray::Start* const out = starts.data() + done;
            std::size_t i = 0;
            while (i < batch) {
                if (batch - i >= kBlock && end - p > 2048) {
                    // `r` lags the name's place by the names taken in this
                    // block, one length byte each, so each step is one load
                    // at a fixed offset and one add.
                    const unsigned char* r = p;
                    // A length byte of 0xFF, and only that, sets bit 8 of
                    // the byte plus one.
                    unsigned marks = 0;
#pragma GCC unroll 8
                    for (std::size_t k = 0; k < kBlock; ++k) {
                        out[i + k] = static_cast<CStringArray::Start>(r + k - first);
                        const unsigned char n = r[k];
                        marks |= n + 1u;
                        r += n;
                    }
                    if ((marks & 0x100) == 0) {
                        p = r + kBlock;
                        i += kBlock;
                        continue;
                    }
                }
                // One name, in any length form.
                out[i] = static_cast<CStringArray::Start>(p - first);
                p = StepOne(p, base, end, shortest);
                if (!p) return false;
                ++i;
            }
            done += batch;
        }
        m_pos = static_cast<std::size_t>(p - base);
        return true;
    }

  private:
    // Steps over the string at `p`, in any length form; nullptr, with the
    // fault noted, when it is not whole.
    const unsigned char* StepOne(const unsigned char* p, const unsigned char* base,
                                 const unsigned char* end, bool& shortest) {
        if (p == end) return Stop(p, base, "the file ends too early");
        std::size_t n = *p++;
        std::size_t prefix = 1;
        if (n == kLongString) {
            if (end - p < 2) return Stop(p, base, "the file ends too early");
            n = static_cast<std::size_t>(p[0] | (p[1] << 8));
            p += 2;
            prefix = 3;
            if (n == kWideStringMark) return Stop(p, base, "wide-character string");
            if (n == 0xFFFF) {
                if (end - p < 4) return Stop(p, base, "the file ends too early");
                n = static_cast<std::size_t>(p[0]) | (static_cast<std::size_t>(p[1]) << 8) |
                    (static_cast<std::size_t>(p[2]) << 16) | (static_cast<std::size_t>(p[3]) << 24);
                p += 4;
                prefix = 7;
            }
        }
        if (static_cast<std::size_t>(end - p) < n) return Stop(p, base, "the file ends too early");
        if (prefix != CStringArray::PrefixSize(n)) shortest = false;
        return p + n;
    }

    std::nullptr_t Stop(const unsigned char* p, const unsigned char* base, const char* why) {
        m_pos = static_cast<std::size_t>(p - base);
        Fail(why);
        return nullptr;
    }

    bool Need(std::size_t n) {
        if (Failed()) return false;
        if (Remaining() < n) {
            Fail("the file ends too early");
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
    if (!first) {
        if (tag != kClassRefTag) in.Fail("unexpected object tag");
        return;
    }
    if (tag != kNewClassTag) {
        in.Fail("unexpected object tag");
        return;
    }
    const std::uint16_t schema = in.U16();
    const std::uint16_t length = in.U16();
    if (in.Failed()) return;
    if (schema != kGroupSpellSchema) {
        in.Fail("unknown schema " + std::to_string(schema));
        return;
    }
    const std::size_t expected = std::strlen(kGroupSpellClass);
    std::string name;
    for (std::uint16_t i = 0; i < length && !in.Failed(); ++i)
        name.push_back(static_cast<char>(in.U8()));
    if (!in.Failed() && (length != expected || name != kGroupSpellClass)) in.Fail("unknown class");
}

// Reads `count` names. When each length is in its shortest form, which is
// how books are written, the names stay where they are in the file's bytes,
// `buffer`, which the group then shares; otherwise each is stored again in
// that form.
void ReadNames(Cursor& in, const std::shared_ptr<const char[]>& buffer, std::uint32_t count,
               CStringArray& names) {
    CStringArray::Starts starts;
    bool shortest = true;
    const std::size_t from = in.Pos();
    if (!in.ScanStrings(count, starts, shortest)) return;
    const std::string_view stored = in.Bytes(from, in.Pos());
    if (shortest) {
        names.ShareEncoded(buffer, stored, std::move(starts));
        return;
    }
    // Another writer's longer length forms: each name is stored again.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : stored.size();
        Cursor one(stored.substr(starts[i], end - starts[i]));
        names.push_back(one.StringView());
    }
}

std::size_t CountSize(std::size_t n) { return n < kBigCount ? 2 : 6; }

std::size_t StringSize(std::string_view s) { return CStringArray::PrefixSize(s.size()) + s.size(); }

}  // namespace

std::string WriteBookArchive(const std::vector<CGroupSpell>& groups) {
    // The exact size first, so that the bytes are built in one allocation.
    std::size_t size = CountSize(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const CGroupSpell& group = groups[g];
        size += g == 0 ? 6 + std::strlen(kGroupSpellClass) : 2;
        size += StringSize(group.m_strCaster) + StringSize(group.m_strLevel);
        size += CountSize(group.m_aSpells.size()) + group.m_aSpells.Encoded().size();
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
        // The names are held in their stored form already.
        out.append(group.m_aSpells.Encoded());
    }
    return out;
}

bool ReadBookArchive(std::string_view bytes, std::vector<CGroupSpell>& groups, std::string& error) {
    auto buffer = std::make_shared_for_overwrite<char[]>(bytes.size() == 0 ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(buffer.get(), bytes.data(), bytes.size());
    return ReadBookArchive(std::move(buffer), bytes.size(), groups, error);
}

bool ReadBookArchive(std::shared_ptr<const char[]> buffer, std::size_t size,
                     std::vector<CGroupSpell>& groups, std::string& error) {
    groups.clear();
    error.clear();
    Cursor in(std::string_view(buffer.get(), size));
    std::vector<CGroupSpell> read;
    const std::uint32_t count = in.Count();
    // The smallest group takes 6 bytes (tag, two empty strings, a count of
    // 0), so nothing is reserved for more than the file can hold.
    read.reserve(std::min<std::size_t>(count, in.Remaining() / 6));
    for (std::uint32_t g = 0; g < count && !in.Failed(); ++g) {
        ReadTag(in, g == 0);
        CGroupSpell& group = read.emplace_back();
        group.m_strCaster = in.StringView();
        group.m_strLevel = in.StringView();
        const std::uint32_t spells = in.Count();
        // Every name takes at least its length byte, so a count larger than
        // what is left of the file is a short file; nothing is reserved for it.
        if (!in.Failed() && spells > in.Remaining()) in.Fail("the file ends too early");
        ReadNames(in, buffer, spells, group.m_aSpells);
    }
    if (!in.Failed() && !in.AtEnd()) in.Fail("unexpected bytes after the last group");
    if (in.Failed()) {
        error = in.Error();
        return false;
    }
    groups = std::move(read);
    return true;
}
