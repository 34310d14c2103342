// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A catalogue's rule for choosing a plural form: the C expression of its
// header's "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);"
// in the subset gettext reads: n, unsigned numbers, parentheses, ! * / % + -
// < > <= >= == != && || and ?:, with C's precedence.
class CPluralRule {
  public:
    // The rule of English and Italian: one form for one, another for the rest.
    CPluralRule();

    // The rule of the header's Plural-Forms line; empty when the header has
    // none, or it is not one gettext would read.
    static std::optional<CPluralRule> FromHeader(std::string_view header);
    // The rule of an expression, for `forms` forms; empty when it is not one.
    static std::optional<CPluralRule> Parse(std::string_view expression, unsigned long forms);

    // The form (0 to Forms() - 1) for the count `n`; a rule that names a form
    // beyond them, or divides by zero, gives the first.
    std::size_t FormFor(unsigned long n) const;
    unsigned long Forms() const { return m_forms; }

    // The deepest nesting an expression may have, and its longest text.
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxLength = 1000;

  private:
    enum class Op : std::uint8_t {
        Number,
        N,
        Not,
        Mul,
        Div,
        Mod,
        Add,
        Sub,
        Less,
        Greater,
        LessEq,
        GreaterEq,
        Equal,
        NotEqual,
        And,
        Or,
        Choose
    };
    struct Node {
        Op op;
        unsigned long value = 0;     // a Number's
        int a = -1, b = -1, c = -1;  // operands, by index
    };
    friend class CPluralParser;
    struct Empty {};
    explicit CPluralRule(Empty) {}
    unsigned long Evaluate(int node, unsigned long n, bool& failed) const;

    std::vector<Node> m_nodes;
    int m_root = -1;
    unsigned long m_forms = 2;
};
