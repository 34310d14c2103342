// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <random>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/SpellLookup.h"
#include "encounter/EncounterFile.h"
#include "encounter/SpellTiming.h"
#include "files/EchoText.h"
#include "files/Utf8.h"
#include "spells/SpellFile.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// The generator of --seed K, or seeded from the system's entropy source.
CrtRandom Generator(CliContext& ctx, const CliArgs& args) {
    CrtRandom random;
    // The range handed to ParseInteger is exactly that of uint32_t, so the cast cannot drop bits.
    // Without --seed the else branch draws the seed itself.
    if (const auto seed = args.Value("seed")) {
        random.Seed(static_cast<std::uint32_t>(ParseInteger("--seed", *seed, 0, UINT32_MAX)));
    } else {
        std::random_device device;
        const std::uint32_t drawn = device();
        // The drawn seed goes to the error stream, which keeps it out of JSON or text read from
        // the output. Passing the number back as --seed seeds the generator the same way.
        if (ctx.verbose) ctx.err << "arvendo-cli: seed " << drawn << '\n';
        random.Seed(drawn);
    }
    return random;
}

// Hands the name back unchanged, so that callers can check it inside the expression that uses it.
// EncounterNameProblem answers with an empty string for a usable name; anything else becomes the
// text of the error thrown.
std::string CheckedName(const std::string& name) {
    if (const std::string problem = EncounterNameProblem(name); !problem.empty())
        throw CliError{Fill(_("encounter: \"%1\": %2"), {EchoValue(name), problem})};
    return name;
}

// A saved encounter held for a read-change-write: its lock, then its text.
struct Held {
    // Held is a local of the command function, so the lock is still held when that function calls
    // Save.
    CFileLock lock;
    CEncounter encounter;
};

// Fills a Held made by the caller, who changes held.encounter and then calls Save. A failure
// throws before the encounter is replaced.
void Hold(Held& held, const std::string& name) {
    std::string error;
    // The lock comes before the load: the other way round, another process could save between the
    // two and its change would be overwritten by our Save.
    if (!LockEncounter(CheckedName(name), held.lock, error))
        throw CliError{Fill(_("encounter: cannot lock \"%1\": %2"), {EchoValue(name), error})};
    std::optional<CEncounter> loaded = LoadEncounter(name, error);
    if (!loaded) throw CliError{"encounter: " + EscapeControls(error)};
    held.encounter = std::move(*loaded);
}

// Call it only with the encounter's lock held, through Hold or, in New, taken directly. It throws
// on failure, so what follows it in a command, such as the roll log and the printed result,
// happens only once the new state is stored.
void Save(const CEncounter& encounter) {
    std::string error;
    if (!SaveEncounter(encounter, error))
        throw CliError{Fill(_("encounter: cannot save \"%1\": %2"),
                            {EchoValue(encounter.name), EscapeControls(error)})};
}

// Throws rather than returning null, so callers use the result directly. The reference is into the
// encounter: Action assigns through it and then saves the whole encounter. Don't keep it across a
// call that adds or removes combatants.
Combatant& Named(CEncounter& e, const std::string& who) {
    Combatant* c = e.Find(who);
    if (!c)
        throw CliError{Fill(_("encounter: no combatant \"%1\" in \"%2\""),
                            {EchoValue(who), EchoValue(e.name)})};
    return *c;
}

// Takes the option's name without its dashes; they are added only for ParseInteger. The fallback
// is returned as it is, without a check against min and max, so it has to be a sensible value
// itself. The limits are ints, so an accepted value fits the cast.
int Integer(const CliArgs& args, const char* option, int fallback, int min, int max) {
    const auto value = args.Value(option);
    return value ? static_cast<int>(ParseInteger(std::string("--") + option, *value, min, max))
                 : fallback;
}

// Changes only the parts of the rule that are named and leaves the others as they were. New
// applies it to a fresh encounter; Round applies it to the loaded one and saves, so an option
// given there also holds for later rounds.
void ApplyRule(CEncounter& e, const CliArgs& args) {
    if (const auto by = args.Value("by")) {
        if (*by != "side" && *by != "combatant")
            throw CliError{
                Fill(_("encounter: --by takes side or combatant, not '%1'"), {EchoValue(*by)})};
        e.rule.byCombatant = *by == "combatant";
    }
    // Both tests run, so with --d6 and --d10 together the later one decides and the die is a d10.
    if (args.Has("d6")) e.rule.d6 = true;
    if (args.Has("d10")) e.rule.d6 = false;
}

// A spell of the library named on the command line: CASTER (--spell), LEVEL
// and SPELL.
SpellRecord LibrarySpell(CliContext& ctx, const std::string& casterText,
                         const std::string& levelText, const std::string& spellText) {
    Library lib(ctx);
    // Each step narrows the next: the level is looked up for the caster found, and the spell
    // within that caster and level.
    const std::string caster = Caster(lib, casterText);
    const std::string level = LevelNamed(caster, levelText);
    const FoundSpell found = FindSpell(lib, caster, level, spellText);
    std::optional<SpellRecord> spell = ParseSpellFile(found.path, lib.prompter);
    if (!spell) throw CliError{};
    // The title becomes the action's name or the effect's text, and EndEffect finds an effect by
    // that text, so a file without a title falls back to the name it was found under.
    if (spell->title.empty()) spell->title = found.name;
    // The record sits inside an optional, so a plain return of *spell would copy it; the move has
    // to be spelled out.
    return std::move(*spell);
}

// Gives an empty string when there is no action, which PrintOrder takes as the sign to leave the
// column out.
std::string ActionText(const CEncounter& e, const CombatAction& action) {
    switch (action.kind) {
        case ActionKind::Weapon:
            // The speed is asked of the encounter, because Action stores 0 as the modifier of a
            // weapon action and keeps the speed under the weapon's name.
            return Fill(_("%1 (speed %2)"),
                        {ToUtf8(action.what), std::to_string(e.ActionModifier(action))});
        case ActionKind::Spell:
            // The clamp serves only the choice of singular or plural: a negative modifier cast to
            // unsigned long would turn into a huge count. The number printed is the unclamped one.
            return Fill(TrN("casts %1 (%2 segment)", "casts %1 (%2 segments)",
                            static_cast<unsigned long>(std::max(0, action.modifier))),
                        {ToUtf8(action.what), std::to_string(action.modifier)});
        case ActionKind::Other:
            return Fill(_("other (%1)"), {std::to_string(action.modifier)});
        case ActionKind::None:
            break;
    }
    return "";
}

// An empty RoundsLeft means that the effect has no end, which is different from a count of 0. The
// count is taken from the encounter's present round.
std::string LengthText(const CEncounter& e, const Effect& f) {
    const std::optional<int> left = f.RoundsLeft(e.round);
    if (!left) return _("until ended");
    return Fill(TrN("%1 round left", "%1 rounds left", *left), {std::to_string(*left)});
}

void PrintOrder(CliContext& ctx, const CEncounter& e) {
    // The name column is as wide as the longest name, but at least 4. All names are measured
    // before the first line is written, and by display width, since bytes and columns differ in
    // UTF-8.
    std::size_t width = 4;
    for (const Combatant& c : e.combatants) width = std::max(width, DisplayWidth(ToUtf8(c.name)));
    for (const Combatant* c : e.Order()) {
        // A combatant without an initiative shows "-". More than one line can carry the ">" mark,
        // as combatants may act at the same time.
        ctx.out << (e.IsActing(*c) ? "> " : "  ")
                << PadLeft(c->initiative ? std::to_string(*c->initiative) : "-", 4) << "  "
                << PadRight(ToUtf8(c->name), width) << "  " << PadRight(ToUtf8(c->side), 10) << "  "
                << PadLeft(std::to_string(c->hp) + "/" + std::to_string(c->hpMax), 9);
        const std::string action = ActionText(e, c->action);
        if (!action.empty()) ctx.out << "  " << action;
        ctx.out << '\n';
    }
}

void PrintEffects(CliContext& ctx, const CEncounter& e) {
    for (const Effect& f : e.effects) {
        ctx.out << "  " << ToUtf8(f.text);
        if (!f.target.empty()) ctx.out << " (" << ToUtf8(f.target) << ")";
        ctx.out << ": " << LengthText(e, f) << '\n';
    }
}

json ActionJson(const CEncounter& e, const CombatAction& action) {
    // Indexed by the number of the ActionKind, so the words must stay in the order of that enum's
    // values. A new kind needs its word here, or the index runs past the end.
    static const char* const kKinds[] = {"none", "weapon", "spell", "other"};
    return {{"kind", kKinds[static_cast<int>(action.kind)]},
            {"what", ToUtf8(action.what)},
            {"modifier", e.ActionModifier(action)}};
}

json EncounterJson(const CEncounter& e) {
    // ordered_json writes the keys in the order given here. The two lists start as json::array()
    // so that an encounter without combatants or effects prints [] and not null.
    json doc{{"name", ToUtf8(e.name)},
             {"round", e.round},
             {"turn", e.Turn()},
             {"roundOfTurn", e.RoundOfTurn()},
             {"initiative",
              {{"by", e.rule.byCombatant ? "combatant" : "side"}, {"die", e.rule.Sides()}}},
             {"combatants", json::array()},
             {"effects", json::array()}};
    for (const Combatant* c : e.Order()) {
        // Both branches of the conditional are wrapped in json because they need a common type. A
        // combatant who has not rolled gets null, which a reader can tell from an initiative of 0.
        doc["combatants"].push_back(
            {{"name", ToUtf8(c->name)},
             {"side", ToUtf8(c->side)},
             {"initiative", c->initiative ? json(*c->initiative) : json(nullptr)},
             {"acting", e.IsActing(*c)},
             {"hp", c->hp},
             {"hpMax", c->hpMax},
             {"modifier", c->initiativeModifier},
             {"action", ActionJson(e, c->action)},
             {"notes", ToUtf8(c->notes)}});
    }
    for (const Effect& f : e.effects) {
        const std::optional<int> left = f.RoundsLeft(e.round);
        const std::optional<int> end = f.EndRound();
        // "end" and "roundsLeft" are null for an effect that lasts until it is ended.
        doc["effects"].push_back({{"text", ToUtf8(f.text)},
                                  {"target", ToUtf8(f.target)},
                                  {"start", f.startRound},
                                  {"end", end ? json(*end) : json(nullptr)},
                                  {"roundsLeft", left ? json(*left) : json(nullptr)}});
    }
    return doc;
}

void Show(CliContext& ctx, const CEncounter& e) {
    if (ctx.json) {
        PrintJson(ctx, EncounterJson(e));
        return;
    }
    ctx.out << Fill(_("%1: round %2 (turn %3, round %4 of the turn), initiative %5 with %6"),
                    {ToUtf8(e.name), std::to_string(e.round), std::to_string(e.Turn()),
                     std::to_string(e.RoundOfTurn()),
                     e.rule.byCombatant ? _("by combatant") : _("by side"),
                     e.rule.d6 ? "1d6" : "1d10"})
            << '\n';
    PrintOrder(ctx, e);
    if (!e.effects.empty()) {
        ctx.out << _("Effects:") << '\n';
        PrintEffects(ctx, e);
    }
}

int New(CliContext& ctx, const CliArgs& args) {
    // The subcommand counts as an operand, so 2 stands for "new" and the encounter's name, which
    // is why the name is operand 1. The other commands count in the same way.
    RequireOperands(args, "encounter new", 2, 2);
    // Comes before the lock, the test and the save, which are given nothing but the encounter's
    // name to find it by.
    ctx.EnterDataFolder();
    const std::string name = CheckedName(args.Operands()[1]);
    CFileLock lock;
    std::string error;
    // New takes the lock itself, as Hold would also try to load an encounter that is not there
    // yet. The existence test has to follow the lock: otherwise two processes could both find the
    // name free and one would overwrite the other.
    if (!LockEncounter(name, lock, error))
        throw CliError{Fill(_("encounter: cannot lock \"%1\": %2"), {EchoValue(name), error})};
    if (EncounterExists(name))
        throw CliError{Fill(_("encounter: \"%1\" exists already"), {EchoValue(name)})};
    CEncounter e;
    e.name = name;
    ApplyRule(e, args);
    Save(e);
    if (ctx.json) PrintJson(ctx, EncounterJson(e));
    return 0;
}

int Add(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "encounter add", 3, 3);
    ctx.EnterDataFolder();
    Held held;
    Hold(held, args.Operands()[1]);
    Combatant c;
    c.name = args.Operands()[2];
    const auto side = args.Value("side");
    if (!side) throw CliError{_("encounter add: --side SIDE is missing")};
    c.side = *side;
    // A new combatant starts at full hit points. Without --hp both numbers are 0.
    c.hp = c.hpMax = Integer(args, "hp", 0, 0, 1000000);
    c.initiativeModifier = Integer(args, "mod", 0, -100, 100);
    std::string error;
    // A refused combatant throws here, before Save, so the stored encounter stays as it was.
    if (!held.encounter.Add(c, error))
        throw CliError{Fill(_("encounter add: \"%1\": %2"), {EchoValue(c.name), error})};
    Save(held.encounter);
    if (ctx.json) PrintJson(ctx, EncounterJson(held.encounter));
    return 0;
}

int Remove(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "encounter remove", 3, 3);
    ctx.EnterDataFolder();
    Held held;
    Hold(held, args.Operands()[1]);
    // Named looks the combatant up first, so an unknown name ends in an error before anything is
    // removed or saved.
    held.encounter.Remove(Named(held.encounter, args.Operands()[2]).name);
    Save(held.encounter);
    return 0;
}

int Action(CliContext& ctx, const CliArgs& args) {
    ctx.EnterDataFolder();
    const bool spell = args.Has("spell");
    // With --spell the option's value is the caster, and two more operands follow the combatant:
    // the level and the spell. Hence 5 instead of 3.
    RequireOperands(args, "encounter action", spell ? 5 : 3, spell ? 5 : 3);
    Held held;
    Hold(held, args.Operands()[1]);
    CEncounter& e = held.encounter;
    Combatant& c = Named(e, args.Operands()[2]);
    // Each bool adds 0 or 1: --weapon together with --spell gives 2, and no option gives 0; both
    // are refused.
    const int given = args.Has("weapon") + spell + args.Has("other") + args.Has("none");
    if (given != 1)
        throw CliError{_("encounter action: give one of --weapon, --spell, --other and --none")};
    if (const auto weapon = args.Value("weapon")) {
        if (weapon->empty()) throw CliError{_("encounter action: --weapon: the name is empty")};
        // A speed is stored in the encounter by weapon name, so it is needed once per weapon:
        // after "--weapon X --speed 5", a later "--weapon X" passes the test below without
        // --speed. A speed given again goes through SetWeaponSpeed again.
        if (args.Has("speed"))
            e.SetWeaponSpeed(*weapon, Integer(args, "speed", 0, -100, 100));
        else if (!e.weaponSpeeds.count(*weapon))
            throw CliError{Fill(_("encounter action: the speed factor of \"%1\" is not known yet: "
                                  "give it once with --speed N"),
                                {EchoValue(*weapon)})};
        e.SetAction(c, {ActionKind::Weapon, *weapon, 0});
    } else if (spell) {
        const SpellRecord record =
            LibrarySpell(ctx, *args.Value("spell"), args.Operands()[3], args.Operands()[4]);
        // Empty when the casting time cannot be read. --segments is applied after it, so it fills
        // that gap and also overrides a time that was read.
        std::optional<int> segments = ReadCastingTime(record.castingTime);
        if (args.Has("segments")) segments = Integer(args, "segments", 0, 0, 10000);
        if (!segments)
            throw CliError{Fill(_("encounter action: \"%1\" cannot be read as a casting time: "
                                  "give it with --segments N"),
                                {EchoValue(record.castingTime)})};
        c.action = {ActionKind::Spell, record.title, *segments};
    } else if (args.Has("other")) {
        c.action = {ActionKind::Other, "", Integer(args, "other", 0, -100, 100)};
    } else {
        // A default CombatAction is what --none stores; it clears the earlier action.
        c.action = {};
    }
    Save(e);
    if (ctx.json) PrintJson(ctx, EncounterJson(e));
    return 0;
}

int Round(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "encounter round", 2, 2);
    ctx.EnterDataFolder();
    // Made before the lock is taken, so a bad --seed fails without touching the encounter.
    CrtRandom random = Generator(ctx, args);
    Held held;
    Hold(held, args.Operands()[1]);
    CEncounter& e = held.encounter;
    ApplyRule(e, args);
    // The rule in memory may have changed already, but the throw comes before Save, so the stored
    // rule has not.
    if (e.combatants.empty())
        throw CliError{Fill(_("encounter round: \"%1\" has no combatants"), {EchoValue(e.name)})};
    const RoundReport report = e.NewRound(random);
    Save(e);
    // The log is written after the save, so a round that could not be stored leaves no rolls in
    // it.
    AppendToRollLog(ctx, RollLogEntries(report));
    if (ctx.json) {
        json doc = EncounterJson(e);
        // The rolls and the ended effects belong to this one report and are added to the usual
        // encounter document. Both start as arrays, so "ended" is [] when nothing ran out.
        doc["rolls"] = json::array();
        for (const InitiativeRoll& roll : report.rolls)
            doc["rolls"].push_back({{"who", ToUtf8(roll.who)}, {"roll", roll.face}});
        doc["ended"] = json::array();
        for (const Effect& f : report.ended) doc["ended"].push_back(ToUtf8(f.text));
        PrintJson(ctx, doc);
        return 0;
    }
    ctx.out << Fill(_("Round %1 (turn %2, round %3 of the turn)"),
                    {std::to_string(e.round), std::to_string(e.Turn()),
                     std::to_string(e.RoundOfTurn())})
            << '\n';
    for (const InitiativeRoll& roll : report.rolls)
        ctx.out << Fill(_("Initiative of %1: %2"),
                        {ToUtf8(roll.who), FormatRollResult(InitiativeDice(roll))})
                << '\n';
    for (const Effect& f : report.ended)
        ctx.out << Fill(_("Ends now: %1"), {ToUtf8(f.text)}) << '\n';
    PrintOrder(ctx, e);
    return 0;
}

int Next(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "encounter next", 2, 2);
    ctx.EnterDataFolder();
    Held held;
    Hold(held, args.Operands()[1]);
    CEncounter& e = held.encounter;
    // Round 0 is the state before the first roll, when there is no order to step through.
    if (e.round == 0)
        throw CliError{Fill(_("encounter next: no round yet: 'arvendo-cli encounter round %1' "
                              "rolls the first"),
                            {EchoValue(e.name)})};
    // False means that nobody is left to act in this round. That state is saved too, and the round
    // number is not raised here: "encounter round" starts the next one.
    const bool moved = e.Next();
    Save(e);
    std::vector<std::string> acting;
    // Collected after the step, so these are the combatants whose turn it is now. There can be
    // several, for instance a whole side.
    for (const Combatant* c : e.Order())
        if (e.IsActing(*c)) acting.push_back(ToUtf8(c->name));
    if (ctx.json) {
        PrintJson(ctx, {{"round", e.round},
                        {"acting", moved ? json(acting) : json::array()},
                        {"roundOver", !moved}});
        return 0;
    }
    if (!moved) {
        ctx.out << Fill(_("Round %1 is over: 'arvendo-cli encounter round %2' starts the next"),
                        {std::to_string(e.round), ToUtf8(e.name)})
                << '\n';
        return 0;
    }
    std::string names;
    // The separator goes before each name but the first: "A", then "A, B".
    for (const std::string& n : acting) names += (names.empty() ? "" : ", ") + n;
    // Reads e.acting without a test: it relies on Next having set it whenever it returned true.
    ctx.out << Fill(_("Acting (initiative %1): %2"), {std::to_string(*e.acting), names}) << '\n';
    return 0;
}

// Serves both damage and heal; the flag picks the wording and is passed on to ChangeHitPoints,
// which does the arithmetic.
int HitPoints(CliContext& ctx, const CliArgs& args, bool heal) {
    const char* command = heal ? "encounter heal" : "encounter damage";
    RequireOperands(args, command, 4, 4);
    ctx.EnterDataFolder();
    CrtRandom random = Generator(ctx, args);
    Held held;
    Hold(held, args.Operands()[1]);
    CEncounter& e = held.encounter;
    // A copy of the name as the encounter stores it, used for the change and again for the output
    // after it.
    const std::string who = Named(e, args.Operands()[2]).name;
    std::string error;
    // The amount is passed on as text, and the generator with it, since it may be dice.
    // change->rolled is set only when something was rolled; otherwise the JSON has null for "roll"
    // and the text output leaves the roll out.
    const std::optional<HitPointChange> change =
        e.ChangeHitPoints(who, args.Operands()[3], heal, random, error);
    if (!change) throw CliError{std::string(command) + ": " + EscapeControls(error)};
    Save(e);
    AppendToRollLog(ctx, RollLogEntries(*change));
    if (ctx.json) {
        PrintJson(ctx, {{"combatant", ToUtf8(who)},
                        {"amount", change->amount},
                        {"roll",
                         change->rolled ? json(FormatRollResult(*change->rolled)) : json(nullptr)},
                        {"hp", change->hpAfter},
                        {"hpMax", Named(e, who).hpMax}});
        return 0;
    }
    if (change->rolled) ctx.out << FormatRollResult(*change->rolled) << '\n';
    ctx.out << Fill(heal ? _("%1 heals %2: %3/%4 hit points") : _("%1 takes %2: %3/%4 hit points"),
                    {ToUtf8(who), std::to_string(change->amount), std::to_string(change->hpAfter),
                     std::to_string(Named(e, who).hpMax)})
            << '\n';
    return 0;
}

int AddEffect(CliContext& ctx, const CliArgs& args) {
    ctx.EnterDataFolder();
    const bool spell = args.Has("spell");
    // With --spell the option's value is the caster, and the operands after the encounter are the
    // level and the spell; without it, a single operand is the effect's text.
    RequireOperands(args, "encounter effect", spell ? 4 : 3, spell ? 4 : 3);
    Held held;
    Hold(held, args.Operands()[1]);
    CEncounter& e = held.encounter;
    Effect effect;
    // Stores the combatant's own name, and throws if there is no such combatant. Without --on the
    // target stays empty and PrintEffects shows none.
    if (const auto on = args.Value("on")) effect.target = Named(e, *on).name;
    // Kept optional, because a missing --rounds has to be told apart from any number: the spell
    // branch then turns to the spell's duration, and the other branch asks for --permanent.
    const std::optional<int> rounds =
        args.Has("rounds")
            ? std::optional<int>(Integer(args, "rounds", 1, 1, static_cast<int>(kMaxEffectRounds)))
            : std::nullopt;
    if (spell) {
        if (!args.Has("caster-level"))
            throw CliError{_("encounter effect: --spell needs --caster-level L")};
        const int level =
            Integer(args, "caster-level", 1, kMinCasterLevel, kMaxDurationCasterLevel);
        const SpellRecord record =
            LibrarySpell(ctx, *args.Value("spell"), args.Operands()[2], args.Operands()[3]);
        effect.text = record.title;
        const SpellDuration duration = ReadSpellDuration(record.duration, level);
        // --rounds goes before whatever the spell's duration says, so it also serves for durations
        // that cannot be read. The caster level is required even then.
        if (rounds) {
            effect.length = rounds;
        } else if (duration.kind == DurationKind::Rounds) {
            effect.length = duration.rounds;
        } else if (duration.kind == DurationKind::Permanent) {
            // No length means no end: the effect runs until "encounter end" removes it.
            effect.length.reset();
        } else if (duration.kind == DurationKind::Instantaneous) {
            ctx.out << Fill(_("%1 is instantaneous: there is nothing to count down"),
                            {ToUtf8(effect.text)})
                    << '\n';
            // Leaves before AddEffect and Save, so the stored encounter is unchanged, yet the
            // command counts as successful.
            return 0;
        } else {
            throw CliError{Fill(_("encounter effect: \"%1\" cannot be read as a length: give "
                                  "it with --rounds N"),
                                {EchoValue(record.duration)})};
        }
    } else {
        effect.text = args.Operands()[2];
        if (!rounds && !args.Has("permanent"))
            throw CliError{_("encounter effect: give its length with --rounds N (or --permanent)")};
        // An empty value here can only mean --permanent, as the test above has refused having
        // neither. With both options given, the rounds count.
        effect.length = rounds;
    }
    std::string error;
    if (!e.AddEffect(effect, error)) throw CliError{"encounter effect: " + error};
    Save(e);
    if (ctx.json) {
        PrintJson(ctx, EncounterJson(e));
        return 0;
    }
    // Read back from the encounter, not from the local effect, because the start round is never
    // set in this function. It relies on AddEffect putting the new effect last.
    const Effect& added = e.effects.back();
    const std::optional<int> end = added.EndRound();
    ctx.out << (end ? Fill(_("%1: from round %2 to the start of round %3"),
                           {ToUtf8(added.text), std::to_string(added.startRound),
                            std::to_string(*end)})
                    : Fill(_("%1: from round %2, until ended"),
                           {ToUtf8(added.text), std::to_string(added.startRound)}))
            << '\n';
    return 0;
}

int EndEffect(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "encounter end", 3, 3);
    ctx.EnterDataFolder();
    Held held;
    Hold(held, args.Operands()[1]);
    CEncounter& e = held.encounter;
    // The text must match exactly, case included. Of several effects with the same text only the
    // first is removed, so each needs its own call.
    const auto it = std::find_if(e.effects.begin(), e.effects.end(),
                                 [&](const Effect& f) { return f.text == args.Operands()[2]; });
    // This test must come before the erase: erasing the end iterator is undefined behaviour.
    if (it == e.effects.end())
        throw CliError{Fill(_("encounter end: no effect \"%1\" in \"%2\""),
                            {EchoValue(args.Operands()[2]), EchoValue(e.name)})};
    e.effects.erase(it);
    Save(e);
    return 0;
}

int ShowCommand(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "encounter show", 2, 2);
    ctx.EnterDataFolder();
    std::string error;
    // Only reads, so unlike the changing commands it takes no lock.
    const std::optional<CEncounter> e = LoadEncounter(CheckedName(args.Operands()[1]), error);
    if (!e) throw CliError{"encounter: " + EscapeControls(error)};
    Show(ctx, *e);
    return 0;
}

int List(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "encounter list", 1, 1);
    ctx.EnterDataFolder();
    std::vector<std::string> names = ListEncounters();
    // Sorted as stored; the conversion to UTF-8 happens only on output.
    SortLikeList(names);
    if (ctx.json) {
        json list = json::array();
        for (const std::string& n : names) list.push_back(ToUtf8(n));
        PrintJson(ctx, {{"encounters", list}});
        return 0;
    }
    for (const std::string& n : names) ctx.out << ToUtf8(n) << '\n';
    return 0;
}

}  // namespace

// The handlers get the whole operand list, subcommand included. Each returns 0 when it is done and
// reports failure by throwing CliError, which is left to the caller here.
int RunEncounter(CliContext& ctx, const CliArgs& args) {
    if (args.Operands().empty())
        throw CliError{_("encounter: missing subcommand (see 'arvendo-cli encounter --help')")};
    const std::string& sub = args.Operands()[0];
    if (sub == "new") return New(ctx, args);
    if (sub == "add") return Add(ctx, args);
    if (sub == "remove") return Remove(ctx, args);
    if (sub == "action") return Action(ctx, args);
    if (sub == "round") return Round(ctx, args);
    if (sub == "next") return Next(ctx, args);
    // Damage and healing share one handler; the flag is its "heal" parameter.
    if (sub == "damage") return HitPoints(ctx, args, false);
    if (sub == "heal") return HitPoints(ctx, args, true);
    if (sub == "effect") return AddEffect(ctx, args);
    if (sub == "end") return EndEffect(ctx, args);
    if (sub == "show") return ShowCommand(ctx, args);
    if (sub == "list") return List(ctx, args);
    throw CliError{
        Fill(_("encounter: unknown subcommand '%1' (see 'arvendo-cli encounter --help')"),
             {EchoValue(sub)})};
}
