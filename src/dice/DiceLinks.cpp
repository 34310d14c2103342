// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceLinks.h"

#include <optional>

namespace {

constexpr long kMaxCount = 32767;
constexpr long kMaxSides = 32768;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters, digits and the underscore belong to a word; so does any byte of a
// multi-byte character, so "é1d6" is one word and no dice.
bool IsWordByte(char c) {
    return IsDigit(c) || IsLetter(c) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// Reads the scan from one position on; every step either moves on and
// returns true, or leaves the position where it was.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    // A whole dice term from `at`, or nothing.
    std::optional<std::size_t> DiceTermEnd(std::size_t at) const {
        std::size_t i = at;
        long count = 1;
        if (IsDigit(Peek(i))) {
            if (!Number(i, count) || count < 1 || count > kMaxCount) return std::nullopt;
        }
        if (Lower(Peek(i)) != 'd') return std::nullopt;
        ++i;
        if (Peek(i) == '%') {
            ++i;
        } else if (Lower(Peek(i)) == 'f' && !IsWordByte(Peek(i + 1))) {
            ++i;
        } else {
            long sides = 0;
            if (!Number(i, sides) || sides < 1 || sides > kMaxSides) return std::nullopt;
        }
        Modifiers(i);
        // The term must end its word: "3d6th" or "1d6x2" is no dice.
        if (IsWordByte(Peek(i))) return std::nullopt;
        return i;
    }

    // An integer from `at` that ends its word.
    std::optional<std::size_t> IntegerEnd(std::size_t at) const {
        std::size_t i = at;
        long value = 0;
        if (!Number(i, value) || IsWordByte(Peek(i))) return std::nullopt;
        return i;
    }

    // The end of the link whose first term starts at `at`, or nothing.
    std::optional<std::size_t> LinkEnd(std::size_t at) const {
        const std::optional<std::size_t> first = DiceTermEnd(at);
        if (!first) return std::nullopt;
        std::size_t end = *first;
        for (;;) {
            std::size_t i = Spaces(end);
            if (Peek(i) != '+' && Peek(i) != '-') break;
            i = Spaces(i + 1);
            std::optional<std::size_t> next = DiceTermEnd(i);
            if (!next) next = IntegerEnd(i);
            if (!next) break;
            end = *next;
        }
        return end;
    }

    bool StartsWord(std::size_t at) const { return at == 0 || !IsWordByte(m_text[at - 1]); }

  private:
    char Peek(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }

    std::size_t Spaces(std::size_t i) const {
        while (Peek(i) == ' ') ++i;
        return i;
    }

    // Digits, kept below a bound so that a long run cannot overflow.
    bool Number(std::size_t& i, long& value) const {
        if (!IsDigit(Peek(i))) return false;
        value = 0;
        while (IsDigit(Peek(i))) {
            if (value <= kMaxSides) value = value * 10 + (Peek(i) - '0');
            ++i;
        }
        return true;
    }

    // A compare point: ">=", "<=", ">", "<" or "=" and a number.
    bool Compare(std::size_t& i) const {
        std::size_t j = i;
        if (Peek(j) == '>' || Peek(j) == '<') {
            ++j;
            if (Peek(j) == '=') ++j;
        } else if (Peek(j) == '=') {
            ++j;
        } else {
            return false;
        }
        long value = 0;
        if (!Number(j, value)) return false;
        i = j;
        return true;
    }

    void OptionalNumber(std::size_t& i) const {
        long value = 0;
        Number(i, value);
    }

    // Keep, drop, explode, reroll and success counting, in any order.
    void Modifiers(std::size_t& i) const {
        for (;;) {
            const char c = Lower(Peek(i));
            const char d = Lower(Peek(i + 1));
            if ((c == 'k' || c == 'd') && (d == 'h' || d == 'l')) {
                i += 2;
                OptionalNumber(i);
            } else if (c == 'k' || (c == 'd' && IsDigit(Peek(i + 1)))) {
                ++i;
                OptionalNumber(i);
            } else if (c == '!') {
                i += Peek(i + 1) == '!' ? 2 : 1;
                Compare(i);
            } else if (c == 'r') {
                std::size_t j = i + (d == 'o' ? 2 : 1);
                if (!Compare(j)) return;
                i = j;
            } else if (c == 'f') {
                std::size_t j = i + 1;
                if (!Compare(j)) return;
                i = j;
            } else if (!Compare(i)) {
                return;
            }
        }
    }

    std::string_view m_text;
};

}  // namespace

std::vector<DiceLink> FindDiceLinks(std::string_view text, std::size_t maxLinks) {
    std::vector<DiceLink> links;
    const Scanner scan(text);
    std::size_t i = 0;
    while (i < text.size() && links.size() < maxLinks) {
        const char c = text[i];
        if ((IsDigit(c) || Lower(c) == 'd') && scan.StartsWord(i)) {
            if (const std::optional<std::size_t> end = scan.LinkEnd(i)) {
                links.push_back({i, *end - i});
                i = *end;
                continue;
            }
        }
        // A word that is no dice is passed whole: "10d6" inside "x10d6" stays text.
        if (IsWordByte(c)) {
            while (i < text.size() && IsWordByte(text[i])) ++i;
        } else {
            ++i;
        }
    }
    return links;
}
