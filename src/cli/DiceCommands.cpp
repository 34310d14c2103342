// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <random>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/DiceExpression.h"
#include "cli/NameMatch.h"
#include "cli/StreamPrompter.h"
#include "dice/CriticalResolution.h"
#include "dice/DiceRoll.h"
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
    if (const auto seed = args.Value("seed"))
        return static_cast<std::uint32_t>(ParseInteger("--seed", *seed, 0, UINT32_MAX));
    std::random_device device;
    const std::uint32_t seed = device();
    if (ctx.verbose) ctx.err << "arvendo-cli: seed " << seed << '\n';
    return seed;
}

std::vector<DiceExpression> DiceOfRoll(const CliArgs& args) {
    std::vector<DiceExpression> dice;
    if (!args.Operands().empty()) {
        if (args.Has("sides") || args.Has("count"))
            throw CliError{_("roll: give dice texts or --sides/--count, not both")};
        int total = 0;
        for (const std::string& text : args.Operands()) {
            std::string error;
            const auto parsed = ParseDiceExpression(text, error);
            if (!parsed) throw CliError{Fill(_("roll: %1"), {error})};
            total += parsed->count;
            if (total > kMaxDiceInRoll)
                throw CliError{Fill(_("roll: too many dice: a roll has at most %1 dice"),
                                    {std::to_string(kMaxDiceInRoll)})};
            dice.push_back(*parsed);
        }
        return dice;
    }
    DiceExpression single;
    if (const auto sides = args.Value("sides"))
        single.sides = static_cast<int>(ParseInteger("--sides", *sides, 1, kMaxSides));
    if (const auto count = args.Value("count")) {
        const long long n = ParseInteger("--count", *count, 1, INT32_MAX);
        if (n > kMaxDiceInRoll)
            throw CliError{Fill(_("roll: too many dice: %1 (a roll has at most %2 dice)"),
                                {std::to_string(n), std::to_string(kMaxDiceInRoll)})};
        single.count = static_cast<int>(n);
    }
    dice.push_back(single);
    return dice;
}

struct RolledLine {
    int n;
    int value;
    bool critical;
    std::string line;  // the Dice Roller's own result line
};

struct RolledDice {
    DiceExpression dice;
    std::vector<RolledLine> lines;
    long long sum = 0;
    long long total = 0;
};

void PrintRollText(CliContext& ctx, const std::vector<RolledDice>& rolls, long long total) {
    for (std::size_t r = 0; r < rolls.size(); ++r) {
        const RolledDice& roll = rolls[r];
        if (r > 0) ctx.out << '\n';
        ctx.out << FormatDiceExpression(roll.dice) << '\n';
        const std::size_t nWidth = std::to_string(roll.dice.count).size();
        const std::size_t vWidth = std::to_string(roll.dice.sides).size();
        for (const RolledLine& l : roll.lines) {
            ctx.out << PadLeft(std::to_string(l.n), nWidth + 2) << "  "
                    << PadLeft(std::to_string(l.value), vWidth);
            if (l.critical) ctx.out << "  C";
            ctx.out << '\n';
        }
        ctx.out << "Total: " << roll.total;
        if (roll.dice.modifier != 0)
            ctx.out << " (" << roll.sum << (roll.dice.modifier > 0 ? " + " : " - ")
                    << std::abs(roll.dice.modifier) << ")";
        ctx.out << '\n';
    }
    if (rolls.size() > 1) ctx.out << "\nTotal of all: " << total << '\n';
}

}  // namespace

int RunRoll(CliContext& ctx, const CliArgs& args) {
    const std::vector<DiceExpression> dice = DiceOfRoll(args);
    const std::uint32_t seed = ChooseSeed(ctx, args);
    CrtRandom random;
    random.Seed(seed);

    std::vector<RolledDice> rolls;
    long long total = 0;
    for (const DiceExpression& d : dice) {
        RolledDice roll{d, {}, 0, 0};
        roll.lines.reserve(static_cast<std::size_t>(d.count));
        for (int n = 1; n <= d.count; ++n) {
            const int value = RollDie(d.sides, random);
            roll.lines.push_back(
                {n, value, IsCriticalMark(value, d.sides), FormatRollLine(n, value, d.sides)});
            roll.sum += value;
        }
        roll.total = roll.sum + d.modifier;
        total += roll.total;
        rolls.push_back(std::move(roll));
    }

    if (!ctx.json) {
        PrintRollText(ctx, rolls, total);
        return 0;
    }
    json doc;
    doc["seed"] = seed;
    doc["rolls"] = json::array();
    for (const RolledDice& roll : rolls) {
        json lines = json::array();
        for (const RolledLine& l : roll.lines)
            lines.push_back(
                {{"n", l.n}, {"value", l.value}, {"critical", l.critical}, {"line", l.line}});
        doc["rolls"].push_back({{"dice", FormatDiceExpression(roll.dice)},
                                {"count", roll.dice.count},
                                {"sides", roll.dice.sides},
                                {"modifier", roll.dice.modifier},
                                {"lines", std::move(lines)},
                                {"sum", roll.sum},
                                {"total", roll.total}});
    }
    doc["total"] = total;
    PrintJson(ctx, doc);
    return 0;
}

namespace {

// A number box of the dialogs, with the dialogs' own messages.
int DialogNumber(const CliArgs& args, const std::string& option, int min, int max, int start) {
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
    const auto text = args.Value(option);
    if (!text) return start;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (EqualNoCase(items[i], *text)) return static_cast<int>(i);
    }
    if (!prefixToDrop.empty()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string_view item = items[i];
            if (item.substr(0, prefixToDrop.size()) == prefixToDrop &&
                EqualNoCase(item.substr(prefixToDrop.size()), *text))
                return static_cast<int>(i);
        }
    }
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
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WeaponEntry& a, const WeaponEntry& b) {
                         return CompareNoCase(a.name, b.name) < 0;
                     });
    return entries;
}

// The weapon list's entry named `name`, as MatchName finds it.
const WeaponEntry* FindWeapon(const std::vector<WeaponEntry>& entries, const std::string& name) {
    return MatchName(entries, name,
                     [](const WeaponEntry& e) -> const std::string& { return e.name; });
}

std::string_view Outcome(const CriticalResult& result) {
    switch (result.m_outcome) {
        case CriticalOutcome::NoCritical:
            return "no critical";
        case CriticalOutcome::Saved:
            return "saved";
        case CriticalOutcome::Critical:
            break;
    }
    return "critical";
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
    CriticalInput input;
    for (const CriticalEditField& f : kCriticalEditFields)
        input.*f.field = DialogNumber(args, f.name, f.min, f.max, f.start);
    const std::vector<std::string> sizes(kTargetSizeItems.begin(), kTargetSizeItems.end());
    const std::vector<std::string> types(kTargetTypeItems.begin(), kTargetTypeItems.end());
    input.m_nTargetSize = ListChoice(args, "target-size", sizes, input.m_nTargetSize);
    input.m_nTargetType = ListChoice(args, "target-type", types, input.m_nTargetType);
    const std::vector<std::string> locations = LocationItemsForTarget(input.m_nTargetType);
    input.m_nLocation = ListChoice(args, "location", locations, input.m_nLocation, "Call Shot - ");
    const std::uint32_t seed = ChooseSeed(ctx, args);

    ctx.EnterDataFolder();
    CStreamPrompter prompter(ctx.err, ctx.verbose);
    CWeaponTable weapons(prompter);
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
    input.m_nWeapon = weapon ? weapon->row : 0;

    CrtRandom random;
    random.Seed(seed);
    const std::optional<CriticalResult> result =
        ResolveCritical(input, roll, weapons, criticals, random, prompter);
    if (!result) throw CliError{};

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
        doc["outcome"] = Outcome(*result);
        doc["hitPoints"] = std::stoll(damage);
        doc["location"] = location;
        doc["severity"] = result->m_nSeverity > 0 ? json(result->m_nSeverity) : json(nullptr);
        doc["description"] = description;
        PrintJson(ctx, doc);
        return 0;
    }
    const auto row = [&](std::string_view label, std::string_view value) {
        ctx.out << PadRight(label, 14) << value << '\n';
    };
    row("Outcome:", Outcome(*result));
    row("Hit points:", damage);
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
    std::size_t nameWidth = 6;
    for (const WeaponEntry& e : entries)
        nameWidth = std::max(nameWidth, DisplayWidth(ToUtf8(e.name)));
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
