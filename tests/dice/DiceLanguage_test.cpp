// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceLanguage.h"

#include <gtest/gtest.h>

#include <map>

// Parses dice expressions and prints them back in canonical form, or checks the place and wording
// of the error. The tables pair a text with its canonical form or its refusal, and the canonical
// form must parse again to an equal tree. Later tests add saved rolls read through a lookup,
// labels, and the bounds on length, nesting and size. The last part looks for expressions inside
// sentences and holds the finder to the parser: what is found must also parse.
struct GrammarCase {
    const char* text;
    const char* canonical;  // null for a text that is refused
    std::size_t position;   // of the error
    const char* message;    // part of the error
};

// Position and message are fillers here; the test does not look at them for a text that parses.
GrammarCase Ok(const char* text, const char* canonical) { return {text, canonical, 0, ""}; }
// The null canonical form is what marks the case as a refusal.
GrammarCase Bad(const char* text, std::size_t position, const char* message) {
    return {text, nullptr, position, message};
}

std::ostream& operator<<(std::ostream& os, const GrammarCase& c) { return os << c.text; }

class Grammar : public testing::TestWithParam<GrammarCase> {};

// One body serves both tables, and whether a canonical form is present decides which half runs.
TEST_P(Grammar, ParsesAndPrintsBackCanonically) {
    const GrammarCase& c = GetParam();
    DiceParseError error;
    const std::optional<DiceExpr> expr = ParseDice(c.text, error);
    if (!c.canonical) {
        ASSERT_FALSE(expr) << FormatDice(*expr);
        // Positions count from 1, and an error at the end of the text lies one past it: "3d" fails
        // at 3 and the empty text at 1.
        EXPECT_EQ(error.position, c.position) << error.message;
        // Only a part of the message is compared, so a table entry can leave out the rest of the
        // wording.
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        return;
    }
    ASSERT_TRUE(expr) << error.message << " at " << error.position;
    const std::string canonical = FormatDice(*expr);
    EXPECT_EQ(canonical, c.canonical);
    // The canonical form is a fixed point and stands for the same tree.
    DiceParseError again;
    const std::optional<DiceExpr> reparsed = ParseDice(canonical, again);
    ASSERT_TRUE(reparsed) << again.message;
    // Comparing trees catches what equal text could hide, such as lost parentheses that change the
    // grouping.
    EXPECT_EQ(*reparsed, *expr);
}

// A comparison right after "!" belongs to the explosion, so in "8d6!>=5>=4" the 4 is the success
// count. The canonical form prints the count first, since "8d6!>=5" would read back as an
// explosion on 5 or more. Missing numbers are filled in: kh becomes kh1, and a bare r takes the
// lowest face, 1 on a d6 but -1 on a dF. Parentheses go only where the tree stays the same:
// "(1-2)-3" loses them, while "1+(2+3)" keeps them because its tree groups to the right.
INSTANTIATE_TEST_SUITE_P(
    Valid, Grammar,
    testing::Values(
        // dice
        Ok("3d6", "3d6"), Ok("d20", "1d20"), Ok("D8", "1d8"), Ok("d%", "1d100"), Ok("2d%", "2d100"),
        Ok("4dF", "4dF"), Ok("df", "1dF"), Ok("32767d32768", "32767d32768"), Ok("1d1", "1d1"),
        // keep and drop
        Ok("4d6kh3", "4d6kh3"), Ok("4d6k3", "4d6kh3"), Ok("4D6KH3", "4d6kh3"),
        Ok("2d20kl1", "2d20kl1"), Ok("4d6dl1", "4d6dl1"), Ok("4d6dh2", "4d6dh2"),
        Ok("2d6d1", "2d6dl1"), Ok("4d6kh", "4d6kh1"), Ok("4d6k", "4d6kh1"), Ok("4d6kl", "4d6kl1"),
        Ok("4d6dh", "4d6dh1"), Ok("4d6dl", "4d6dl1"),
        // explode and compound
        Ok("3d6!", "3d6!"), Ok("3d6!!", "3d6!!"), Ok("3d6!>=5", "3d6!>=5"),
        Ok("3d6!!>5", "3d6!!>5"), Ok("3d6!=1", "3d6!=1"),
        // reroll
        Ok("2d6r<2", "2d6r<2"), Ok("2d6r<=2", "2d6r<=2"), Ok("2d6r=1", "2d6r=1"),
        Ok("2d6r", "2d6r=1"), Ok("2d6r2", "2d6r=2"), Ok("2d6ro<3", "2d6ro<3"),
        Ok("2d6ro", "2d6ro=1"), Ok("4dFr", "4dFr=-1"), Ok("4dFr=-1", "4dFr=-1"),
        // success counting
        Ok("8d6>=5", "8d6>=5"), Ok("8d6>4", "8d6>4"), Ok("8d6<=2", "8d6<=2"), Ok("8d6<3", "8d6<3"),
        Ok("8d6=6", "8d6=6"), Ok("10d10>=8f<=1", "10d10>=8f<=1"), Ok("10d10>=8f1", "10d10>=8f=1"),
        // modifiers in any order come out in one
        Ok("4d6!kh3", "4d6kh3!"), Ok("4d6kh3r<2!", "4d6r<2kh3!"), Ok("8d6>=5!", "8d6>=5!"),
        Ok("8d6!>=5>=4", "8d6>=4!>=5"), Ok("8d6>=4!>=5", "8d6>=4!>=5"),
        // arithmetic
        Ok("1d4+1", "1d4+1"), Ok("2d6+1d4+3", "2d6+1d4+3"), Ok("2d6 + 1d4 + 3", "2d6+1d4+3"),
        Ok(" 1d8 * 2 ", "1d8*2"), Ok("1d6-1", "1d6-1"), Ok("10/3", "10/3"),
        Ok("(1d6+1)*2", "(1d6+1)*2"), Ok("((1d6))", "1d6"), Ok("1+2*3", "1+2*3"),
        Ok("(1+2)*3", "(1+2)*3"), Ok("1-(2-3)", "1-(2-3)"), Ok("(1-2)-3", "1-2-3"),
        Ok("1+(2+3)", "1+(2+3)"), Ok("2*(3*4)", "2*(3*4)"), Ok("8/(4/2)", "8/(4/2)"),
        Ok("-1d4", "-1d4"), Ok("--3", "--3"), Ok("1--3", "1--3"), Ok("2*-(3+4)", "2*-(3+4)"),
        Ok("-(1d6)", "-1d6"), Ok("7", "7"),
        // repetition
        Ok("3x3d6", "3x3d6"), Ok("3 X 3d6", "3x3d6"), Ok("1x1d20", "1x1d20"),
        Ok("1000x4d6kh3", "1000x4d6kh3"), Ok("2x(1d6+1)", "2x1d6+1"), Ok("2x3", "2x3"),
        // penetrating, min and max, unique, sorting
        Ok("4d6!p", "4d6!p"), Ok("4d6!P>=5", "4d6!p>=5"), Ok("4d6min3", "4d6min3"),
        Ok("4d6MAX4", "4d6max4"), Ok("4dFmax-1", "4dFmax-1"), Ok("4d6s", "4d6sa"),
        Ok("4d6sa", "4d6sa"), Ok("4d6SD", "4d6sd"), Ok("4d6skh3", "4d6kh3sa"),
        Ok("4d6sdkh3", "4d6kh3sd"), Ok("8d6u", "8d6u"), Ok("8d6uo", "8d6uo"),
        Ok("4d6!max5min2ur", "4d6r=1umin2max5!"), Ok("8d6sd>=5!p", "8d6>=5!psd"),
        // functions
        Ok("max(1d20,1d20)", "max(1d20,1d20)"), Ok("MAX( 1d20 , 1d20 )", "max(1d20,1d20)"),
        Ok("min(1d6,2d6,3)", "min(1d6,2d6,3)"), Ok("abs(1d6-4)", "abs(1d6-4)"),
        Ok("max(1d6)", "max(1d6)"), Ok("2*max(1,2)+abs(-1)", "2*max(1,2)+abs(-1)"),
        Ok("-abs(3)", "-abs(3)"), Ok("3xmax(1d20,1d20)", "3xmax(1d20,1d20)"),
        Ok("max((1+2)*3,(4))", "max((1+2)*3,4)"), Ok("d20", "1d20"),
        // labels and comments
        Ok("1d20[to hit]+1d4[bless]", "1d20[to hit]+1d4[bless]"),
        Ok("1d20[ to hit ] + 5[str]", "1d20[to hit]+5[str]"),
        Ok("1d20+5 # to hit", "1d20+5 # to hit"), Ok("1d20+5#to hit  ", "1d20+5 # to hit"),
        Ok("3x1d6[fire] # burn", "3x1d6[fire] # burn"), Ok("1d6[a#b]", "1d6[a#b]"),
        Ok("1d6 #", "1d6"), Ok("1d6[]", "1d6"),
        Ok("2*(1d6[\u00e9p\u00e9e]+1)", "2*(1d6[\u00e9p\u00e9e]+1)"),
        // critical and fumble ranges
        Ok("1d20cs>=19", "1d20cs>=19"), Ok("1d20cs20", "1d20cs=20"), Ok("1d20CF<=1", "1d20cf<=1"),
        Ok("1d20cf1cs>19kh1", "1d20kh1cs>19cf=1"),
        Ok("2d20kh1cs>=19[attack]", "2d20kh1cs>=19[attack]")));

// The position is that of the offending piece, not of the whole term: in "4d6k3kh2" the second
// keep starts at 6, and in "4d6kh0" the 0 itself is at 6. A number out of range is reported where
// it starts, so "32768d6" fails at 1. Limits are tested one step outside, as with 1001 repetitions
// or 32769 sides. Spaces are not allowed inside a term, so "2 d6" ends after the 2 and fails at 3.
INSTANTIATE_TEST_SUITE_P(
    Invalid, Grammar,
    testing::Values(
        Bad("", 1, "a number, a dice term or \"(\""), Bad("3d", 3, "a number of sides"),
        Bad("0d6", 1, "a number of dice from 1 to 32767"),
        Bad("32768d6", 1, "a number of dice from 1 to 32767"),
        Bad("1d0", 3, "a number of sides from 1 to 32768"),
        Bad("1d32769", 3, "a number of sides from 1 to 32768"),
        Bad("1dx", 3, "a number of sides, \"%\" or \"F\" after \"d\""),
        Bad("4d6kh0", 6, "a number from 1 to 32767 after \"kh\""),
        Bad("4d6k3kh2", 6, "no second keep or drop"), Bad("4d6!!!", 6, "no second explosion"),
        Bad("4d6r<", 6, "a number after \"r<\""), Bad("4d6r1r2", 6, "no second reroll"),
        Bad("4d6>=", 6, "a number after \">=\""), Bad("4d6>=5<2", 7, "no second success count"),
        Bad("4d6f1", 4, "a success count (>=N) before \"f\""),
        Bad("4d6>=5f", 8, "a number after \"f\""),
        Bad("2d6dx", 5, "a number, \"h\" or \"l\" after \"d\""),
        Bad("2d6+", 5, "a number, a dice term or \"(\""),
        Bad("2d6 d1", 5, "an operator (+ - * /) or the end"),
        Bad("2 d6", 3, "an operator (+ - * /) or the end"), Bad("(1d6", 5, "\")\" or an operator"),
        Bad("1d6)", 4, "closes nothing"), Bad("3x", 3, "a number, a dice term or \"(\""),
        Bad("0x1d6", 1, "a repetition from 1 to 1000"),
        Bad("1001x1d6", 1, "a repetition from 1 to 1000"),
        Bad("2x3x1d6", 4, "a repetition Kx stands only at the front"),
        Bad("1d6+2x3", 6, "a repetition Kx stands only at the front"),
        Bad("1000000001", 1, "a number from 0 to 1000000000"),
        Bad("1d6 ** 2", 6, "a number, a dice term or \"(\""),
        Bad("3d6+2abc", 6, "an operator (+ - * /) or the end"),
        Bad("4d6min", 7, "a number after \"min\""), Bad("4d6mo3", 4, "\"min\" or \"max\""),
        Bad("4d6min1min2", 8, "no second min"), Bad("4d6uu", 5, "no second unique"),
        Bad("4d6sasd", 6, "no second sort"), Bad("4d6!p!", 6, "no second explosion"),
        Bad("max1d6", 4, "\"(\" after \"max\""), Bad("max(1d6", 8, "\",\", \")\" or an operator"),
        Bad("abs(1,2)", 6, "\")\" or an operator"), Bad("foo(1)", 1, "a number, a dice term"),
        Bad("maxi(1)", 1, "a number, a dice term"), Bad("max()", 5, "a number, a dice term"),
        Bad("1d6[fire", 9, "\"]\" to close the label"), Bad("1d6[a[b]", 6, "\"]\" to close"),
        Bad("1d6[a\x01]", 6, "no control character"), Bad("1d6[a]]", 7, "an operator"),
        Bad("(1d6)[a]", 6, "an operator"), Bad("1d6[a][b]", 7, "an operator"),
        Bad("1d20cs", 7, "a number after \"cs\""), Bad("1d20cx1", 5, "\"cs\" or \"cf\""),
        Bad("1d20cs1cs2", 8, "no second cs"), Bad("@attack", 1, "no saved rolls here"),
        Bad("1d6+@", 6, "a saved roll's name after \"@\"")));

// A saved roll stands for its tree as if written in parentheses; the
// canonical form holds no @ and reads back alone.
TEST(Grammar, SavedRollsAreReadThroughTheLookup) {
    const std::map<std::string, std::string> saved{{"attack", "1d20+5 # to hit"},
                                                   {"bless", "1d4[bless]"},
                                                   {"both", "@attack+@bless"},
                                                   {"volley", "3x1d6"},
                                                   {"loop", "@loop2+1"},
                                                   {"loop2", "2*@loop"},
                                                   {"self", "@self"},
                                                   {"bad", "1d6+"},
                                                   {"deep", "@bad*2"}};
    // The lookup holds a reference to the map, which must outlive it. The view is copied into a
    // string because this map's find takes a std::string key, and nullopt tells the parser that
    // the name is unknown.
    const SavedRollLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = saved.find(std::string(name));
        if (it == saved.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        const char* text;
        const char* canonical;  // null: refused
        std::size_t position;
        const char* message;
    };
    // A saved comment survives when the roll stands alone, gives way to one written after it, and
    // is dropped inside a larger expression. "2*@attack" shows the implied parentheses; in
    // "@attack+@bless" they vanish because the tree is the same without them. A repetition is
    // accepted only if the saved roll is the whole text. Loops are refused with the chain of
    // names. For "@deep" the position 1 is in the outer text, while the message gives position 5
    // inside @bad, where the mistake is.
    for (const Case& c : {
             Case{"@attack", "1d20+5 # to hit", 0, ""},
             Case{"@attack # mine", "1d20+5 # mine", 0, ""},
             Case{"2*@attack", "2*(1d20+5)", 0, ""},
             Case{"@attack+@bless", "1d20+5+1d4[bless]", 0, ""},
             Case{"@both-1", "1d20+5+1d4[bless]-1", 0, ""},
             Case{"max(@bless,2)", "max(1d4[bless],2)", 0, ""},
             Case{"@volley", "3x1d6", 0, ""},
             Case{"2x@attack", "2x1d20+5", 0, ""},
             Case{"1+@volley", nullptr, 3, "without a repetition"},
             Case{"1+@nope", nullptr, 3, "there is none named @nope"},
             Case{"@loop", nullptr, 1, "does not use itself (@loop -> @loop2 -> @loop)"},
             Case{"1d4+@self", nullptr, 5, "does not use itself (@self -> @self)"},
             Case{"@deep", nullptr, 1, "in @bad: a number, a dice term or \"(\" at 5"},
         }) {
        DiceParseError error;
        const std::optional<DiceExpr> expr = ParseDice(c.text, error, lookup);
        if (!c.canonical) {
            EXPECT_FALSE(expr) << c.text;
            EXPECT_EQ(error.position, c.position) << c.text << ": " << error.message;
            EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
            continue;
        }
        ASSERT_TRUE(expr) << c.text << ": " << error.message;
        EXPECT_EQ(FormatDice(*expr), c.canonical);
        DiceParseError again;
        // Reading back without the lookup proves that no saved name is left in the canonical form.
        const auto reparsed = ParseDice(FormatDice(*expr), again);
        ASSERT_TRUE(reparsed) << again.message;
        EXPECT_EQ(*reparsed, *expr) << c.text;
    }
}

TEST(Grammar, TheLabelOfARoll) {
    DiceParseError error;
    // The labels are joined in the order of their terms. A comment takes their place, as the next
    // check shows, and with neither the result is empty.
    EXPECT_EQ(ParseDice("1d20[to hit]+1d4[bless]+2", error)->Label(), "to hit, bless");
    EXPECT_EQ(ParseDice("1d20[to hit]+5 # attack", error)->Label(), "attack");
    EXPECT_EQ(ParseDice("1d20+5", error)->Label(), "");
    // Long labels are bounded one by one and all together.
    EXPECT_FALSE(ParseDice("1d6[" + std::string(kMaxDiceLabelLength + 1, 'a') + "]", error));
    EXPECT_NE(error.message.find("a label of at most"), std::string::npos);
    std::string many;
    // Sixty labels of 190 characters make 11400 together. Each is short enough alone and the 119
    // numbers and operators are well under their limit, so the refusal must come from the sum of
    // the label lengths.
    for (int i = 0; i < 60; ++i)
        many += (i ? "+" : "") + std::string("1[") + std::string(190, 'x') + "]";
    EXPECT_FALSE(ParseDice(many, error));
    EXPECT_NE(error.message.find("in all"), std::string::npos);
}

TEST(Grammar, ErrorLineNamesTextPlaceAndExpectation) {
    DiceParseError error;
    ASSERT_FALSE(ParseDice("4d6kh0", error));
    EXPECT_EQ(DiceErrorLine("4d6kh0", error), "4d6kh0: a number from 1 to 32767 after \"kh\" at 6");
    // Echoed text cannot steer a terminal.
    ASSERT_FALSE(ParseDice("2d\x1b[31m", error));
    // The escape byte is printed as the four visible characters \x1b. Finding the expected start
    // at 0 with rfind is a prefix test, so the wording after it is left open.
    EXPECT_EQ(DiceErrorLine("2d\x1b[31m", error).rfind("2d\\x1b[31m: ", 0), 0u);
}

TEST(Grammar, BoundsOnLengthAndNesting) {
    DiceParseError error;
    EXPECT_TRUE(ParseDice(
        std::string(kMaxDiceNesting, '(') + "1" + std::string(kMaxDiceNesting, ')'), error));
    EXPECT_FALSE(ParseDice(
        std::string(kMaxDiceNesting + 1, '(') + "1" + std::string(kMaxDiceNesting + 1, ')'),
        error));
    // The opening parenthesis that goes one level too deep is the one reported: with n allowed, it
    // is number n + 1.
    EXPECT_EQ(error.position, static_cast<std::size_t>(kMaxDiceNesting) + 1);
    // Signs nest as parentheses do, so a run of minus signs cannot get past the depth bound.
    EXPECT_FALSE(ParseDice(std::string(kMaxDiceNesting + 1, '-') + "1", error));

    // 1000 numbers and operators at most: 500 ones and 499 pluses, then one more.
    std::string chain = "1";
    for (int i = 1; i < 500; ++i) chain += "+1";
    EXPECT_TRUE(ParseDice(chain, error)) << error.message;
    EXPECT_FALSE(ParseDice(chain + "+1", error));
    // 500 ones and 499 pluses are 999, and one more pair makes 1001. The error comes after the
    // added "+1" is read, one past the end: the chain is 999 characters long, so the position is
    // 1002.
    EXPECT_EQ(error.position, chain.size() + 3);
    EXPECT_NE(error.message.find("at most 1000"), std::string::npos) << error.message;
    EXPECT_FALSE(ParseDice(std::string(kMaxDiceTextLength + 1, ' ') + "1", error));
    // The place reported is the first character beyond the allowed length.
    EXPECT_EQ(error.position, kMaxDiceTextLength + 1);

    // The longest canonical form of the largest tree still reads back.
    std::string big = "d%k";
    // "d%k" is short to write but prints as "1d100kh1", so three characters become eight. With a
    // limit of 1000, this builds 499 terms and 498 operators, 997 in all. The canonical text must
    // still fit the length bound, or a printed roll could not be read back.
    for (std::size_t i = 2; i < kMaxDiceNodes / 2; ++i) big += "+d%k";
    const auto expr = ParseDice(big, error);
    ASSERT_TRUE(expr) << error.message;
    const std::string canonical = FormatDice(*expr);
    EXPECT_GT(canonical.size(), big.size());
    const auto again = ParseDice(canonical, error);
    ASSERT_TRUE(again) << error.message;
    EXPECT_EQ(*again, *expr);
}

TEST(DiceInText, ALinkIsNeverTooLongToRoll) {
    std::string text = "1d6";
    // This makes 601 terms, well past the 500 that the parser's limit on numbers and operators
    // lets through.
    for (int i = 0; i < 600; ++i) text += "+1d6";
    const std::size_t length = FindDiceAt(text, 0);
    DiceParseError error;
    EXPECT_TRUE(ParseDice(text.substr(0, length), error)) << error.message;
    // The finder stops after a whole term instead of giving up: 3 characters for the first and 4
    // for each of 499 more make 1999.
    EXPECT_EQ(length, 3 + 499 * 4u);  // 500 terms, 499 operators
}

TEST(Grammar, TermsComeLeftToRight) {
    DiceParseError error;
    const auto expr = ParseDice("(1d4+2d6)*3d8-4d10", error);
    ASSERT_TRUE(expr);
    std::vector<int> sides;
    for (const DiceTerm* t : expr->Terms()) sides.push_back(t->sides);
    // The order is that of the text and not of the operators' precedence. It matters because a
    // roll's draws are matched to its terms from left to right.
    EXPECT_EQ(sides, (std::vector<int>{4, 6, 8, 10}));
}

// One sentence and the expressions to be found in it, in order and as written.
struct TextCase {
    const char* text;
    std::vector<std::string> dice;
};

class DiceInText : public testing::TestWithParam<TextCase> {};

TEST_P(DiceInText, FindsTheExpressionsOfRunningText) {
    const TextCase& c = GetParam();
    std::vector<std::string> found;
    for (const DiceSpan& span : FindDiceInText(c.text)) {
        const std::string text = std::string(c.text).substr(span.start, span.length);
        found.push_back(text);
        DiceParseError error;
        EXPECT_TRUE(ParseDice(text, error)) << text;
        // Asking at the start of a span must give the same length as the scan, so code that links
        // a text and code that looks up one place agree.
        EXPECT_EQ(FindDiceAt(c.text, span.start), span.length);
    }
    EXPECT_EQ(found, c.dice);
}

// A sign with no term after it stays text: "1d6+ is not more" gives 1d6. A letter directly after
// the term spoils it, so 2d4th and d6d give nothing, and so does a repetition like 3x3d6, whose
// 3d6 is not picked out either. Spaces around a sign are kept in the piece, and parentheses around
// the dice are left outside.
INSTANTIATE_TEST_SUITE_P(
    Sentences, DiceInText,
    testing::Values(TextCase{"The missile deals 1d4+1 points of damage.", {"1d4+1"}},
                    TextCase{"1d6 per level (maximum 10d6)", {"1d6", "10d6"}},
                    TextCase{"a 10-foot radius", {}}, TextCase{"a 1st level spell", {}},
                    TextCase{"an area of 10 x 10 feet", {}},
                    TextCase{"heals 2d8 + 2 hit points", {"2d8 + 2"}},
                    TextCase{"2d6+1d4+3 damage", {"2d6+1d4+3"}},
                    TextCase{"roll 4d6kh3 for each ability", {"4d6kh3"}},
                    TextCase{"d% chance, or dF for luck", {"d%", "dF"}},
                    TextCase{"1d6 -1 per round", {"1d6 -1"}}, TextCase{"1d6+ is not more", {"1d6"}},
                    TextCase{"1d6 + more", {"1d6"}},
                    TextCase{"lasts 1d6 rounds and 2d4th", {"1d6"}},
                    TextCase{"the dwarf d6d and hd4", {}}, TextCase{"3x3d6 is no link", {}},
                    TextCase{"(1d8)", {"1d8"}}, TextCase{"1D10+5, 2d20", {"1D10+5", "2d20"}}));
