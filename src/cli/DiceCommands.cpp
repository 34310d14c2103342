// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/DiceExpression.h"
#include "cli/NameMatch.h"
#include "cli/ProfileFile.h"
#include "cli/StreamPrompter.h"
#include "dice/CriticalResolution.h"
#include "dice/DiceChart.h"
#include "dice/DiceEvaluator.h"
#include "dice/DiceRoll.h"
#include "dice/DiceStats.h"
#include "dice/RollLog.h"
#include "dice/RollerLog.h"
#include "dice/SavedRolls.h"
#include "files/DialogInt.h"
#include "files/EchoText.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// The seed of --seed, or a fresh one. The Dice Roller seeds with the clock's
// seconds when it opens; two runs in the same second must still differ, so
// an unseeded run takes its seed from the system's entropy source.
// With --verbose the seed is told, so that any run can be repeated.
std::uint32_t ChooseSeed(CliContext& ctx, const CliArgs& args) {
    // A typed seed is returned without the verbose line, as whoever typed it knows it.
    // ParseInteger's range makes the cast lossless.
    if (const auto seed = args.Value("seed"))
        return static_cast<std::uint32_t>(ParseInteger("--seed", *seed, 0, UINT32_MAX));
    std::random_device device;
    const std::uint32_t seed = device();
    if (ctx.verbose) ctx.err << "arvendo-cli: seed " << seed << '\n';
    return seed;
}

// The texts of a roll: its operands, or the one die kind of --sides/--count.
std::vector<std::string> TextsOfRoll(const CliArgs& args) {
    if (!args.Operands().empty()) {
        if (args.Has("sides") || args.Has("count"))
            throw CliError{_("roll: give dice texts or --sides/--count, not both")};
        return args.Operands();
    }
    // What was not typed keeps DiceExpression's own starting value. The result is turned back into
    // text so that --sides 6 --count 3 passes through the same parser and the same output as a
    // typed 3d6.
    DiceExpression single;
    if (const auto sides = args.Value("sides"))
        single.sides = static_cast<int>(ParseInteger("--sides", *sides, 1, kMaxSides));
    if (const auto count = args.Value("count")) {
        // Read with the wide range first, so that a count above kMaxDiceInRoll but within
        // INT32_MAX gets the message about too many dice instead of the plain range error.
        const long long n = ParseInteger("--count", *count, 1, INT32_MAX);
        if (n > kMaxDiceInRoll)
            throw CliError{Fill(_("roll: too many dice: %1 (a roll has at most %2 dice)"),
                                {std::to_string(n), std::to_string(kMaxDiceInRoll)})};
        single.count = static_cast<int>(n);
    }
    return {FormatDiceExpression(single)};
}

// The player's saved rolls, from the window program's profile, read once
// and only when an expression names one.
const SavedRollLookup& SavedLookup() {
    // The lambda runs at the first call and later calls reuse its result. `profile` ends with the
    // lambda, so the lookup must not refer to it.
    static const SavedRollLookup lookup = [] {
        CProfileFile profile(CProfileFile::DefaultPath());
        return SavedRollsLookup(LoadSavedRolls(profile));
    }();
    return lookup;
}

DiceExpr ParseRollText(const std::string& text) {
    DiceParseError error;
    static const SavedRollLookup none;
    // Only a text with "@" can name a saved roll. Any other text is parsed with the empty lookup,
    // and so a plain roll does not read the profile at all.
    const bool saved = text.find('@') != std::string::npos;
    std::optional<DiceExpr> expr = ParseDice(text, error, saved ? SavedLookup() : none);
    if (!expr) throw CliError{"roll: " + DiceErrorLine(text, error)};
    return std::move(*expr);
}

// One expression of the call and what it rolled. The Dice Roller's own
// form, [N]dS[+M|-M], keeps the output it has always had.
struct Rolled {
    // Empty when the text is not of that simple form. It decides between PrintPlainText and the
    // general output, and whether RolledJson adds the older keys.
    std::optional<DiceExpression> plain;
    DiceResult result;
    bool streamed = false;  // its heading and lines already printed
};

// Relies on a plain expression having exactly one outcome with one term of dice; front() needs
// both to exist, so the result must have been evaluated with its dice kept.
void PrintPlainText(CliContext& ctx, const DiceExpression& dice, const DiceResult& result) {
    const RollOutcome& roll = result.rolls.front();
    const TermResult& term = roll.terms.front();
    ctx.out << FormatDiceExpression(dice) << '\n';
    // The widths come from the largest possible numbers, not from those rolled, so the columns
    // line up: 12d100 numbers its dice in 2 + 2 columns and right-aligns the values in 3.
    const std::size_t nWidth = std::to_string(dice.count).size();
    const std::size_t vWidth = std::to_string(dice.sides).size();
    int n = 0;
    for (const RolledDie& die : term.dice) {
        ctx.out << PadLeft(std::to_string(++n), nWidth + 2) << "  "
                << PadLeft(std::to_string(die.value), vWidth);
        if (die.critical) ctx.out << "  C";
        ctx.out << '\n';
    }
    ctx.out << "Total: " << result.total;
    // term.value is the sum of the dice before the modifier. Dice worth 11 with modifier -2 give
    // "Total: 9 (11 - 2)"; std::abs keeps the minus from appearing twice.
    if (dice.modifier != 0)
        ctx.out << " (" << term.value << (dice.modifier > 0 ? " + " : " - ")
                << std::abs(dice.modifier) << ")";
    ctx.out << '\n';
}

void PrintRollText(CliContext& ctx, const std::vector<Rolled>& rolls, long long total) {
    for (std::size_t r = 0; r < rolls.size(); ++r) {
        const Rolled& rolled = rolls[r];
        if (r > 0) ctx.out << '\n';
        if (rolled.plain) {
            PrintPlainText(ctx, *rolled.plain, rolled.result);
            continue;
        }
        const DiceResult& result = rolled.result;
        // A repeat of 0 means that no repetition was asked for, so one line holds the whole
        // result.
        if (result.repeat == 0) {
            ctx.out << FormatRollResult(result) << '\n';
            continue;
        }
        // The lines of a repetition come from one of two places: ready in result.lines when it was
        // evaluated as text, or from result.rolls, numbered here, when its dice were kept. A
        // streamed result has both heading and lines on the output already, so just the totals
        // remain.
        if (!rolled.streamed) ctx.out << result.expression << '\n' << result.lines;
        const std::size_t width = std::to_string(result.rolls.size()).size();
        for (std::size_t i = 0; i < result.rolls.size(); ++i)
            ctx.out << PadLeft(std::to_string(i + 1), width + 2) << "  "
                    << result.rolls[i].breakdown << '\n';
        ctx.out << "Total of all: " << result.total << '\n';
        if (result.Capped())
            ctx.out << "(a die stopped after " << kMaxExtraRolls << " extra rolls)\n";
    }
    // For a single expression this would repeat the total already printed, so it appears from two
    // expressions on.
    if (rolls.size() > 1) ctx.out << "\nTotal of all: " << total << '\n';
}

json TermJson(const TermResult& term) {
    json dice = json::array();
    for (const RolledDie& die : term.dice)
        dice.push_back({{"value", die.value},
                        {"kept", die.kept},
                        {"exploded", die.exploded},
                        {"rerolled", die.rerolled},
                        {"critical", die.critical},
                        {"extra", die.extra},
                        {"capped", die.capped},
                        {"success", die.success},
                        {"rolls", die.rolls},
                        {"fumble", die.fumble},
                        {"penetrated", die.penetrated},
                        {"raised", die.raised},
                        {"lowered", die.lowered}});
    json doc{{"term", term.term}, {"dice", std::move(dice)}, {"value", term.value}};
    // The key is left out when there is no label, so a reader must test for it. RolledJson does
    // the same with the label of the whole expression.
    if (!term.label.empty()) doc["label"] = term.label;
    return doc;
}

// Takes the document by value and adds its keys behind those already there, as ordered_json keeps
// the order of insertion. RolledJson uses this both for the whole expression and for one outcome
// of a repetition.
json OutcomeJson(json doc, const RollOutcome& roll) {
    doc["terms"] = json::array();
    for (const TermResult& term : roll.terms) doc["terms"].push_back(TermJson(term));
    doc["value"] = roll.value;
    return doc;
}

json RolledJson(const Rolled& rolled) {
    const DiceResult& result = rolled.result;
    json doc = json::object();
    if (rolled.plain) {
        // The keys this form has always had, first.
        const DiceExpression& dice = *rolled.plain;
        json lines = json::array();
        int n = 0;
        for (const RolledDie& die : result.rolls.front().terms.front().dice) {
            ++n;
            lines.push_back({{"n", n},
                             {"value", die.value},
                             {"critical", die.critical},
                             {"line", FormatRollLine(n, die.value, dice.sides)}});
        }
        doc["dice"] = FormatDiceExpression(dice);
        doc["count"] = dice.count;
        doc["sides"] = dice.sides;
        doc["modifier"] = dice.modifier;
        doc["lines"] = std::move(lines);
        doc["sum"] = result.rolls.front().terms.front().value;
        // Set again near the end. Assigning to an existing key keeps its place, so "total" stays
        // right behind "sum" in the plain form and comes last in the others.
        doc["total"] = result.total;
    }
    doc["expression"] = result.expression;
    // Without a repetition the terms and the value stand in the document itself; with one they
    // move into "results", one object for each outcome.
    if (result.repeat == 0) {
        doc = OutcomeJson(std::move(doc), result.rolls.front());
    } else {
        doc["repeat"] = result.repeat;
        doc["results"] = json::array();
        for (const RollOutcome& roll : result.rolls)
            doc["results"].push_back(OutcomeJson({{"breakdown", roll.breakdown}}, roll));
    }
    if (!result.label.empty()) doc["label"] = result.label;
    doc["text"] = FormatRollResult(result);
    doc["total"] = result.total;
    return doc;
}

void LogRolls(CliContext& ctx, const std::vector<Rolled>& rolls) {
    std::vector<RollLogEntry> entries;
    for (const Rolled& rolled : rolls)
        entries.push_back(MakeRollLogEntry(kSourceCli, rolled.result));
    AppendToRollLog(ctx, entries);
}

std::string Figure(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Six decimals would show a small chance as 0.000000, so values under 1e-6 switch to an exponent:
// 1 in 6^8 prints as 5.954e-07. An exact zero stays 0.000000.
std::string Probability(double value) {
    char text[64];
    std::snprintf(text, sizeof text, value >= 1e-6 || value == 0 ? "%.6f" : "%.3e", value);
    return text;
}

constexpr std::size_t kMaxStatsLines = 200;

// The value lines of --stats: one per value, or, past kMaxStatsLines, one
// per range of equal width.
void PrintValueLines(CliContext& ctx, const ValueBars& grouped) {
    // A bar that covers one value prints that value, a wider one its two ends, as "3..7".
    const auto text = [&](const ValueBar& bar) {
        return bar.from == bar.to ? std::to_string(bar.from)
                                  : std::to_string(bar.from) + ".." + std::to_string(bar.to);
    };
    if (grouped.width > 1)
        ctx.out << Fill(_("Values in ranges of %1 (at most %2 lines; --json gives each value)"),
                        {std::to_string(grouped.width), std::to_string(kMaxStatsLines)})
                << '\n';
    const char* value = _("Value");
    // The translated heading may hold characters of several bytes and is measured in columns. The
    // bars' texts are digits, signs and dots, so their byte count is their width.
    std::size_t width = DisplayWidth(value);
    for (const ValueBar& bar : grouped.bars) width = std::max(width, text(bar).size());
    ctx.out << PadLeft(value, width) << "  " << _("Probability") << '\n';
    for (const ValueBar& bar : grouped.bars)
        ctx.out << PadLeft(text(bar), width) << "  " << Probability(bar.probability) << '\n';
}

// --svg FILE: the chart of the law, written whole or not at all.
void WriteSvg(const std::string& path, const std::vector<ChartSeries>& series) {
    std::string why;
    if (!WriteFileAtomically(path, DiceChartSvg(series), why))
        throw CliError{
            Fill(_("roll: the chart cannot be written to '%1': %2"), {EchoValue(path), why})};
}

int RunStats(CliContext& ctx, const CliArgs& args) {
    if (!args.Operands().empty() || args.Has("sides") || args.Has("count"))
        throw CliError{_("roll: --stats takes one expression and no others")};
    // Value() cannot be empty here, because RunRoll comes to this function just when the option
    // was given.
    const std::string text = *args.Value("stats");
    const DiceExpr expr = ParseRollText(text);
    if (expr.repeat > 0)
        throw CliError{_("roll: --stats is for one expression without a repetition (Kx)")};
    // The seed is fixed at 1 unless one is typed, so an estimate comes out the same on the next
    // run. ChooseSeed, which draws a fresh seed, is deliberately not used.
    std::uint32_t seed = 1;
    if (const auto given = args.Value("seed"))
        seed = static_cast<std::uint32_t>(ParseInteger("--seed", *given, 0, UINT32_MAX));
    std::string error;
    const std::optional<DiceStats> stats = ComputeDiceStats(expr, error, seed);
    if (!stats) throw CliError{"roll: " + error};
    const std::string expression = FormatDice(expr);
    // Written before anything is printed, so a chart that cannot be saved ends the command with
    // its error and no figures on the output.
    if (const auto svg = args.Value("svg")) WriteSvg(*svg, {{expression, *stats}});
    if (ctx.json) {
        json probabilities = json::array();
        for (const auto& [v, p] : stats->probabilities)
            probabilities.push_back({{"value", v}, {"probability", p}});
        // "samples" and "seed" describe an estimate, so both are null for an exact distribution.
        // The probabilities are listed value by value here, without the grouping of the text
        // output.
        json doc{{"expression", expression},
                 {"exact", stats->exact},
                 {"samples", stats->exact ? json(nullptr) : json(stats->samples)},
                 {"seed", stats->exact ? json(nullptr) : json(seed)},
                 {"minimum", stats->minimum},
                 {"maximum", stats->maximum},
                 {"mean", stats->mean},
                 {"deviation", stats->deviation},
                 {"probabilities", std::move(probabilities)}};
        // These keys exist only when the expression has a critical chance to report; "fumble" is
        // then null if it has none. The marks carry their own exactness flag, because they may be
        // estimated while the distribution is exact.
        if (stats->critical) {
            doc["critical"] = *stats->critical;
            doc["fumble"] = stats->fumble ? json(*stats->fumble) : json(nullptr);
            doc["marksExact"] = stats->marksExact;
            doc["marksSamples"] = stats->marksExact ? json(nullptr) : json(stats->marksSamples);
        }
        PrintJson(ctx, doc);
        return 0;
    }
    ctx.out << expression << ": ";
    if (stats->exact)
        ctx.out << _("exact distribution") << '\n';
    else
        ctx.out << Fill(_("estimated from %1 rolls seeded with %2"),
                        {std::to_string(stats->samples), std::to_string(seed)})
                << '\n';
    const auto row = [&](const char* label, const std::string& value) {
        ctx.out << PadRight(label, 12) << value << '\n';
    };
    row(_("Minimum:"), std::to_string(stats->minimum));
    row(_("Maximum:"), std::to_string(stats->maximum));
    row(_("Mean:"), Figure(stats->mean));
    row(_("Deviation:"), Figure(stats->deviation));
    if (stats->critical) {
        // Follows marksExact, not exact, and is added to both lines below, as they come from the
        // same count.
        const std::string how =
            stats->marksExact
                ? std::string()
                : " " + Fill(_("(estimated from %1 rolls)"), {std::to_string(stats->marksSamples)});
        row(_("Critical:"), Probability(*stats->critical) + how);
        if (stats->fumble) row(_("Fumble:"), Probability(*stats->fumble) + how);
    }
    ctx.out << '\n';
    PrintValueLines(ctx, GroupValues(*stats, kMaxStatsLines));
    return 0;
}

// --saved: the saved rolls, in the player's order.
int RunSaved(CliContext& ctx, const CliArgs& args) {
    if (!args.Operands().empty() || args.Has("stats") || args.Has("sides") || args.Has("count"))
        throw CliError{_("roll: --saved lists the saved rolls and takes nothing else")};
    CProfileFile profile(CProfileFile::DefaultPath());
    const std::vector<SavedRoll> rolls = LoadSavedRolls(profile);
    if (ctx.json) {
        json list = json::array();
        for (const SavedRoll& roll : rolls)
            list.push_back({{"name", roll.name}, {"expression", roll.expression}});
        PrintJson(ctx, {{"saved", std::move(list)}});
        return 0;
    }
    std::size_t width = 0;
    // The added 1 is the column of the "@" put before the name below; without it the longest name
    // would push its expression one column out of line.
    for (const SavedRoll& roll : rolls) width = std::max(width, DisplayWidth(roll.name) + 1);
    for (const SavedRoll& roll : rolls)
        ctx.out << PadRight("@" + roll.name, width) << "  " << EscapeControls(roll.expression)
                << '\n';
    return 0;
}

}  // namespace

void AppendToRollLog(CliContext& ctx, const std::vector<RollLogEntry>& entries) {
    // Returns before the log object is made, so a call without rolls does not touch the log.
    if (entries.empty()) return;
    CRollLog log;
    for (const RollLogEntry& entry : entries) {
        if (!log.Append(entry)) {
            ctx.err << "arvendo-cli: "
                    << Fill(_("warning: the roll log cannot be written: %1"),
                            {EscapeControls(log.Error())})
                    << '\n';
            // Stops at the first failure, which keeps it to one warning. Entries appended before
            // it stay in the log, and the command goes on.
            return;
        }
    }
}

// The special modes are settled first: --saved, then --stats, and --svg without --stats is an
// error. Otherwise the expressions are parsed, evaluated, logged or sent to the table, and
// printed, in that order, so that an error in the parsing or rolling comes before the log is
// touched.
int RunRoll(CliContext& ctx, const CliArgs& args) {
    if (args.Has("saved")) return RunSaved(ctx, args);
    if (args.Has("stats")) return RunStats(ctx, args);
    if (args.Has("svg")) throw CliError{_("roll: --svg writes the chart of --stats EXPR")};
    std::vector<std::pair<std::string, DiceExpr>> exprs;
    // Every text is parsed before the seed is chosen and the first die drawn, so a mistake in the
    // last expression leaves nothing rolled.
    for (const std::string& text : TextsOfRoll(args)) exprs.emplace_back(text, ParseRollText(text));
    const std::uint32_t seed = ChooseSeed(ctx, args);
    CrtRandom random;
    // One generator serves the expressions in the order typed. The same seed with the same texts
    // in another order therefore gives other dice.
    random.Seed(seed);

    // The total alone, nothing logged or sent: no die is kept, the draws
    // are the same.
    if (args.Has("total") && !args.Has("log") && !args.Has("table")) {
        long long sum = 0;
        for (const auto& [text, expr] : exprs) {
            std::string error;
            const std::optional<long long> value = EvaluateDiceTotal(expr, random, error);
            if (!value) throw CliError{"roll: " + error};
            // The builtin gives true when the sum does not fit a long long. Nothing has been
            // printed at this point, so the error stands alone.
            if (__builtin_add_overflow(sum, *value, &sum))
                throw CliError{_("roll: the total is too large to count")};
        }
        ctx.out << sum << '\n';
        return 0;
    }

    std::vector<Rolled> rolls;
    long long total = 0;
    // Printed as text and nothing else: the dice need not be kept, only
    // their lines (a plain NdS+M shows its dice one by one, so it keeps them).
    // A repetition's lines are written as they are drawn into the result,
    // printed once every expression has rolled: an error prints none.
    const bool textOnly = !ctx.json && !args.Has("log") && !args.Has("table") && !args.Has("total");
    for (const auto& [text, expr] : exprs) {
        std::string error, ignored;
        // The text has already passed ParseRollText, so a failure here is no error: it just means
        // that the text is not of the plain form, and its message is dropped.
        std::optional<DiceExpression> plain = ParseDiceExpression(text, ignored);
        // One repetition alone that cannot fail prints its lines as they
        // are drawn: there is no error to come that would print nothing.
        const bool stream =
            textOnly && !plain && exprs.size() == 1 && expr.repeat > 0 && DiceCannotFail(expr);
        // The heading must go out before the evaluation, which writes the lines straight to
        // ctx.out. The flag stored below keeps PrintRollText from printing them again.
        if (stream) ctx.out << FormatDice(expr) << '\n';
        // Dice are kept for whatever needs them later: the log, the table, JSON and the plain
        // form. --total together with --log or --table comes this way as well.
        std::optional<DiceResult> result =
            textOnly && !plain
                ? EvaluateDiceText(expr, random, error, true, stream ? &ctx.out : nullptr)
                : EvaluateDice(expr, random, error);
        if (!result) throw CliError{"roll: " + error};
        rolls.push_back({std::move(plain), std::move(*result), stream});
        // Added up while rolling, before anything is logged or sent, so an overflow leaves no
        // trace in the log.
        if (__builtin_add_overflow(total, rolls.back().result.total, &total))
            throw CliError{_("roll: the total is too large to count")};
    }
    // A roll for the table is logged with the table's marks.
    if (args.Has("log") && !args.Has("table")) LogRolls(ctx, rolls);
    if (args.Has("table")) {
        std::vector<RollLogEntry> entries;
        for (const Rolled& rolled : rolls)
            entries.push_back(MakeRollLogEntry(kSourceCli, rolled.result));
        // A blind roll must leave here, before --total and JSON, or the result would be shown to
        // the roller after all. The "?" is printed in place of either.
        if (SendRollsToTable(ctx, args, entries)) {
            ctx.out << "?\n";  // blind: the game master alone sees it
            return 0;
        }
    }

    // Stands before the JSON test, so --total gives one bare number even together with --json, as
    // the short path above does.
    if (args.Has("total")) {
        ctx.out << total << '\n';
        return 0;
    }
    if (!ctx.json) {
        PrintRollText(ctx, rolls, total);
        return 0;
    }
    json doc;
    // Written without --verbose too, so a JSON result can be rolled again from its own document.
    doc["seed"] = seed;
    doc["rolls"] = json::array();
    for (const Rolled& rolled : rolls) doc["rolls"].push_back(RolledJson(rolled));
    doc["total"] = total;
    PrintJson(ctx, doc);
    return 0;
}

namespace {

// A number box of the dialogs, with the dialogs' own messages.
int DialogNumber(const CliArgs& args, const std::string& option, int min, int max, int start) {
    // A missing option gives `start` without a range test, so the start value must itself be in
    // range. A typed one has to pass the dialogs' number parser first and the range second, each
    // with its own message.
    const auto text = args.Value(option);
    if (!text) return start;
    int value = 0;
    if (!ParseDialogInt(*text, value)) throw CliError{"--" + option + ": " + Tr(kParseIntMessage)};
    if (value < min || value > max)
        throw CliError{"--" + option + ": " + RangeIntMessage(min, max)};
    return value;
}

// The entry of a list chosen by its text (ASCII case ignored) or its index.
int ListChoice(const CliArgs& args, const std::string& option,
               const std::vector<std::string>& items, int start,
               std::string_view prefixToDrop = {}) {
    // Tries the full text, then the text without its prefix, then the index. An entry whose text
    // is a number therefore wins over the entry at that index. `start` is returned as it is when
    // the option is missing.
    const auto text = args.Value(option);
    if (!text) return start;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (EqualNoCase(items[i], *text)) return static_cast<int>(i);
    }
    // With the prefix "Call Shot - ", an entry "Call Shot - X" is also found by "x". The prefix
    // itself is compared with case, the rest without.
    if (!prefixToDrop.empty()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string_view item = items[i];
            if (item.substr(0, prefixToDrop.size()) == prefixToDrop &&
                EqualNoCase(item.substr(prefixToDrop.size()), *text))
                return static_cast<int>(i);
        }
    }
    // The index counts from 0. At most three digits are let through, so std::stoi sees 999 at the
    // most and cannot throw; an index past the end falls through to the error.
    if (!text->empty() && text->find_first_not_of("0123456789") == std::string::npos &&
        text->size() < 4) {
        const int index = std::stoi(*text);
        if (index < static_cast<int>(items.size())) return index;
    }
    std::string choices;
    for (const std::string& item : items) choices += (choices.empty() ? "" : ", ") + item;
    throw CliError{
        Fill(_("--%1: unknown choice '%2' (one of: %3)"), {option, EchoValue(*text), choices})};
}

std::vector<WeaponEntry> SortedWeapons(CWeaponTable& weapons) {
    std::vector<WeaponEntry> entries = weapons.LoadWeapons();
    // Stable, so weapons of the same name keep the table's order. A weapon's place in this list is
    // not its row in the table, and later lookups must use entry.row.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WeaponEntry& a, const WeaponEntry& b) {
                         return CompareNoCase(a.name, b.name) < 0;
                     });
    return entries;
}

// The weapon list's entry named `name`, as MatchName finds it.
const WeaponEntry* FindWeapon(const std::vector<WeaponEntry>& entries, const std::string& name) {
    // The result points into `entries`, which must outlive it. The lambda names its return type
    // because a deduced one would copy the string and give MatchName a temporary.
    return MatchName(entries, name,
                     [](const WeaponEntry& e) -> const std::string& { return e.name; });
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

}  // namespace

int RunCrit(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "crit", 0, 0);
    // The extern roll dialog's range and start value.
    const int roll = DialogNumber(args, "roll", 1, 20, 18);
    // Each row of kCriticalEditFields brings an option's name, range and start value, and f.field,
    // a pointer to the member of `input` that the number goes into. A new row becomes an option
    // value here without further code.
    CriticalInput input;
    for (const CriticalEditField& f : kCriticalEditFields)
        input.*f.field = DialogNumber(args, f.name, f.min, f.max, f.start);
    const std::vector<std::string> sizes(kTargetSizeItems.begin(), kTargetSizeItems.end());
    const std::vector<std::string> types(kTargetTypeItems.begin(), kTargetTypeItems.end());
    // The values that CriticalInput starts with serve as the defaults for these choices.
    input.m_nTargetSize = ListChoice(args, "target-size", sizes, input.m_nTargetSize);
    input.m_nTargetType = ListChoice(args, "target-type", types, input.m_nTargetType);
    // The locations depend on the target type, so the type must be settled first. The index chosen
    // is valid for this list alone, which is why the JSON below reads the name from it too.
    const std::vector<std::string> locations = LocationItemsForTarget(input.m_nTargetType);
    input.m_nLocation = ListChoice(args, "location", locations, input.m_nLocation, "Call Shot - ");
    // Comes after the number and list options, so a bad one of those is reported before a seed is
    // drawn or the data folder entered.
    const std::uint32_t seed = ChooseSeed(ctx, args);

    ctx.EnterDataFolder();
    CStreamPrompter prompter(ctx.err, ctx.verbose);
    CWeaponTable weapons(prompter);
    // The empty message leaves the failure to what the prompter has shown. The missing result of
    // ResolveCritical below is treated in the same way.
    if (weapons.OpenFailed()) throw CliError{};
    const std::vector<WeaponEntry> entries = SortedWeapons(weapons);
    CCriticalTable criticals(prompter);

    const WeaponEntry* weapon = nullptr;
    if (const auto name = args.Value("weapon")) {
        weapon = FindWeapon(entries, *name);
        if (!weapon)
            throw CliError{
                Fill(_("unknown weapon '%1' (see 'arvendo-cli weapons')"), {EchoValue(*name)})};
    } else if (!entries.empty()) {
        weapon = &entries.front();  // the list's first entry, as the dialog starts
    }
    // The table's row, not the place in the sorted list; 0 when the table has no weapons.
    input.m_nWeapon = weapon ? weapon->row : 0;

    CrtRandom random;
    random.Seed(seed);
    const std::optional<CriticalResult> result =
        ResolveCritical(input, roll, weapons, criticals, random, prompter);
    if (!result) throw CliError{};
    // The entry takes its title from the weapon, so nothing is logged when there is none. Its
    // source is then set to mark the command line, as for the rolls.
    if (args.Has("log") && weapon) {
        RollLogEntry entry =
            MakeCriticalEntry(weapon->name, HitDamageText(weapons, input), roll, *result);
        entry.source = kSourceCli;
        AppendToRollLog(ctx, {entry});
    }

    const std::string damage = result->m_strDamage;
    const std::string location = ToUtf8(result->m_strLocation);
    const std::string description = ToUtf8(result->m_strDescription);
    if (ctx.json) {
        json doc;
        doc["seed"] = seed;
        doc["weapon"] = weapon ? ToUtf8(weapon->name) : std::string();
        doc["roll"] = roll;
        doc["input"] = {{"thac0", input.m_nThac0},
                        {"ac", input.m_nArmorClass},
                        {"bonusHit", input.m_nBonusHit},
                        {"bonusDamage", input.m_nBonusDamage},
                        {"save", input.m_nSaveVsDeath},
                        {"targetSize", sizes[static_cast<std::size_t>(input.m_nTargetSize)]},
                        {"targetType", types[static_cast<std::size_t>(input.m_nTargetType)]},
                        {"location", locations[static_cast<std::size_t>(input.m_nLocation)]}};
        doc["outcome"] = OutcomeName(result->m_outcome);
        // The result holds the hit points as text, while JSON gets a number. The text must begin
        // with a decimal number, as std::stoll throws otherwise.
        doc["hitPoints"] = std::stoll(damage);
        doc["location"] = location;
        // A severity of 0 or less means that there is none: null here, "-" in the text output.
        doc["severity"] = result->m_nSeverity > 0 ? json(result->m_nSeverity) : json(nullptr);
        doc["description"] = description;
        PrintJson(ctx, doc);
        return 0;
    }
    const auto row = [&](std::string_view label, std::string_view value) {
        ctx.out << PadRight(label, 14) << value << '\n';
    };
    row("Outcome:", OutcomeName(result->m_outcome));
    row("Hit points:", damage);
    // The location may begin with blanks, which the text output drops and the JSON document keeps.
    // The view refers to `location`, so that string must live on until the row is printed.
    const std::string_view shownLocation = TrimLeft(location);
    row("Location:", shownLocation.empty() ? "-" : shownLocation);
    row("Severity:", result->m_nSeverity > 0 ? std::to_string(result->m_nSeverity) : "-");
    row("Description:", description.empty() ? "-" : description);
    return 0;
}

int RunWeapons(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "weapons", 0, 0);
    ctx.EnterDataFolder();
    CStreamPrompter prompter(ctx.err, ctx.verbose);
    CWeaponTable weapons(prompter);
    if (weapons.OpenFailed()) throw CliError{};
    const std::vector<WeaponEntry> entries = SortedWeapons(weapons);

    if (ctx.json) {
        json list = json::array();
        for (const WeaponEntry& e : entries) {
            // DamageText's second argument picks the target size, 0 for small and medium and 1 for
            // large. Here, as in the text table, the lookups go by e.row because the list has been
            // sorted.
            list.push_back({{"name", ToUtf8(e.name)},
                            {"row", e.row},
                            {"size", ToUtf8(weapons.Size(e.row))},
                            {"type", ToUtf8(weapons.Type(e.row))},
                            {"damageSmallMedium", ToUtf8(weapons.DamageText(e.row, 0))},
                            {"damageLarge", ToUtf8(weapons.DamageText(e.row, 1))}});
        }
        PrintJson(ctx, {{"weapons", std::move(list)}});
        return 0;
    }
    // Starts at the 6 columns of the heading "Weapon", so a table of short names, or an empty one,
    // still has room for it.
    std::size_t nameWidth = 6;
    for (const WeaponEntry& e : entries)
        nameWidth = std::max(nameWidth, DisplayWidth(ToUtf8(e.name)));
    // The blanks in this heading match the widths below, 4, 4 and 7 columns with 2 between them:
    // "S-M" is followed by 6 blanks, 3 + 6 = 7 + 2. A change of one needs the other.
    ctx.out << PadRight("Weapon", nameWidth) << "  Size  Type  S-M      L\n";
    for (const WeaponEntry& e : entries) {
        ctx.out << PadRight(ToUtf8(e.name), nameWidth) << "  "
                << PadRight(ToUtf8(weapons.Size(e.row)), 4) << "  "
                << PadRight(ToUtf8(weapons.Type(e.row)), 4) << "  "
                << PadRight(ToUtf8(weapons.DamageText(e.row, 0)), 7) << "  "
                << ToUtf8(weapons.DamageText(e.row, 1)) << '\n';
    }
    return 0;
}
