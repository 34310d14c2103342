// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FieldCondition.h"

#include <utility>

namespace {

// White space: the space and TAB to CR, whatever the locale (bytes above 127
// never count, so accented letters are never trimmed).
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    return s.substr(i);
}

// The first row of the kind table whose character occurs in `condition`.
QueryKind KindOf(std::string_view condition) {
    if (condition.find(';') != std::string_view::npos) return QueryKind::AnyOf;
    if (condition.find('+') != std::string_view::npos) return QueryKind::AllOf;
    if (condition.find('>') != std::string_view::npos) return QueryKind::GreaterThan;
    if (condition.find('<') != std::string_view::npos) return QueryKind::LessThan;
    return QueryKind::Plain;
}

char SeparatorOf(QueryKind kind) {
    switch (kind) {
        case QueryKind::AnyOf:
            return ';';
        case QueryKind::AllOf:
            return '+';
        case QueryKind::GreaterThan:
            return '>';
        case QueryKind::LessThan:
            return '<';
        case QueryKind::Plain:
            break;
    }
    return '?';
}

// The value of a field line: the text after its first ":", or the whole line.
std::string_view CutLabel(std::string_view line) {
    const std::size_t colon = line.find(':');
    return colon == std::string_view::npos ? line : line.substr(colon + 1);
}

// The leading run of digits after the leading white space.
std::string_view NumberText(std::string_view value) {
    value = TrimLeft(value);
    std::size_t n = 0;
    while (n < value.size() && value[n] >= '0' && value[n] <= '9') ++n;
    return value.substr(0, n);
}

}  // namespace

void FoldCase(std::string& text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            text[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < n) {
            // U+00C0..U+00DE in UTF-8 are C3 80..C3 9E; their small letters
            // are 0x20 further on. C3 97 is the multiplication sign. A byte
            // after C3 that is no continuation byte starts a character of its
            // own, and is looked at as one.
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if ((next & 0xC0) != 0x80) continue;
            if (next <= 0x9E && next != 0x97) text[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
}

QueryKind SplitQuery(std::string condition, std::vector<std::string>& terms) {
    const QueryKind kind = KindOf(condition);
    const char sep = SeparatorOf(kind);
    std::string_view rest = condition;
    if (kind == QueryKind::GreaterThan || kind == QueryKind::LessThan) {
        rest = TrimLeft(rest);
        // The operator occurs in the condition, and the leading white space
        // cut away holds none.
        terms.emplace_back(rest.substr(0, rest.find(sep)));
        return kind;
    }
    for (std::size_t at = rest.find(sep); at != std::string_view::npos; at = rest.find(sep)) {
        terms.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    terms.emplace_back(rest);
    return kind;
}

FieldCondition::FieldCondition(std::string condition) {
    FoldCase(condition);
    m_kind = SplitQuery(std::move(condition), m_terms);
}

void FieldCondition::Value(std::string_view line, std::string& value) {
    value.assign(CutLabel(line));
    FoldCase(value);
}

bool FieldCondition::Matches(std::string_view line) const {
    std::string value;
    Value(line, value);
    return MatchesValue(value);
}

bool FieldCondition::MatchesValue(std::string_view value) const {
    auto occurs = [&value](const std::string& term) {
        return value.find(term) != std::string_view::npos;
    };
    switch (m_kind) {
        case QueryKind::AnyOf:
        case QueryKind::Plain:
            for (const std::string& term : m_terms)
                if (occurs(term)) return true;
            return false;
        case QueryKind::AllOf:
            for (const std::string& term : m_terms)
                if (!occurs(term)) return false;
            return true;
        case QueryKind::GreaterThan:
        case QueryKind::LessThan: {
            // Compared as text, character by character by unsigned code, a
            // beginning sorting before the longer string: never as numbers.
            const int order = std::string_view(m_terms.front()).compare(NumberText(value));
            return m_kind == QueryKind::GreaterThan ? order < 0 : order > 0;
        }
    }
    return false;
}

bool MatchField(std::string line, std::string condition) {
    return FieldCondition(std::move(condition)).Matches(line);
}
