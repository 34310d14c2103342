// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/LogJson.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "files/Utf8.h"

namespace {

// Parses JSON text strictly by recursive descent into a JsonValue tree, and writes strings back
// out as quoted JSON. ParseJson runs a reader over the whole text; ReadValue picks a branch from
// the next character, and ReadObject and ReadArray call it again for what they contain. The read
// methods share one cursor, m_pos, which moves forward and is not put back on failure, so a false
// result has to end the whole parse. AppendJsonString is independent of the reader and appends to
// the caller's buffer.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    // One value of any kind may stand at the top level, with spaces around it. Anything left after
    // it fails the parse, so "1 2" is refused.
    bool ReadWhole(JsonValue& value) {
        SkipSpaces();
        if (!ReadValue(value, 0)) return false;
        SkipSpaces();
        return m_pos == m_text.size();
    }

  private:
    // The '\0' returned at the end matches no JSON token, so callers can compare without a bounds
    // check. A real NUL byte in the text looks the same, which is why ReadString asks AtEnd first.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool AtEnd() const { return m_pos >= m_text.size(); }

    void SkipSpaces() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++m_pos;
    }

    // Moves the cursor only on a full match. It doesn't look at what follows: "truex" passes here
    // and fails in the caller, which finds the "x".
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }

    // Expects spaces to be skipped already. `depth` counts the containers around this value, so
    // the outermost object or array is read at depth 1.
    bool ReadValue(JsonValue& value, int depth) {
        if (AtEnd()) return false;
        switch (Peek()) {
            case '{':
                return ReadObject(value, depth + 1);
            case '[':
                return ReadArray(value, depth + 1);
            case '"':
                value.kind = JsonValue::Kind::String;
                return ReadString(value.string);
            case 't':
                value.kind = JsonValue::Kind::Bool;
                value.boolean = true;
                return Literal("true");
            case 'f':
                value.kind = JsonValue::Kind::Bool;
                return Literal("false");
            case 'n':
                value.kind = JsonValue::Kind::Null;
                return Literal("null");
            default:
                return ReadNumber(value);
        }
    }

    bool ReadObject(JsonValue& value, int depth) {
        // Bounds the recursion, so deeply nested input fails instead of exhausting the stack.
        if (depth > kMaxJsonDepth) return false;
        value.kind = JsonValue::Kind::Object;
        ++m_pos;
        SkipSpaces();
        if (Peek() == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpaces();
            std::string key;
            // A key is required on each pass, also after a comma, so {"a":1,} is refused.
            if (Peek() != '"' || !ReadString(key)) return false;
            SkipSpaces();
            if (Peek() != ':') return false;
            ++m_pos;
            SkipSpaces();
            JsonValue member;
            if (!ReadValue(member, depth)) return false;
            // A repeated key overwrites the earlier one: {"a":1,"a":2} keeps 2.
            value.members[key] = std::move(member);
            SkipSpaces();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() != '}') return false;
            ++m_pos;
            return true;
        }
    }

    bool ReadArray(JsonValue& value, int depth) {
        if (depth > kMaxJsonDepth) return false;
        value.kind = JsonValue::Kind::Array;
        ++m_pos;
        SkipSpaces();
        if (Peek() == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpaces();
            JsonValue item;
            // After a trailing comma, as in [1,], this meets the ']' and fails in ReadNumber.
            if (!ReadValue(item, depth)) return false;
            value.items.push_back(std::move(item));
            SkipSpaces();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() != ']') return false;
            ++m_pos;
            return true;
        }
    }

    bool ReadHex4(std::uint32_t& unit) {
        // The cursor never passes the end when this is called, so the unsigned subtraction cannot
        // wrap.
        if (m_text.size() - m_pos < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            // Each digit shifts the earlier ones up four bits: "00e9" gives 0, 0, 0xE, 0xE9.
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Called with the cursor just after the backslash. If the text ends there, Peek gives '\0' and
    // the default case fails.
    bool ReadEscape(std::string& out) {
        const char c = Peek();
        ++m_pos;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        std::uint32_t unit = 0;
        if (!ReadHex4(unit)) return false;
        // A low surrogate is valid only as the second half of a pair, read below.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!Literal("\\u") || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }

    // Appends to `out` without clearing it, so callers pass an empty string. The cursor must be on
    // the opening quote.
    bool ReadString(std::string& out) {
        ++m_pos;  // the opening quote
        for (;;) {
            if (AtEnd()) return false;
            const char c = Peek();
            if (c == '"') {
                ++m_pos;
                break;
            }
            // Control characters must be written as escapes. The cast matters where char is
            // signed: bytes of 0x80 and up would otherwise compare as negative and be refused.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                ++m_pos;
                if (!ReadEscape(out)) return false;
                continue;
            }
            out += c;
            ++m_pos;
        }
        // Raw bytes are copied unchecked above, so the encoding is checked once over the finished
        // string.
        return IsValidUtf8(out);
    }

    bool ReadNumber(JsonValue& value) {
        const std::size_t start = m_pos;
        if (Peek() == '-') ++m_pos;
        // A leading zero stands alone. In "01" the number ends after the 0, and the caller then
        // fails on the 1.
        if (Peek() == '0') {
            ++m_pos;
        } else if (Peek() >= '1' && Peek() <= '9') {
            while (Peek() >= '0' && Peek() <= '9') ++m_pos;
        } else {
            return false;
        }
        bool fraction = false;
        if (Peek() == '.') {
            fraction = true;
            ++m_pos;
            if (!(Peek() >= '0' && Peek() <= '9')) return false;
            while (Peek() >= '0' && Peek() <= '9') ++m_pos;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            fraction = true;
            ++m_pos;
            if (Peek() == '+' || Peek() == '-') ++m_pos;
            if (!(Peek() >= '0' && Peek() <= '9')) return false;
            while (Peek() >= '0' && Peek() <= '9') ++m_pos;
        }
        const std::string digits(m_text.substr(start, m_pos - start));
        if (!fraction) {
            // strtoll reports overflow only through errno and leaves it alone on success, so it
            // must be cleared first.
            errno = 0;
            const long long v = std::strtoll(digits.c_str(), nullptr, 10);
            if (errno == 0) {
                value.kind = JsonValue::Kind::Integer;
                value.integer = v;
                return true;
            }
        }
        // Reached with a fraction or exponent, or with an integer too big for long long:
        // 9223372036854775808 becomes a double and may lose precision. So 1.0 is a Number, while 1
        // is an Integer.
        value.kind = JsonValue::Kind::Number;
        value.number = std::strtod(digits.c_str(), nullptr);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

// The pointer refers into this value's own map and is null if the key is absent; it must not
// outlive the value or the member.
const JsonValue* JsonValue::Member(const std::string& key) const {
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

// On failure the partly filled tree is dropped, so callers get a complete value or none.
std::optional<JsonValue> ParseJson(std::string_view text) {
    JsonValue value;
    JsonReader reader(text);
    if (!reader.ReadWhole(value)) return std::nullopt;
    return value;
}

// Adds the surrounding quotes itself and keeps what `out` already holds.
void AppendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    const std::string utf8 = ToUtf8(text);
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                // Continues the for loop, skipping the general case below the switch.
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}
