// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The query syntax of a condition on one line of a spell file.
//
// The kind of a condition is decided by the first of these rows whose
// character occurs anywhere in it; operators never combine:
//   ";"  AnyOf        terms split at ";", one of them occurs in the line
//   "+"  AllOf        terms split at "+", all of them occur
//   ">"  GreaterThan  the text before ">" sorts before the number opening the line
//   "<"  LessThan     the text before "<" sorts after that number
//   none Plain        terms split at "?", one of them occurs
enum class QueryKind { AnyOf, AllOf, GreaterThan, LessThan, Plain };

// Decides the kind of `condition` and appends its terms to `terms`. Terms are
// not trimmed and empty ones are kept. For GreaterThan and LessThan the one
// term is the text before the operator, after the condition's leading white
// space; what follows the operator is ignored.
QueryKind SplitQuery(std::string condition, std::vector<std::string>& terms);

// True when `line` satisfies `condition`: the line is cut after its first ":"
// (a line without one is used whole), both sides are compared with letter
// case folded (FoldCase), and the condition is applied by its kind.
bool MatchField(std::string line, std::string condition);

// Folds letter case in place: the ASCII letters, and the Latin-1 capitals
// A-grave to Thorn (but not the multiplication sign) written as UTF-8, which
// is how the program stores what the user types. Bytes are otherwise kept,
// so the length never changes.
void FoldCase(std::string& text);

// A condition split and folded once, to be tested against many lines; the
// same answers as MatchField. Holds no state that a test changes, so one
// condition may be tested from several threads at once.
class FieldCondition {
  public:
    explicit FieldCondition(std::string condition);

    bool Matches(std::string_view line) const;
    // The same answer for the line whose value (Value) is `value`: a line
    // tested by several conditions is cut and folded once.
    bool MatchesValue(std::string_view value) const;
    // What conditions compare of `line`: the text after its first ":" (the
    // whole line when it has none), folded; into `value`, whose memory is
    // reused.
    static void Value(std::string_view line, std::string& value);
    QueryKind Kind() const { return m_kind; }
    const std::vector<std::string>& Terms() const { return m_terms; }

  private:
    QueryKind m_kind;
    std::vector<std::string> m_terms;  // folded
};
