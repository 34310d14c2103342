// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceLanguage.h"

#include <algorithm>

#include "files/EchoText.h"
#include "text/Translate.h"

namespace {

// The largest integer literal: beyond it a typo rather than a roll.
constexpr long long kMaxLiteral = 1000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Letters are ASCII alone, whatever the locale: a byte of a multi-byte UTF-8 character is neither
// letter nor digit, so it ends a word for the searches at the end of the file.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsDigit(c) || IsAlpha(c); }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Thrown inside the parser only; ParseDice turns it into its error.
struct Failure {
    std::size_t index;  // 0-based
    // Fills the middle of "%1: %2 at %3" in DiceErrorLine, so it usually names what was expected
    // at the place, as "a number, a dice term or "("".
    std::string message;
    bool inSaved = false;  // already says which saved roll it is in
};

// A recursive descent over one text: ParseSum calls ParseProduct, that ParseUnary, that
// ParsePrimary, and each returns the index of the node standing for what it read. Children are
// added before their parent, so a child's index is the lower one and the root comes last. An error
// leaves through Fail as a Failure, whatever the depth. The text is only viewed, so it must
// outlive the parser, and ParseWhole moves the expression out, so a parser reads one expression.
class Parser {
  public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Saved rolls, and the names of those being read (outermost first).
    void UseSaved(const SavedRollLookup* saved, std::vector<std::string> using_, int depth,
                  std::size_t labels) {
        // Only the address is kept, so the lookup must outlive the parser. Depth and label length
        // come from the enclosing text: the limits then hold over a chain of saved rolls together,
        // not for each text anew.
        m_saved = saved;
        m_using = std::move(using_);
        m_depth = depth;
        m_labels = labels;
    }
    std::size_t LabelsLength() const { return m_labels; }

    DiceExpr ParseWhole() {
        SkipSpaces();
        // Tried before anything else, because a saved roll standing alone keeps its repetition and
        // comment, while ParseSaved refuses a repetition and takes the nodes alone. When more
        // follows, the place is back at "@" and the normal path reads it again.
        if (Peek() == '@' && AloneSaved()) return std::move(m_expr);
        TryRepeat();
        m_expr.root = ParseSum(m_depth);
        SkipSpaces();
        if (Peek() == '#') {
            ++m_pos;
            m_expr.comment = ReadLabelText('\0');
        }
        if (!AtEnd()) {
            if (Peek() == ')') Fail(_("an operator or the end (this \")\" closes nothing)"));
            Fail(_("an operator (+ - * /) or the end"));
        }
        return std::move(m_expr);
    }

    // One dice term at the current place; false, with the place unchanged,
    // when none starts here.
    bool ParseDiceTermHere(DiceTerm& term) {
        // Looks past the digits for a "d" before anything is read, so "12+1" returns false with
        // the place and `term` untouched, and ParsePrimary can read the 12 as a number.
        const std::size_t start = m_pos;
        while (IsDigit(Peek())) ++m_pos;
        const bool counted = m_pos > start;
        if (Lower(Peek()) != 'd') {
            m_pos = start;
            return false;
        }
        // Back to the first digit: the count is now read again with its range checked, and an
        // error about it points at its start.
        m_pos = start;
        term = DiceTerm{};
        if (counted)
            term.count = static_cast<int>(
                ReadNumberIn(1, kMaxDiceCount, _("a number of dice from %1 to %2")));
        ++m_pos;
        ParseSides(term);
        ParseModifiers(term);
        return true;
    }

    std::size_t Position() const { return m_pos; }
    void SetPosition(std::size_t pos) { m_pos = pos; }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }

    // The error is placed wherever m_pos stands. A caller that has already read past the faulty
    // part therefore sets m_pos back before it calls this.
    [[noreturn]] void Fail(std::string message) const { throw Failure{m_pos, std::move(message)}; }

  private:
    void SkipSpaces() {
        while (IsSpace(Peek())) ++m_pos;
    }

    // Digits at the place, moved past; the caller has seen the first one. A
    // number beyond kMaxLiteral comes back as kMaxLiteral + 1.
    long long ReadNumber() {
        long long value = 0;
        while (IsDigit(Peek())) {
            // Held at kMaxLiteral + 1 after each digit, so the largest product is about ten
            // thousand million, far inside long long, and no run of digits can overflow. The held
            // value is still above kMaxLiteral, so a range check that ends there or lower refuses
            // it.
            value = std::min(value * 10 + (Peek() - '0'), kMaxLiteral + 1);
            ++m_pos;
        }
        return value;
    }

    // A number that must lie in min..max, `what` naming it in the error.
    long long ReadNumberIn(long long min, long long max, const std::string& what) {
        const std::size_t start = m_pos;
        const long long value = ReadNumber();
        if (value < min || value > max) {
            m_pos = start;
            Fail(Fill(what, {std::to_string(min), std::to_string(max)}));
        }
        return value;
    }

    // Reads "3x" or "3 x " at the front. The digits may as well be a dice count or a number, so
    // without an "x" after them the place goes back and ParseSum reads them afresh. Zero is
    // refused, since a repeat of 0 stands for no repetition; "1x1d6" keeps its 1 and FormatDice
    // writes it back.
    void TryRepeat() {
        const std::size_t start = m_pos;
        while (IsDigit(Peek())) ++m_pos;
        SkipSpaces();
        if (m_pos == start || Lower(Peek()) != 'x') {
            m_pos = start;
            return;
        }
        m_pos = start;
        const long long times = ReadNumberIn(1, kMaxRepeat, _("a repetition from %1 to %2"));
        SkipSpaces();
        ++m_pos;
        SkipSpaces();
        m_expr.repeat = static_cast<int>(times);
    }

    // Gives an index rather than a pointer, because the vector may move its nodes as it grows. The
    // limit also bounds how deep the tree gets: "1+1+1" nests one level to the left per operator
    // without counting as nesting for Deeper, and FormatNode recurses down that chain.
    int Add(DiceNode node) {
        if (m_expr.nodes.size() >= kMaxDiceNodes)
            Fail(
                Fill(_("at most %1 numbers, dice and operators"), {std::to_string(kMaxDiceNodes)}));
        m_expr.nodes.push_back(std::move(node));
        return static_cast<int>(m_expr.nodes.size() - 1);
    }

    int Binary(DiceNodeKind kind, int left, int right) {
        DiceNode node;
        node.kind = kind;
        node.left = left;
        node.right = right;
        return Add(std::move(node));
    }

    // The loop makes the operators group to the left. "5-2-1" adds 5 (node 0), 2 (1), their
    // difference (2), then 1 (3) and the outer difference (4), whose left child is node 2:
    // (5-2)-1.
    int ParseSum(int depth) {
        int left = ParseProduct(depth);
        for (;;) {
            SkipSpaces();
            const char c = Peek();
            if (c != '+' && c != '-') return left;
            ++m_pos;
            SkipSpaces();
            left = Binary(c == '+' ? DiceNodeKind::Add : DiceNodeKind::Subtract, left,
                          ParseProduct(depth));
        }
    }

    // The right side is a ParseUnary, so a sign may follow an operator, as in "2*-3". Spaces are
    // skipped before the operator is looked for, so they are already gone when ParseSum looks in
    // turn.
    int ParseProduct(int depth) {
        int left = ParseUnary(depth);
        for (;;) {
            SkipSpaces();
            const char c = Peek();
            if (c != '*' && c != '/') return left;
            ++m_pos;
            SkipSpaces();
            left = Binary(c == '*' ? DiceNodeKind::Multiply : DiceNodeKind::Divide, left,
                          ParseUnary(depth));
        }
    }

    // Called before each step that recurses with depth + 1: a sign, a parenthesis, a function and
    // a saved roll. This bounds the parser's own recursion, so a long row of "(" or "-" ends in an
    // error instead of exhausting the stack.
    void Deeper(int depth) const {
        if (depth >= kMaxDiceNesting)
            Fail(Fill(_("at most %1 nested parentheses or signs"),
                      {std::to_string(kMaxDiceNesting)}));
    }

    // A sign binds tighter than "*", so "-2*3" is read as (-2)*3. FormatNode relies on this when
    // it decides where parentheses are needed.
    int ParseUnary(int depth) {
        if (Peek() == '-') {
            Deeper(depth);
            ++m_pos;
            SkipSpaces();
            DiceNode node;
            node.kind = DiceNodeKind::Negate;
            node.left = ParseUnary(depth + 1);
            return Add(std::move(node));
        }
        return ParsePrimary(depth);
    }

    int ParsePrimary(int depth) {
        if (Peek() == '(') {
            Deeper(depth);
            ++m_pos;
            SkipSpaces();
            const int inner = ParseSum(depth + 1);
            SkipSpaces();
            if (Peek() != ')') Fail(_("\")\" or an operator"));
            ++m_pos;
            return inner;
        }
        DiceNode node;
        // A dice term must be tried first: "2d6" starts like a number and "d6" like a function
        // name. When it returns false, node.dice is untouched and the same node can serve for a
        // number.
        if (ParseDiceTermHere(node.dice)) {
            node.kind = DiceNodeKind::Dice;
            TryLabel(node);
            return Add(std::move(node));
        }
        if (IsAlpha(Peek())) return ParseFunction(depth);
        if (Peek() == '@') return ParseSaved(depth);
        if (IsDigit(Peek())) {
            node.kind = DiceNodeKind::Number;
            node.number = ReadNumberIn(0, kMaxLiteral, _("a number from %1 to %2"));
            // A letter run into a number is refused here rather than left to ParseWhole, so that
            // "1+2x1d6" can be told that a repetition belongs at the front.
            if (IsAlpha(Peek()) && Lower(Peek()) != 'd') {
                if (Lower(Peek()) == 'x')
                    Fail(_("an operator (a repetition Kx stands only at the front)"));
                Fail(_("an operator (+ - * /) or the end"));
            }
            TryLabel(node);
            return Add(std::move(node));
        }
        Fail(_("a number, a dice term or \"(\""));
    }

    // The name after "@" at the place, moved past.
    std::string ReadSavedName() {
        ++m_pos;
        // The name takes every letter, digit and underscore it can: "@hit2" is one name, while
        // "@hit-2" is the roll "hit" less 2.
        const std::size_t start = m_pos;
        while (IsAlnum(Peek()) || Peek() == '_') ++m_pos;
        if (m_pos == start) Fail(_("a saved roll's name after \"@\""));
        if (m_pos - start > kMaxSavedRollName) {
            m_pos = start;
            Fail(Fill(_("a saved roll's name of at most %1 characters"),
                      {std::to_string(kMaxSavedRollName)}));
        }
        return std::string(m_text.substr(start, m_pos - start));
    }

    // The saved roll `name` read whole, as the one at `at` stands for.
    DiceExpr ReadSaved(const std::string& name, std::size_t at, int depth) {
        // Puts the place on the "@", since the position of an error has to be one in the text
        // being read, not in the saved roll.
        const auto back = [&] { m_pos = at; };
        if (!m_saved || !*m_saved) {
            back();
            Fail(
                _("no saved rolls here: @name rolls a saved roll in the Roll Log and the command "
                  "line"));
        }
        const std::optional<std::string> text = (*m_saved)(name);
        if (!text) {
            back();
            Fail(Fill(_("a saved roll: there is none named %1"), {"@" + name}));
        }
        std::string chain;
        for (const std::string& n : m_using) chain += "@" + n + " -> ";
        // m_using holds only the rolls now being read, outermost first, so "@a+@a" is fine while a
        // roll that leads back to itself is not. If a uses b and b uses a, the message shows "@a
        // -> @b -> @a". It comes before the nesting check, so a loop is named as one.
        if (std::find(m_using.begin(), m_using.end(), name) != m_using.end()) {
            back();
            Fail(Fill(_("a saved roll that does not use itself (%1)"), {chain + "@" + name}));
        }
        Deeper(depth);
        if (text->size() > kMaxDiceTextLength) {
            back();
            Fail(Fill(_("in %1: an expression of at most %2 characters"),
                      {"@" + name, std::to_string(kMaxDiceTextLength)}));
        }
        // The inner parser views `text`, which lives until this function returns. Its nodes are
        // numbered from 0 and counted apart; ParseSaved joins them to the outer ones and checks
        // the sum.
        Parser inner(*text);
        std::vector<std::string> using_ = m_using;
        using_.push_back(name);
        inner.UseSaved(m_saved, std::move(using_), depth + 1, m_labels);
        try {
            DiceExpr expr = inner.ParseWhole();
            // The inner parser started from our label length, so its figure already includes ours
            // and replaces it rather than being added.
            m_labels = inner.LabelsLength();
            return expr;
        } catch (const Failure& failure) {
            // Said once, at the outermost @name.
            back();
            // Already worded one level further in. When @a uses @b and b's text is wrong, the
            // message keeps "in @b" with the place in b's text, and only the index moves out, to
            // the "@a" of the text that was typed.
            if (failure.inSaved) throw Failure{m_pos, failure.message, true};
            throw Failure{m_pos,
                          Fill(_("in %1: %2 at %3"),
                               {"@" + name, failure.message, std::to_string(failure.index + 1)}),
                          true};
        }
    }

    // @name alone (with a comment, perhaps) stands for the saved roll
    // itself, its repetition too. False, with the place unchanged, when
    // more follows.
    bool AloneSaved() {
        const std::size_t at = m_pos;
        const std::string name = ReadSavedName();
        SkipSpaces();
        // Settled before the saved roll is looked up: "@a+1" leaves here unread, and ParseSaved
        // then fetches it just once.
        if (!AtEnd() && Peek() != '#') {
            m_pos = at;
            return false;
        }
        DiceExpr saved = ReadSaved(name, at, m_depth);
        SkipSpaces();
        if (Peek() == '#') {
            ++m_pos;
            std::string comment = ReadLabelText('\0');
            // A comment written after the name replaces the saved roll's own; a bare "#" leaves
            // that one in place.
            if (!comment.empty()) saved.comment = std::move(comment);
        }
        m_expr = std::move(saved);
        return true;
    }

    // @name within an expression: its tree in parentheses.
    int ParseSaved(int depth) {
        const std::size_t at = m_pos;
        const std::string name = ReadSavedName();
        const std::size_t after = m_pos;
        DiceExpr saved = ReadSaved(name, at, depth);
        // A repetition belongs to a whole expression, so it has no place inside a tree. This holds
        // too for a saved roll that is only "@other", as it takes over the other's repetition.
        if (saved.repeat > 0) {
            m_pos = at;
            Fail(Fill(_("a saved roll without a repetition (Kx) here: %1 is one"), {"@" + name}));
        }
        if (m_expr.nodes.size() + saved.nodes.size() > kMaxDiceNodes) {
            m_pos = at;
            Fail(
                Fill(_("at most %1 numbers, dice and operators"), {std::to_string(kMaxDiceNodes)}));
        }
        // Its nodes keep their order, moved past ours: the tree as if its
        // text stood here in parentheses.
        const int offset = static_cast<int>(m_expr.nodes.size());
        for (DiceNode& node : saved.nodes) {
            // A negative index means no child and must stay as it is. For "5+@a" with a saved as
            // "1d6+1", our 5 is node 0 and the offset 1: the saved sum moves from 2 to 3, its
            // children from 0 and 1 to 1 and 2.
            if (node.left >= 0) node.left += offset;
            if (node.right >= 0) node.right += offset;
            for (int& arg : node.args) arg += offset;
            m_expr.nodes.push_back(std::move(node));
        }
        m_pos = after;
        return saved.root + offset;
    }

    // A label's or comment's text up to `end` (or the text's end when
    // '\0'), moved past; its spaces at both ends dropped.
    std::string ReadLabelText(char end) {
        const std::size_t start = m_pos;
        while (!AtEnd() && Peek() != end) {
            // Through unsigned char, because where char is signed a UTF-8 byte above 0x7f is
            // negative and would pass for a control character. A line break is refused because
            // labels and comments go into one-line texts; a tab may stay.
            const auto c = static_cast<unsigned char>(Peek());
            if ((c < 0x20 && c != '\t') || c == 0x7f) Fail(_("no control character in a label"));
            // Catches a label left open: in "1d6[fire+1d4[cold]" the second "[" is the error,
            // instead of "fire+1d4[cold" becoming the label. A comment may hold brackets.
            if (end != '\0' && c == '[') Fail(_("\"]\" to close the label"));
            ++m_pos;
        }
        std::string_view text = m_text.substr(start, m_pos - start);
        while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
        while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
        if (text.size() > kMaxDiceLabelLength) {
            m_pos = start;
            Fail(
                Fill(_("a label of at most %1 characters"), {std::to_string(kMaxDiceLabelLength)}));
        }
        // Counted after trimming and in bytes, so a character outside ASCII weighs more than one.
        // The sum covers the labels and comments of the saved rolls read so far.
        m_labels += text.size();
        if (m_labels > kMaxDiceLabelsLength) {
            m_pos = start;
            Fail(Fill(_("labels of at most %1 characters in all"),
                      {std::to_string(kMaxDiceLabelsLength)}));
        }
        return std::string(text);
    }

    // [text] right after a dice term or a number.
    void TryLabel(DiceNode& node) {
        // The bracket must follow directly: after a space it is no label, and the parse ends in an
        // error there. An empty "[]" is accepted and gives no label.
        if (Peek() != '[') return;
        ++m_pos;
        node.label = ReadLabelText(']');
        if (Peek() != ']') Fail(_("\"]\" to close the label"));
        ++m_pos;
    }

    // max(E, ...), min(E, ...) or abs(E) at the place, which holds a letter.
    int ParseFunction(int depth) {
        std::string name;
        // Looks ahead without moving, so that an unknown name is reported at its first letter. At
        // most three letters are taken; the check of the fourth further down refuses a longer word
        // such as "maxi".
        for (std::size_t i = 0; i < 3 && IsAlpha(Peek(i)); ++i) name += Lower(Peek(i));
        DiceNode node;
        if (name == "max")
            node.kind = DiceNodeKind::Max;
        else if (name == "min")
            node.kind = DiceNodeKind::Min;
        else if (name == "abs")
            node.kind = DiceNodeKind::Abs;
        else
            Fail(_("a number, a dice term or \"(\""));
        if (IsAlpha(Peek(3))) Fail(_("a number, a dice term or \"(\""));
        Deeper(depth);
        m_pos += 3;
        SkipSpaces();
        if (Peek() != '(') Fail(Fill(_("\"(\" after %1"), {Quoted(name)}));
        ++m_pos;
        // max and min take one argument or more, abs exactly one, which is why a comma after its
        // first is an error. An empty "max()" fails inside ParseSum, as a number is expected
        // there.
        for (;;) {
            SkipSpaces();
            node.args.push_back(ParseSum(depth + 1));
            SkipSpaces();
            if (Peek() == ')') break;
            if (Peek() != ',' || node.kind == DiceNodeKind::Abs)
                Fail(node.kind == DiceNodeKind::Abs ? _("\")\" or an operator")
                                                    : _("\",\", \")\" or an operator"));
            ++m_pos;
        }
        ++m_pos;
        return Add(std::move(node));
    }

    void ParseSides(DiceTerm& term) {
        const char c = Lower(Peek());
        if (c == '%') {
            ++m_pos;
            term.sides = 100;
            return;
        }
        if (c == 'f') {
            ++m_pos;
            // Three faces and the fudge mark: the die is a d3 less 2, so -1, 0 or 1. This is why
            // compare values may be negative.
            term.sides = 3;
            term.fudge = true;
            return;
        }
        if (!IsDigit(c)) Fail(_("a number of sides, \"%\" or \"F\" after \"d\""));
        term.sides =
            static_cast<int>(ReadNumberIn(1, kMaxDiceSides, _("a number of sides from %1 to %2")));
    }

    // A compare point at the place: an operator and an integer.
    bool TryComparePoint(ComparePoint& point, std::string_view after) {
        // False leaves the place unchanged, so that the caller can go on to try a bare number.
        // Once an operator is there, the result is true or an error, and `after` (the modifier's
        // name) only serves that error, as in a number after "r<".
        const char c = Peek();
        if (c != '<' && c != '>' && c != '=') return false;
        std::string op(1, c);
        ++m_pos;
        if (c != '=' && Peek() == '=') {
            op += '=';
            ++m_pos;
        }
        if (op == "<") point.op = CompareOp::Less;
        if (op == "<=") point.op = CompareOp::LessEqual;
        if (op == ">") point.op = CompareOp::Greater;
        if (op == ">=") point.op = CompareOp::GreaterEqual;
        if (op == "=") point.op = CompareOp::Equal;
        point.value = ReadCompareValue(after.empty() ? op : std::string(after) + op);
        return true;
    }

    int ReadCompareValue(const std::string& after) {
        const bool minus = Peek() == '-';
        if (minus) ++m_pos;
        if (!IsDigit(Peek())) Fail(Fill(_("a number after %1"), {Quoted(after)}));
        const long long v = ReadNumberIn(0, kMaxLiteral, _("a number from %1 to %2"));
        // The cast loses nothing, as the number is at most kMaxLiteral, which fits an int with
        // either sign.
        return static_cast<int>(minus ? -v : v);
    }

    // The count of a keep or drop: digits, or 1 when none follow.
    int ReadKeepCount(const std::string& name) {
        if (!IsDigit(Peek())) return 1;
        const std::string what =
            Fill(_("a number from %1 to %2 after %3"), {"%1", "%2", Quoted(name)});
        return static_cast<int>(ReadNumberIn(1, kMaxDiceCount, what));
    }

    // Reports at the current place, so it is to be called while m_pos is still on the modifier's
    // first character.
    void Once(bool& seen, std::string_view what) const {
        if (seen) Fail(Fill(_("no second %1 on one dice term"), {what}));
        seen = true;
    }

    // minN or maxN at the place, which holds an "m".
    void ParseMinMax(DiceTerm& term, bool& minimum, bool& maximum) {
        std::string name = "m";
        if (Lower(Peek(1)) == 'i' && Lower(Peek(2)) == 'n') name = "min";
        if (Lower(Peek(1)) == 'a' && Lower(Peek(2)) == 'x') name = "max";
        if (name == "m") Fail(_("a modifier: \"min\" or \"max\" after a dice term"));
        Once(name == "min" ? minimum : maximum, name);
        m_pos += 3;
        const int value = ReadCompareValue(name);
        (name == "min" ? term.minimum : term.maximum) = value;
    }

    // Modifiers come in any order, each kind once, and without spaces: the first character that
    // starts none ends the term and is left for the caller. FormatDiceTerm puts them into one
    // fixed order.
    void ParseModifiers(DiceTerm& term) {
        bool keep = false, reroll = false, explode = false, success = false;
        bool minimum = false, maximum = false, unique = false, sort = false;
        bool critical = false, fumble = false;
        for (;;) {
            const char c = Lower(Peek());
            if (c == 'k' || c == 'd') {
                const std::size_t at = m_pos;
                std::string name(1, c);
                ++m_pos;
                const char h = Lower(Peek());
                if (h == 'h' || h == 'l') {
                    name += h;
                    ++m_pos;
                } else if (c == 'd' && !IsDigit(h)) {
                    Fail(_("a number, \"h\" or \"l\" after \"d\""));
                } else {
                    // The short forms: "k3" is kh3, but "d1" is dl1, so "4d6d1" drops the lowest
                    // die. A bare "k" keeps one die, while a bare "d" is an error.
                    name += c == 'k' ? 'h' : 'l';
                }
                const std::size_t after = m_pos;
                // Back to the first letter just for the check, as the four keep and drop forms
                // share one flag: "4d6kh3dl1" is refused at its second "d", position 7.
                m_pos = at;
                Once(keep, _("keep or drop"));
                m_pos = after;
                term.keep = name == "kh"   ? KeepMode::KeepHighest
                            : name == "kl" ? KeepMode::KeepLowest
                            : name == "dh" ? KeepMode::DropHighest
                                           : KeepMode::DropLowest;
                term.keepCount = ReadKeepCount(name);
            } else if (c == 'r') {
                Once(reroll, _("reroll"));
                ++m_pos;
                std::string name = "r";
                term.reroll = RerollMode::Always;
                if (Lower(Peek()) == 'o') {
                    ++m_pos;
                    name = "ro";
                    term.reroll = RerollMode::Once;
                }
                if (!TryComparePoint(term.rerollAt, name)) {
                    term.rerollAt = {CompareOp::Equal, term.LowestFace()};
                    // A "-" right after "r" belongs to the reroll value: "2d6r-1" rerolls dice
                    // equal to -1, while "2d6r -1" rerolls the lowest face and subtracts 1.
                    // "2d6r+1" needs no space, as a value takes no plus sign.
                    if (IsDigit(Peek()) || Peek() == '-')
                        term.rerollAt.value = ReadCompareValue(name);
                }
            } else if (c == '!') {
                Once(explode, _("explosion"));
                ++m_pos;
                std::string name = "!";
                term.explode = ExplodeMode::Explode;
                if (Peek() == '!') {
                    ++m_pos;
                    name = "!!";
                    term.explode = ExplodeMode::Compound;
                } else if (Lower(Peek()) == 'p') {
                    ++m_pos;
                    name = "!p";
                    term.explode = ExplodeMode::Penetrate;
                }
                ComparePoint point;
                // A compare sign after "!" goes to the explosion, so "5d6!>=5" explodes on 5 and 6
                // and counts no successes; to have both, the success count is written first, as
                // "5d6>=5!". A bare number is not taken: "!6" ends the term before the 6, and the
                // parse then fails.
                if (TryComparePoint(point, name)) term.explodeAt = point;
            } else if (c == 'c') {
                const char which = Lower(Peek(1));
                if (which != 's' && which != 'f')
                    Fail(_("\"cs\" or \"cf\" (a critical or fumble range)"));
                const std::string name = which == 's' ? "cs" : "cf";
                Once(which == 's' ? critical : fumble, name);
                m_pos += 2;
                ComparePoint point;
                // "cs19" means "cs=19". Unlike a reroll or an explosion, the range has no default,
                // so "cs" alone is an error.
                if (!TryComparePoint(point, name)) {
                    point.op = CompareOp::Equal;
                    point.value = ReadCompareValue(name);
                }
                (which == 's' ? term.critical : term.fumble) = point;
            } else if (c == 'm') {
                ParseMinMax(term, minimum, maximum);
            } else if (c == 'u') {
                Once(unique, _("unique"));
                ++m_pos;
                term.unique = UniqueMode::Always;
                if (Lower(Peek()) == 'o') {
                    ++m_pos;
                    term.unique = UniqueMode::Once;
                }
            } else if (c == 's') {
                Once(sort, _("sort"));
                ++m_pos;
                term.sort = SortMode::Ascending;
                if (Lower(Peek()) == 'a') {
                    ++m_pos;
                } else if (Lower(Peek()) == 'd') {
                    ++m_pos;
                    term.sort = SortMode::Descending;
                }
            } else if (c == '<' || c == '>' || c == '=') {
                Once(success, _("success count"));
                ComparePoint point;
                // The result needs no check: c is already a compare sign, so the call either fills
                // the point or throws.
                TryComparePoint(point, {});
                term.success = point;
                // A failure range is read only here, right after the success count, as in
                // "5d10>=8f1", where a bare 1 means "=1". With another modifier in between, the
                // "f" is an error.
                if (Lower(Peek()) == 'f') {
                    ++m_pos;
                    ComparePoint failure;
                    if (!TryComparePoint(failure, "f")) {
                        failure.op = CompareOp::Equal;
                        failure.value = ReadCompareValue("f");
                    }
                    term.failure = failure;
                }
            } else if (c == 'f') {
                Fail(_("a success count (>=N) before \"f\""));
            } else {
                return;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_labels = 0;  // the length of the labels so far
    const SavedRollLookup* m_saved = nullptr;
    std::vector<std::string> m_using;  // the saved rolls being read
    int m_depth = 0;                   // the nesting this text starts at
    DiceExpr m_expr;
};

const char* CompareText(CompareOp op) {
    switch (op) {
        case CompareOp::Less:
            return "<";
        case CompareOp::LessEqual:
            return "<=";
        case CompareOp::Greater:
            return ">";
        case CompareOp::GreaterEqual:
            return ">=";
        case CompareOp::Equal:
            break;
    }
    return "=";
}

std::string FormatCompare(const ComparePoint& point) {
    return CompareText(point.op) + std::to_string(point.value);
}

// Writes parentheses only where reading the text back would otherwise give another tree, so those
// the user typed without need disappear.
void FormatNode(const DiceExpr& expr, int index, std::string& out) {
    const DiceNode& node = expr.nodes[static_cast<std::size_t>(index)];
    const auto child = [&](int i, bool wrap) {
        if (wrap) out += '(';
        FormatNode(expr, i, out);
        if (wrap) out += ')';
    };
    const auto& nodes = expr.nodes;
    switch (node.kind) {
        case DiceNodeKind::Number:
            out += std::to_string(node.number);
            if (!node.label.empty()) out += "[" + node.label + "]";
            return;
        case DiceNodeKind::Dice:
            out += FormatDiceTerm(node.dice);
            if (!node.label.empty()) out += "[" + node.label + "]";
            return;
        case DiceNodeKind::Negate:
            out += '-';
            // A sum or a product under a sign is wrapped: -(2*3) without its parentheses would be
            // read back as (-2)*3. A second sign needs none: "--1".
            child(node.left, DicePrecedence(nodes[static_cast<std::size_t>(node.left)]) < 3);
            return;
        case DiceNodeKind::Max:
        case DiceNodeKind::Min:
        case DiceNodeKind::Abs:
            out += node.kind == DiceNodeKind::Max   ? "max("
                   : node.kind == DiceNodeKind::Min ? "min("
                                                    : "abs(";
            for (std::size_t i = 0; i < node.args.size(); ++i) {
                if (i > 0) out += ',';
                FormatNode(expr, node.args[i], out);
            }
            out += ')';
            return;
        case DiceNodeKind::Add:
        case DiceNodeKind::Subtract:
        case DiceNodeKind::Multiply:
        case DiceNodeKind::Divide:
            break;
    }
    const int p = DicePrecedence(node);
    child(node.left, DicePrecedence(nodes[static_cast<std::size_t>(node.left)]) < p);
    out += node.kind == DiceNodeKind::Add        ? '+'
           : node.kind == DiceNodeKind::Subtract ? '-'
           : node.kind == DiceNodeKind::Multiply ? '*'
                                                 : '/';
    // "<=" here but "<" on the left, as operators group to the left: (5-2)-1 is written "5-2-1",
    // while 5-(2-1) keeps its parentheses.
    child(node.right, DicePrecedence(nodes[static_cast<std::size_t>(node.right)]) <= p);
}

// An integer of running text: digits not run into a word.
std::size_t IntegerAt(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && IsDigit(text[end])) ++end;
    // Nine digits at most, so the value stays below kMaxLiteral and the parser accepts it as well.
    if (end == pos || end - pos > 9) return 0;
    if (end < text.size() && IsAlnum(text[end])) return 0;
    return end - pos;
}

// A dice term of running text, not run into a word.
std::size_t TermAt(std::string_view text, std::size_t pos) {
    // Uses the parser's own reading of a term, so the search and ParseDice agree on what one is.
    // In running text a Failure only means that no term stands here, as with "1d6damage", where
    // "da" is no modifier.
    Parser parser(text);
    parser.SetPosition(pos);
    try {
        DiceTerm term;
        if (!parser.ParseDiceTermHere(term)) return 0;
    } catch (const Failure&) {
        return 0;
    }
    const std::size_t end = parser.Position();
    if (end < text.size() && IsAlnum(text[end])) return 0;
    return end - pos;
}

}  // namespace

// The higher number binds tighter, in step with the parser's levels. FormatNode compares these and
// also uses the 3 of a sign as a literal, so the two change together.
int DicePrecedence(const DiceNode& node) {
    switch (node.kind) {
        case DiceNodeKind::Add:
        case DiceNodeKind::Subtract:
            return 1;
        case DiceNodeKind::Multiply:
        case DiceNodeKind::Divide:
            return 2;
        case DiceNodeKind::Negate:
            return 3;
        case DiceNodeKind::Number:
        case DiceNodeKind::Dice:
        case DiceNodeKind::Max:
        case DiceNodeKind::Min:
        case DiceNodeKind::Abs:
            break;
    }
    return 4;
}

bool Meets(const ComparePoint& point, long long value) {
    switch (point.op) {
        case CompareOp::Less:
            return value < point.value;
        case CompareOp::LessEqual:
            return value <= point.value;
        case CompareOp::Greater:
            return value > point.value;
        case CompareOp::GreaterEqual:
            return value >= point.value;
        case CompareOp::Equal:
            break;
    }
    return value == point.value;
}

// The labels come in the order written, as nodes are made in reading order: "1d20[hit]+2d6[fire]"
// gives "hit, fire". Those of a saved roll used inside the expression stand among them.
std::string DiceExpr::Label() const {
    if (!comment.empty()) return comment;
    std::string out;
    for (const DiceNode& node : nodes) {
        if (node.label.empty()) continue;
        if (!out.empty()) out += ", ";
        out += node.label;
    }
    return out;
}

// The pointers lead into `nodes`, so they hold only while the expression lives and its nodes are
// left as they are.
std::vector<const DiceTerm*> DiceExpr::Terms() const {
    std::vector<const DiceTerm*> terms;
    // Left to right is the order of the nodes' making for dice terms: the
    // parser makes each term as it reads it.
    for (const DiceNode& node : nodes) {
        if (node.kind == DiceNodeKind::Dice) terms.push_back(&node.dice);
    }
    return terms;
}

std::optional<DiceExpr> ParseDice(std::string_view text, DiceParseError& error,
                                  const SavedRollLookup& saved) {
    if (text.size() > kMaxDiceTextLength) {
        // The position given is that of the first character too many, counted from 1.
        error = {kMaxDiceTextLength + 1, Fill(_("an expression of at most %1 characters"),
                                              {std::to_string(kMaxDiceTextLength)})};
        return std::nullopt;
    }
    try {
        Parser parser(text);
        parser.UseSaved(&saved, {}, 0, 0);
        return parser.ParseWhole();
    } catch (const Failure& failure) {
        error = {failure.index + 1, failure.message};
        return std::nullopt;
    }
}

// The canonical text of a term: short forms are written out, so "4d%" becomes "4d100", "4d6k3"
// becomes "4d6kh3" and "r1" becomes "r=1", and the modifiers take one order however they were
// typed.
std::string FormatDiceTerm(const DiceTerm& term) {
    std::string out = std::to_string(term.count) + "d";
    out += term.fudge ? "F" : std::to_string(term.sides);
    if (term.reroll != RerollMode::None)
        out += (term.reroll == RerollMode::Once ? "ro" : "r") + FormatCompare(term.rerollAt);
    if (term.unique != UniqueMode::None) out += term.unique == UniqueMode::Once ? "uo" : "u";
    if (term.minimum) out += "min" + std::to_string(*term.minimum);
    if (term.maximum) out += "max" + std::to_string(*term.maximum);
    switch (term.keep) {
        case KeepMode::None:
            break;
        case KeepMode::KeepHighest:
            out += "kh" + std::to_string(term.keepCount);
            break;
        case KeepMode::KeepLowest:
            out += "kl" + std::to_string(term.keepCount);
            break;
        case KeepMode::DropHighest:
            out += "dh" + std::to_string(term.keepCount);
            break;
        case KeepMode::DropLowest:
            out += "dl" + std::to_string(term.keepCount);
            break;
    }
    // The success count has to come before the explosion: after a "!" without a point of its own,
    // ">=5" would be read back as the explosion's.
    if (term.success) out += FormatCompare(*term.success);
    if (term.failure) out += "f" + FormatCompare(*term.failure);
    if (term.explode != ExplodeMode::None) {
        out += term.explode == ExplodeMode::Compound    ? "!!"
               : term.explode == ExplodeMode::Penetrate ? "!p"
                                                        : "!";
        if (term.explodeAt) out += FormatCompare(*term.explodeAt);
    }
    if (term.critical) out += "cs" + FormatCompare(*term.critical);
    if (term.fumble) out += "cf" + FormatCompare(*term.fumble);
    if (term.sort != SortMode::None) out += term.sort == SortMode::Descending ? "sd" : "sa";
    return out;
}

std::string FormatDice(const DiceExpr& expr) {
    std::string out;
    if (expr.repeat > 0) out = std::to_string(expr.repeat) + "x";
    if (expr.root >= 0) FormatNode(expr, expr.root, out);
    if (!expr.comment.empty()) out += " # " + expr.comment;
    return out;
}

std::string DiceErrorLine(std::string_view text, const DiceParseError& error) {
    return Fill(_("%1: %2 at %3"),
                {EchoValue(text), error.message, std::to_string(error.position)});
}

std::size_t FindDiceAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    // The first part must be a dice term; plain integers count only after an operator. In "5+1d6"
    // just the "1d6" is found.
    std::size_t end = pos + TermAt(text, pos);
    if (end == pos) return 0;
    // Each further term comes with its operator: two nodes of the tree.
    for (std::size_t nodes = 1; nodes + 2 <= kMaxDiceNodes; nodes += 2) {
        // `end` moves only once an operator and a term or number after it have both been read. In
        // "2d6 - fire" the length stays 3, without the dash or the spaces.
        std::size_t next = end;
        while (next < text.size() && IsSpace(text[next])) ++next;
        if (next >= text.size() || (text[next] != '+' && text[next] != '-')) break;
        ++next;
        while (next < text.size() && IsSpace(text[next])) ++next;
        std::size_t length = TermAt(text, next);
        if (length == 0) length = IntegerAt(text, next);
        // With the node count of the loop, this keeps what is added within the limits ParseDice
        // sets on length and nodes.
        if (length == 0 || next + length - pos > kMaxDiceTextLength) break;
        end = next + length;
    }
    return end - pos;
}

std::vector<DiceSpan> FindDiceInText(std::string_view text) {
    std::vector<DiceSpan> spans;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        const bool mayStart = IsDigit(c) || Lower(c) == 'd';
        // A term starts only at the beginning of a word, so the "d6" inside "abcd6" is passed
        // over.
        if (mayStart && (pos == 0 || !IsAlnum(text[pos - 1]))) {
            const std::size_t length = FindDiceAt(text, pos);
            if (length > 0) {
                spans.push_back({pos, length});
                // Goes on behind the span, so the spans come in text order and do not overlap.
                pos += length;
                continue;
            }
        }
        // Inside a word or a number nothing starts: go to its end.
        if (IsAlnum(c)) {
            while (pos < text.size() && IsAlnum(text[pos])) ++pos;
        } else {
            ++pos;
        }
    }
    return spans;
}
