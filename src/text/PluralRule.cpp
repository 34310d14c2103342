// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/PluralRule.h"

#include <limits>
#include <string>

// Parses a plural expression by recursive descent into a CPluralRule's nodes, which the rule then
// evaluates for a count. FromHeader cuts the two fields out of the header, Parse checks their
// limits and runs this parser, and FormFor walks the finished tree from m_root. Nodes refer to
// their operands by index, and an operand is stored before the node that uses it. A parse failure
// travels up as -1; Parse then discards the partly filled rule.
class CPluralParser {
  public:
    CPluralParser(std::string_view text, CPluralRule& rule) : m_text(text), m_rule(rule) {}

    // Text left over after a valid expression is a failure too: "n != 1 2" is refused. The root is
    // set only on success, so an unfinished tree keeps m_root at -1.
    bool ParseWhole() {
        const int root = Conditional(0);
        SkipSpaces();
        if (root < 0 || m_pos != m_text.size()) return false;
        m_rule.m_root = root;
        return true;
    }

  private:
    using Op = CPluralRule::Op;

    void SkipSpaces() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    // Takes `token` when it comes next.
    bool Take(std::string_view token) {
        SkipSpaces();
        // m_pos never passes the end, so substr cannot throw; at the end it yields "", which
        // matches no real token.
        if (m_text.substr(m_pos, token.size()) != token) return false;
        m_pos += token.size();
        return true;
    }
    // Takes a one-character operator that is not the start of a longer one.
    bool TakeAlone(char c, char notFollowedBy) {
        SkipSpaces();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
        // Keeps the "!" of "!=" from being read as a negation.
        if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == notFollowedBy) return false;
        ++m_pos;
        return true;
    }
    // Checks the operands the operator needs, so callers can pass a failed parse straight in and
    // get -1 back. The new node's index is above those of its operands, so the tree has no cycles.
    int Make(Op op, int a = -1, int b = -1, int c = -1, unsigned long value = 0) {
        if (a < 0 && op != Op::Number && op != Op::N) return -1;
        if (b < 0 && op != Op::Number && op != Op::N && op != Op::Not) return -1;
        if (c < 0 && op == Op::Choose) return -1;
        m_rule.m_nodes.push_back({op, value, a, b, c});
        return static_cast<int>(m_rule.m_nodes.size() - 1);
    }

    // Both branches recurse, which groups ?: to the right: in "n==1 ? 0 : n==2 ? 1 : 2" the second
    // test becomes the `no` branch of the first. Each nested branch costs one level of depth.
    int Conditional(int depth) {
        if (depth > CPluralRule::kMaxDepth) return -1;
        const int test = Or(depth);
        // Without a "?" the test is the whole expression; a failed test also leaves here as -1.
        if (test < 0 || !Take("?")) return test;
        const int yes = Conditional(depth + 1);
        if (yes < 0 || !Take(":")) return -1;
        const int no = Conditional(depth + 1);
        return Make(Op::Choose, test, yes, no);
    }
    // The binary operators by precedence, loosest first; a longer token
    // before the one it starts with.
    struct Binary {
        std::string_view token;
        Op op;
    };
    static constexpr int kLevels = 6;
    // Shorter rows are filled up with empty tokens. Level must skip these, since Take would match
    // an empty token anywhere.
    static constexpr Binary kBinaries[kLevels][4] = {
        {{"||", Op::Or}},
        {{"&&", Op::And}},
        {{"==", Op::Equal}, {"!=", Op::NotEqual}},
        {{"<=", Op::LessEq}, {">=", Op::GreaterEq}, {"<", Op::Less}, {">", Op::Greater}},
        {{"+", Op::Add}, {"-", Op::Sub}},
        {{"*", Op::Mul}, {"/", Op::Div}, {"%", Op::Mod}},
    };

    // Left to right within a level, as C groups them.
    int Or(int depth) { return Level(0, depth); }
    // Reads operands from the next tighter level and folds each into `left`, so "n-2-1" becomes
    // (n-2)-1. The level past the last row is the unary one.
    int Level(int level, int depth) {
        if (level == kLevels) return Unary(depth);
        int left = Level(level + 1, depth);
        while (left >= 0) {
            const Binary* taken = nullptr;
            for (const Binary& b : kBinaries[level])
                if (!b.token.empty() && Take(b.token)) {
                    taken = &b;
                    break;
                }
            if (!taken) break;
            // A right operand that failed makes this -1, which ends the loop.
            left = Make(taken->op, left, Level(level + 1, depth));
        }
        return left;
    }
    // "!" binds tighter than the binary operators: "!n%10" is (!n)%10. The depth check bounds the
    // recursion of a long run of "!".
    int Unary(int depth) {
        if (depth > CPluralRule::kMaxDepth) return -1;
        if (TakeAlone('!', '=')) return Make(Op::Not, Unary(depth + 1));
        return Primary(depth);
    }
    int Primary(int depth) {
        SkipSpaces();
        if (m_pos >= m_text.size()) return -1;
        const char c = m_text[m_pos];
        if (c == 'n') {
            ++m_pos;
            return Make(Op::N);
        }
        if (c >= '0' && c <= '9') {
            unsigned long value = 0;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
                const unsigned long digit = static_cast<unsigned long>(m_text[m_pos] - '0');
                // Tests for overflow before multiplying. If the largest value were 255, a digit 6
                // would allow at most (255-6)/10 = 24 before it, so 25 followed by 6 is refused,
                // while 25 followed by 5 still fits.
                if (value > (std::numeric_limits<unsigned long>::max() - digit) / 10) return -1;
                value = value * 10 + digit;
                ++m_pos;
            }
            return Make(Op::Number, -1, -1, -1, value);
        }
        if (c == '(') {
            ++m_pos;
            // A parenthesis restarts at the loosest operator, one level deeper, so Conditional's
            // limit also bounds nested parentheses.
            const int inner = Conditional(depth + 1);
            if (inner < 0 || !Take(")")) return -1;
            return inner;
        }
        return -1;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    CPluralRule& m_rule;
};

// Builds the default rule with the same parser. With m_forms at 2, a count of 1 gives form 0, and
// 0 or 5 gives form 1.
CPluralRule::CPluralRule() {
    CPluralParser parser("n != 1", *this);
    parser.ParseWhole();
}

std::optional<CPluralRule> CPluralRule::Parse(std::string_view expression, unsigned long forms) {
    // The length bounds the nodes, and so how deep their evaluation goes.
    if (forms == 0 || forms > 100 || expression.size() > kMaxLength) return std::nullopt;
    // Starts without nodes; the default constructor would already have parsed "n != 1" into the
    // rule.
    CPluralRule rule{Empty{}};
    rule.m_forms = forms;
    CPluralParser parser(expression, rule);
    if (!parser.ParseWhole()) return std::nullopt;
    return rule;
}

namespace {

// The value of `key=` in the line, up to the ';' that ends it.
std::optional<std::string_view> Field(std::string_view line, std::string_view key) {
    std::size_t at = 0;
    for (;;) {
        at = line.find(key, at);
        if (at == std::string_view::npos) return std::nullopt;
        // "plural=" inside "nplurals=" is not it.
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t' || line[at - 1] == ';') break;
        // In "nplurals=2; plural=n!=1" the first "plural" follows an 'n', so the search goes on
        // past it to the one after the space.
        at += key.size();
    }
    std::size_t start = at + key.size();
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    if (start >= line.size() || line[start] != '=') return std::nullopt;
    ++start;
    // The last field may lack its ';' and then runs to the end of the line.
    const std::size_t end = line.find(';', start);
    return line.substr(start, end == std::string_view::npos ? line.size() - start : end - start);
}

}  // namespace

std::optional<CPluralRule> CPluralRule::FromHeader(std::string_view header) {
    constexpr std::string_view kKey = "Plural-Forms:";
    std::size_t at = header.find(kKey);
    // The key counts only at the start of a line, so "X-Plural-Forms:" is passed over.
    while (at != std::string_view::npos && at != 0 && header[at - 1] != '\n')
        at = header.find(kKey, at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view line = header.substr(at + kKey.size());
    line = line.substr(0, line.find('\n'));
    const auto forms = Field(line, "nplurals");
    const auto plural = Field(line, "plural");
    if (!forms || !plural) return std::nullopt;
    std::string count(*forms);
    while (!count.empty() && (count.back() == ' ' || count.back() == '\t')) count.pop_back();
    // Three digits at most keep stoul from overflowing; Parse then refuses 0 and anything above
    // 100.
    if (count.empty() || count.size() > 3 ||
        count.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return Parse(*plural, std::stoul(count));
}

// Computes in unsigned long, so 0 - 1 wraps to the largest value; comparisons and logic give 0 or
// 1. `failed` is only ever set here, so the caller must start it at false.
unsigned long CPluralRule::Evaluate(int node, unsigned long n, bool& failed) const {
    const Node& e = m_nodes[static_cast<std::size_t>(node)];
    // Only the operands C would evaluate are: a division by zero in a branch
    // not taken is no failure.
    auto a = [&] { return Evaluate(e.a, n, failed); };
    auto b = [&] { return Evaluate(e.b, n, failed); };
    auto divisor = [&] {
        const unsigned long d = b();
        if (d == 0) failed = true;
        return d == 0 ? 1 : d;
    };
    switch (e.op) {
        case Op::Number:
            return e.value;
        case Op::N:
            return n;
        case Op::Not:
            return !a();
        case Op::Mul:
            return a() * b();
        case Op::Div: {
            const unsigned long x = a();
            return x / divisor();
        }
        case Op::Mod: {
            const unsigned long x = a();
            return x % divisor();
        }
        case Op::Add:
            return a() + b();
        case Op::Sub: {
            const unsigned long x = a();
            return x - b();
        }
        case Op::Less: {
            const unsigned long x = a();
            return x < b();
        }
        case Op::Greater: {
            const unsigned long x = a();
            return x > b();
        }
        case Op::LessEq: {
            const unsigned long x = a();
            return x <= b();
        }
        case Op::GreaterEq: {
            const unsigned long x = a();
            return x >= b();
        }
        case Op::Equal:
            return a() == b();
        case Op::NotEqual:
            return a() != b();
        case Op::And:
            // Short-circuits as C does: in "n != 0 && 10 / n" a count of 0 never reaches the
            // division, so `failed` stays false.
            return a() && b();
        case Op::Or:
            return a() || b();
        case Op::Choose:
            return a() ? b() : Evaluate(e.c, n, failed);
    }
    return 0;
}

std::size_t CPluralRule::FormFor(unsigned long n) const {
    if (m_root < 0) return 0;
    bool failed = false;
    const unsigned long form = Evaluate(m_root, n, failed);
    // The range check keeps the result a usable form index: the rule "n" with two forms gives 1
    // for a count of 1, but 0 for a count of 5.
    return !failed && form < m_forms ? static_cast<std::size_t>(form) : 0;
}
