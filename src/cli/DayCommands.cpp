// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "books/BookDay.h"
#include "books/BookPaths.h"
#include "books/SpellBook.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/EndsDeferred.h"
#include "cli/SpellLookup.h"
#include "cli/StreamPrompter.h"
#include "files/EchoText.h"
#include "files/Utf8.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// Shown by RunDay when no operand was typed. N_ marks the text for translation and Tr() looks it
// up there; its words must be kept in step by hand with the names RunDay compares.
const char* const kSubcommands = N_("show, slots, memorize, cast, forget, rest, clear or set");

// Returns the name as ListBooks() spells it, not the typed text, since the lock, the opening and
// the messages of OpenDay go by that name. The tests run from empty through malformed to absent,
// so each of these failures gets its own message.
std::string BookName(const std::string& text) {
    if (text.empty()) throw CliError{_("day: the book name is empty")};
    const std::string problem = BookNameProblem(text);
    if (!problem.empty()) throw CliError{Fill(_("day: %1"), {ToUtf8(OneLine(problem))})};
    const std::vector<std::string> books = CSpellBook::ListBooks();
    const std::string* existing = Match(books, text);
    if (!existing)
        throw CliError{Fill(_("no book '%1' (see 'arvendo-cli book list')"), {EchoValue(text)})};
    return *existing;
}

// The day of the book named by the command's second operand, read under the
// book's lock when it is to be changed.
struct OpenDay {
    OpenDay(CliContext& ctx, const CliArgs& args, std::size_t bookOperand, bool change)
        : prompter(ctx.err, ctx.verbose), day(prompter) {
        // The order matters: the folder must be entered before BookName lists the books, and the
        // lock must be taken before the day is read, so that a change rests on what was read under
        // the lock. The caller must have checked the operand count, as the index is not tested
        // here.
        ctx.EnterDataFolder();
        name = BookName(args.Operands()[bookOperand]);
        std::string error;
        if (change && !day.HoldLock(name, error))
            throw CliError{Fill(_("the spell book '%1' cannot be locked for a change: %2"),
                                {ToUtf8(name), error})};
        // The empty message adds no second line to what the prompter has already shown.
        if (day.Open(name) == DayOpen::NoBook) throw CliError{};
    }

    // Sets the modified mark without comparing anything, so a command that left the day as it was
    // is handled like one that changed it. The inner block ends `deferred` right after the
    // writing, before the result is judged and an error thrown.
    void Save() {
        day.SetModified();
        bool saved;
        {
            CEndsDeferred deferred;
            saved = day.Save();
        }
        if (!saved)
            throw CliError{Fill(_("the day of '%1' could not be saved to \"%2\": %3"),
                                {ToUtf8(name), ToUtf8(CBookDay::DayPath(name)), day.SaveError()})};
    }

    // Must stay above `day`, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the prompter outlives the day.
    CStreamPrompter prompter;
    CBookDay day;
    std::string name;
};

// Gives the day's own spelling of the caster, which the later lookups by name go by. `book` serves
// the message alone. The name is returned as a copy because the list it was found in ends with
// this function.
std::string CasterOf(const CSpellDay& day, const std::string& text, const std::string& book) {
    const std::vector<std::string> casters = day.Casters();
    const std::string* found = Match(casters, text);
    if (!found)
        throw CliError{
            Fill(_("the book '%1' has no caster '%2'"), {EchoValue(book), EchoValue(text)})};
    return *found;
}

// The changing methods of the day return the reason of a refusal, or an empty text when the change
// was made. Throwing here leaves the command before its Save(), so a refused change is not
// written.
void Refused(const std::string& why) {
    if (!why.empty()) throw CliError{Fill(_("day: %1"), {why})};
}

const char* ModeName(DayMode mode) { return mode == DayMode::Prepared ? "prepared" : "memorized"; }

json DayJson(const CBookDay& open) {
    const CSpellDay& day = open.Day();
    json casters = json::array();
    for (const std::string& name : day.Casters()) {
        // A caster that the day lists but has no entry for is written with these starting values,
        // level 1, ability 0 and empty lists, the same figures ShowDay prints.
        const DayCaster none{name, 1, 0, {}, {}, {}, {}, {}};
        const DayCaster* found = day.FindCaster(name);
        const DayCaster& c = found ? *found : none;
        json slots = json::array(), memorized = json::array(), prepared = json::array(),
             spent = json::array();
        for (const LevelSlots& s : day.Slots(name))
            slots.push_back({{"spellLevel", s.spellLevel},
                             {"total", s.total},
                             {"school", s.school},
                             {"used", s.used}});
        for (const DayCopy& m : c.memorized)
            memorized.push_back(
                {{"id", m.id}, {"level", m.level}, {"spell", m.spell}, {"cast", m.cast}});
        for (const DayPrepared& p : c.prepared)
            prepared.push_back({{"level", p.level}, {"spell", p.spell}});
        for (const DaySpent& s : c.spent)
            spent.push_back({{"slot", s.slot}, {"level", s.level}, {"spell", s.spell}});
        // "table" is true only while the slots come from the caster's table: as soon as handSlots
        // holds a count it turns false, even if a table exists.
        casters.push_back({{"caster", name},
                           {"level", c.level},
                           {"ability", c.ability},
                           {"school", c.school},
                           {"mode", ModeName(day.Mode(name))},
                           {"table", day.HasTable(name) && c.handSlots.empty()},
                           {"slots", std::move(slots)},
                           {"memorized", std::move(memorized)},
                           {"prepared", std::move(prepared)},
                           {"spent", std::move(spent)}});
    }
    json sets = json::array();
    for (const std::string& s : day.SetNames()) sets.push_back(s);
    return {{"book", ToUtf8(open.BookName())},
            {"casters", std::move(casters)},
            {"sets", std::move(sets)}};
}

// The day on the output: its JSON document with --json, else as text.
void ShowDay(CliContext& ctx, const CBookDay& open) {
    if (ctx.json) {
        PrintJson(ctx, DayJson(open));
        return;
    }
    const CSpellDay& day = open.Day();
    for (const std::string& name : day.Casters()) {
        const DayCaster* c = day.FindCaster(name);
        // The starting values must agree with those in DayJson. Ability 0 and an empty school mean
        // that none is set, and both are printed as "-".
        const int level = c ? c->level : 1;
        const int ability = c ? c->ability : 0;
        const std::string school = c ? c->school : std::string();
        ctx.out << name << "  "
                << Fill(_("caster level %1, ability %2, school %3"),
                        {std::to_string(level), ability > 0 ? std::to_string(ability) : "-",
                         school.empty() ? "-" : school})
                << '\n';
        for (const LevelSlots& s : day.Slots(name)) {
            // The school's extra slots are shown beside the total, not added to it: total 3,
            // school 1 and used 2 give "2 / 3+1". Without extra slots the "+" part is left out.
            const std::string total =
                std::to_string(s.total) + (s.school > 0 ? "+" + std::to_string(s.school) : "");
            ctx.out << "  "
                    << Fill(_("spell level %1: %2 / %3"),
                            {std::to_string(s.spellLevel), std::to_string(s.used), total})
                    << '\n';
        }
        // Slots can be listed without an entry, but the copies and prepared spells below live in
        // the entry itself.
        if (!c) continue;
        for (const DayCopy& m : c->memorized)
            ctx.out << "  " << (m.cast ? _("[cast] ") : _("[ready]")) << ' ' << m.level << " / "
                    << m.spell << '\n';
        for (const DayPrepared& p : c->prepared)
            ctx.out << "  " << _("[prepared]") << ' ' << p.level << " / " << p.spell << '\n';
    }
    const std::vector<std::string> sets = day.SetNames();
    if (!sets.empty()) {
        std::string list;
        for (const std::string& s : sets) list += (list.empty() ? "" : ", ") + s;
        ctx.out << Fill(_("Sets: %1"), {list}) << '\n';
    }
}

// The book stands second in "day show BOOK" and first in "day BOOK", hence the index, and a
// further operand is refused. Nothing is changed, so the day is opened without the lock.
int DayShow(CliContext& ctx, const CliArgs& args, std::size_t bookOperand) {
    RequireOperands(args, "day", bookOperand + 1, bookOperand + 1);
    OpenDay open(ctx, args, bookOperand, false);
    ShowDay(ctx, open.day);
    return 0;
}

int DaySlots(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "day", 3, 3);
    const auto level = args.Value("level");
    if (!level) throw CliError{_("day slots: give the caster level with --level N")};
    // Read before OpenDay, so a missing or bad level is reported without entering the folder or
    // locking the book.
    const int casterLevel = static_cast<int>(ParseInteger("--level", *level, 1, kMaxCasterLevel));
    OpenDay open(ctx, args, 1, true);
    CSpellDay& day = open.day.Day();
    const std::string caster = CasterOf(day, args.Operands()[2], open.name);
    const DayCaster* before = day.FindCaster(caster);
    // An option that was not typed keeps the caster's present value, so "--level 5" alone leaves
    // ability, school and hand-typed slots as they are. A caster without an entry starts from 0,
    // an empty school and no slots.
    const int ability =
        args.Value("ability")
            ? static_cast<int>(ParseInteger("--ability", *args.Value("ability"), 0, 30))
            : (before ? before->ability : 0);
    const std::string school =
        args.Value("school") ? *args.Value("school") : (before ? before->school : std::string());
    std::vector<int> slots = before ? before->handSlots : std::vector<int>{};
    if (const auto typed = args.Value("slots")) {
        // --slots replaces the whole list instead of amending it, so an empty value leaves no
        // hand-typed slots.
        slots.clear();
        std::string item;
        // i runs one past the last character so that the end of the text closes an item as a comma
        // does. "4,3,2" gives 4, 3 and 2. Empty items are skipped, so "4,,2" gives the two counts
        // 4 and 2, and a level without slots must be typed as 0.
        for (std::size_t i = 0; i <= typed->size(); ++i) {
            if (i < typed->size() && (*typed)[i] != ',') {
                item += (*typed)[i];
                continue;
            }
            if (!item.empty())
                slots.push_back(static_cast<int>(ParseInteger("--slots", item, 0, 99)));
            item.clear();
        }
    }
    Refused(day.SetCaster(caster, casterLevel, ability, school, slots));
    open.Save();
    ShowDay(ctx, open.day);
    return 0;
}

// CASTER LEVEL SPELL of the book, as `book add` names them.
struct SpellNamed {
    std::string caster, level, spell;
};

// Narrows the choice in three steps, caster, then the levels of that caster, then the spells of
// that level, so the message names the first part that does not fit. It reads operands 2 to 4 and
// relies on DaySpell having required five.
SpellNamed NameSpell(const CBookDay& open, const CliArgs& args, const std::string& book) {
    const CSpellDay& day = open.Day();
    const std::string caster = CasterOf(day, args.Operands()[2], book);
    std::vector<std::string> levels, spells;
    // The book keeps its names as bytes in either encoding while the day's names are UTF-8, so the
    // book's side is converted before it is compared.
    for (const CGroupSpell& g : open.Book())
        if (ToUtf8(g.m_strCaster) == caster) levels.push_back(ToUtf8(g.m_strLevel));
    const std::string* level = Match(levels, args.Operands()[3]);
    if (!level)
        throw CliError{Fill(_("the book '%1' has no level '%2'"),
                            {EchoValue(book), EchoValue(args.Operands()[3])})};
    // Several groups may carry the same caster and level; their spells are pooled before the
    // match.
    for (const CGroupSpell& g : open.Book())
        if (ToUtf8(g.m_strCaster) == caster && ToUtf8(g.m_strLevel) == *level)
            for (std::string_view s : g.m_aSpells) spells.push_back(ToUtf8(s));
    const std::string* spell = Match(spells, args.Operands()[4]);
    if (!spell)
        throw CliError{Fill(_("the book '%1' has no spell '%2'"),
                            {EchoValue(book), EchoValue(args.Operands()[4])})};
    return {caster, *level, *spell};
}

int DaySpell(CliContext& ctx, const CliArgs& args, const std::string& sub) {
    RequireOperands(args, "day", 5, 5);
    // --copies reaches Memorize alone and --slot CastPrepared alone. Both are range-checked before
    // the book is opened, whatever the subcommand.
    const int copies =
        args.Value("copies")
            ? static_cast<int>(ParseInteger("--copies", *args.Value("copies"), 1, 99))
            : 1;
    // 0 stands for no slot named, which a typed value cannot be, as it starts at 1.
    const int slot =
        args.Value("slot")
            ? static_cast<int>(ParseInteger("--slot", *args.Value("slot"), 1, kMaxSpellLevel))
            : 0;
    OpenDay open(ctx, args, 1, true);
    CSpellDay& day = open.day.Day();
    const SpellNamed s = NameSpell(open.day, args, open.name);
    // A prepared caster's spells are prepared, unprepared and cast from the pool.
    const bool prepared = day.Mode(s.caster) == DayMode::Prepared;
    std::string outcome;
    // RunDay lets just memorize, cast and forget through, so the last branch is forget. `outcome`
    // is both the word in the JSON document and the key that picks the text line below.
    if (sub == "memorize") {
        Refused(prepared ? day.Prepare(s.caster, s.level, s.spell)
                         : day.Memorize(s.caster, s.level, s.spell, copies));
        outcome = prepared ? "prepared" : "memorized";
    } else if (sub == "cast") {
        Refused(prepared ? day.CastPrepared(s.caster, s.level, s.spell, slot)
                         : day.CastSpell(s.caster, s.level, s.spell));
        outcome = "cast";
    } else {
        Refused(prepared ? day.Unprepare(s.caster, s.level, s.spell)
                         : day.ForgetSpell(s.caster, s.level, s.spell));
        outcome = "forgotten";
    }
    open.Save();
    if (ctx.json)
        PrintJson(ctx, {{"book", ToUtf8(open.name)},
                        {"caster", s.caster},
                        {"level", s.level},
                        {"spell", s.spell},
                        {"outcome", outcome}});
    else
        ctx.out << Fill(outcome == "memorized"  ? _("Memorized: %1 / %2 / %3")
                        : outcome == "prepared" ? _("Prepared: %1 / %2 / %3")
                        : outcome == "cast"     ? _("Cast: %1 / %2 / %3")
                                                : _("Forgotten: %1 / %2 / %3"),
                        {s.caster, s.level, s.spell})
                << '\n';
    return 0;
}

int DayRest(CliContext& ctx, const CliArgs& args, bool clear) {
    RequireOperands(args, "day", 2, clear ? 3 : 2);
    OpenDay open(ctx, args, 1, true);
    CSpellDay& day = open.day.Day();
    // A typed caster is resolved first, so an unknown one stops the command before anything is
    // cleared. Without one, Clear() gets an empty name.
    if (clear)
        day.Clear(args.Operands().size() > 2 ? CasterOf(day, args.Operands()[2], open.name) : "");
    else
        day.Rest();
    open.Save();
    ShowDay(ctx, open.day);
    return 0;
}

int DaySetCommand(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "day", 4, 4);
    const std::string& what = args.Operands()[1];
    // Tested before the book is opened, so a mistyped word takes no lock.
    if (what != "save" && what != "load" && what != "delete")
        throw CliError{Fill(_("day set: '%1' is not save, load or delete"), {EchoValue(what)})};
    OpenDay open(ctx, args, 2, true);
    CSpellDay& day = open.day.Day();
    const std::string& name = args.Operands()[3];
    if (what == "save")
        Refused(day.SaveSet(name));
    else if (what == "delete")
        Refused(day.DeleteSet(name));
    else {
        const std::vector<std::string> sets = day.SetNames();
        // LoadSet gives a reason both for a set that does not exist and for one that loads in
        // part. Whether the name is listed tells them apart: an unknown set is refused and nothing
        // is saved, a known one goes on to Save() with the reason on the error stream.
        const bool known = std::find(sets.begin(), sets.end(), name) != sets.end();
        const std::string why = day.LoadSet(name);
        if (!known) Refused(why);
        // A set that loads in part is loaded all the same, and said so.
        if (!why.empty()) ctx.err << "arvendo-cli: " << why << '\n';
    }
    open.Save();
    ShowDay(ctx, open.day);
    return 0;
}

}  // namespace

// The first operand is a subcommand or a book. The changing subcommands share one course: check
// the operands, open the day under its lock, change it in memory, save it, then print. An
// exception on the way leaves the stored day as it was.
int RunDay(CliContext& ctx, const CliArgs& args) {
    if (args.Operands().empty())
        throw CliError{Fill(_("day: missing book or subcommand: %1 (see 'arvendo-cli day --help')"),
                            {Tr(kSubcommands)})};
    const std::string& sub = args.Operands()[0];
    if (sub == "show") return DayShow(ctx, args, 1);
    if (sub == "slots") return DaySlots(ctx, args);
    if (sub == "memorize" || sub == "cast" || sub == "forget") return DaySpell(ctx, args, sub);
    if (sub == "rest") return DayRest(ctx, args, false);
    if (sub == "clear") return DayRest(ctx, args, true);
    if (sub == "set") return DaySetCommand(ctx, args);
    // Any other word is taken as a book to show. A book called "rest" is therefore reached as "day
    // show rest", since "day rest" means the subcommand.
    return DayShow(ctx, args, 0);
}
