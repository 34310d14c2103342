// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FieldCondition.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct MatchCase {
    const char* condition;
    const char* line;
    bool matches;
};

class MatchFieldCases : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchFieldCases, AsTheSyntaxReads) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchField(c.line, c.condition), c.matches)
        << "condition \"" << c.condition << "\" against \"" << c.line << "\"";
    // The compiled form gives the same answer.
    EXPECT_EQ(FieldCondition(c.condition).Matches(c.line), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, MatchFieldCases,
    testing::Values(
        // The label is cut away before the test.
        MatchCase{"yds", "Range: 10 yds./level", true},
        MatchCase{"range", "Range: 10 yds./level", false},
        // Letter case does not count, on either side.
        MatchCase{"YDS", "Range: 10 yds./level", true}, MatchCase{"Yds", "Range: 10 YDS.", true},
        MatchCase{"yds", "Range: 10 Yds.", true},
        // AnyOf, AllOf.
        MatchCase{"touch;10 yds", "Range: Touch", true},
        MatchCase{"10+yds", "Range: 10 yds.", true}, MatchCase{"10+yds", "Range: 10 ft.", false},
        // "?" separates only in a plain condition.
        MatchCase{"fire?ice", "Components: ice", true},
        MatchCase{"fire?ice", "Components: fire", true},
        MatchCase{"fire?ice", "Components: water", false},
        // The first operator row decides; later operators are literal.
        MatchCase{"a;b+c", "Area: b+c", true}, MatchCase{"a;b+c", "Area: b or c", false},
        MatchCase{"a+b>c", "Area: a b>c", true}, MatchCase{"x?y;z", "Area: x?y", true},
        MatchCase{"x?y;z", "Area: x", false},
        // Spaces belong to terms.
        MatchCase{"fire; ice", "Duration:ice", false},
        MatchCase{"fire; ice", "Duration: ice", true},
        // Trailing separators make an empty term, which occurs everywhere.
        MatchCase{"fire;", "Range: Touch", true}, MatchCase{"fire?", "Range: Touch", true},
        MatchCase{"fire+", "Range: Touch", false}, MatchCase{"fire+", "Range: fire", true},
        MatchCase{";", "", true}, MatchCase{"a+", "", false}, MatchCase{"+", "", true},
        // Greater than: the term sorts before the number text.
        MatchCase{"30>", "Range: 60 yds.", true}, MatchCase{"30>", "Range: 120 yds.", false},
        MatchCase{"30>", "Range: Touch", false}, MatchCase{"30>", "Range: 30 yds.", false},
        MatchCase{"30>", "Range: 300 yds.", true},
        // Less than: after it; text order, so 30 sorts after 120.
        MatchCase{"30<", "Range: 20 yds.", true}, MatchCase{"30<", "Range: 120 yds.", true},
        MatchCase{"30<", "Range: Touch", true}, MatchCase{"30<", "Range: 60 yds.", false},
        MatchCase{"100>", "Range: 60 yds.", true},
        // The empty term before ">" sorts before every non-empty number.
        MatchCase{">30", "Range: 5 ft.", true}, MatchCase{">30", "Range: Touch", false},
        MatchCase{"<30", "Range: 5 ft.", false},
        // The text after the operator is ignored; leading blanks of the
        // condition and of the value are skipped.
        MatchCase{"30>yds", "Range: 60 yds.", true}, MatchCase{"  30>", "Range: 60", true},
        MatchCase{"30>", "Range:    60 yds.", true}, MatchCase{"30>", "Range:\t60 yds.", true},
        // A line without a colon is tested whole; only the first colon cuts.
        MatchCase{"evocation", "(Evocation)", true},
        MatchCase{"one", "Area of Effect: zone: one", true},
        MatchCase{"zone", "Area of Effect: zone: one", true},
        MatchCase{"effect", "Area of Effect: zone: one", false},
        MatchCase{"2", "Casting Time: 1 round: 2 turns", true},
        // A ":" in the condition is an ordinary character.
        MatchCase{"of effect:", "Area of Effect: x", false}, MatchCase{"a:b", "Note: a:b", true},
        // Beyond ASCII: Latin-1 capitals written as UTF-8 fold too.
        MatchCase{"\xC3\x89T\xC3\x89", "Durata: \xC3\xA9t\xC3\xA9", true},
        MatchCase{"\xC3\x97", "x: \xC3\xB7", false},
        // A C3 that starts no character leaves the capital after it a letter.
        MatchCase{"\xC3"
                  "A",
                  "x: \xC3"
                  "a",
                  true},
        MatchCase{"\xC3"
                  "a",
                  "x: \xC3"
                  "A",
                  true}));

TEST(SplitQuery, KindsAndTermsAsWritten) {
    struct Case {
        const char* condition;
        QueryKind kind;
        std::vector<std::string> terms;
    };
    const Case cases[] = {
        {"fire", QueryKind::Plain, {"fire"}},
        {"", QueryKind::Plain, {""}},
        {"fire?ice", QueryKind::Plain, {"fire", "ice"}},
        {"a;b+c", QueryKind::AnyOf, {"a", "b+c"}},
        {";a;;b;", QueryKind::AnyOf, {"", "a", "", "b", ""}},
        {"fire; ice", QueryKind::AnyOf, {"fire", " ice"}},
        {"10+yds", QueryKind::AllOf, {"10", "yds"}},
        {"a+b>c<d?e", QueryKind::AllOf, {"a", "b>c<d?e"}},
        {" 30>yds", QueryKind::GreaterThan, {"30"}},
        {"3 0>", QueryKind::GreaterThan, {"3 0"}},
        {">30", QueryKind::GreaterThan, {""}},
        {"a<b>c", QueryKind::GreaterThan, {"a<b"}},
        {"\t30<x", QueryKind::LessThan, {"30"}},
        {"a:b", QueryKind::Plain, {"a:b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> terms{"before"};
        EXPECT_EQ(SplitQuery(c.condition, terms), c.kind) << c.condition;
        std::vector<std::string> expected{"before"};
        expected.insert(expected.end(), c.terms.begin(), c.terms.end());
        EXPECT_EQ(terms, expected) << c.condition;
    }
}

TEST(MatchField, LeavesTheCallersStringsAlone) {
    const std::string line = "Range: TOUCH";
    const std::string condition = "Touch";
    EXPECT_TRUE(MatchField(line, condition));
    EXPECT_EQ(line, "Range: TOUCH");
    EXPECT_EQ(condition, "Touch");
}

}  // namespace
