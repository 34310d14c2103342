// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <system_error>

#include "books/BookExport.h"
#include "books/BookPaths.h"
#include "books/BookWriter.h"
#include "books/SpellBook.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/EndsDeferred.h"
#include "cli/SpellLookup.h"
#include "cli/StreamPrompter.h"
#include "files/Directory.h"
#include "files/EchoText.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// A book name typed on the command line, refused as the Select Caster dialog
// refuses it: one name of the book folder, never a path. A book that exists
// is found as the library's names are (a Windows-1252 name by its UTF-8
// text, or with ASCII case ignored); the data folder must be entered.
std::string BookName(const std::string& text) {
    if (text.empty()) throw CliError{_("book: the book name is empty")};
    // The problem text may quote what was typed, so it is brought to one line and to UTF-8 before
    // it goes into the message.
    const std::string problem = BookNameProblem(text);
    if (!problem.empty()) throw CliError{Fill(_("book: %1"), {ToUtf8(OneLine(problem))})};
    const std::vector<std::string> books = CSpellBook::ListBooks();
    const std::string* existing = Match(books, text);
    // An existing book comes back in its stored spelling, not the typed one. A name with no match
    // is returned as typed, which lets BookAdd start a new book; the other commands then fail in
    // LoadExisting.
    return existing ? *existing : text;
}

// The book read from its file; throws CliError when there is none or it is
// damaged (its box has said how).
void LoadExisting(CSpellBook& book, const std::string& name) {
    switch (book.LoadBook(name)) {
        case LoadOutcome::Loaded:
            return;
        case LoadOutcome::NoFile:
            throw CliError{
                Fill(_("no book '%1' (see 'arvendo-cli book list')"), {EchoValue(name)})};
        case LoadOutcome::Damaged:
        case LoadOutcome::Kept:
            break;
    }
    throw CliError{};
}

// Holds the book's lock from before it is read until the command ends, so
// that another program's change between the read and the save is not lost.
void LockForChange(CSpellBook& book, const std::string& name) {
    // Filled by HoldLock when it fails, and passed on as the reason in the message.
    std::string error;
    if (!book.HoldLock(name, error))
        throw CliError{Fill(_("the spell book '%1' cannot be locked for a change: %2"),
                            {ToUtf8(name), error})};
}

void Save(CSpellBook& book) {
    // Declared outside the inner block so that the outcome outlives the guard. The guard covers
    // the SaveBook call alone and is gone before a failure is thrown.
    SaveOutcome saved;
    {
        CEndsDeferred deferred;
        saved = book.SaveBook();
    }
    // A cancelled save counts as a failure too, so no command goes on to report a change that was
    // not written.
    if (saved == SaveOutcome::Failed || saved == SaveOutcome::Cancelled) throw CliError{};
}

// Keeps the order of the groups and of the spells in them. Each name is converted to UTF-8 because
// the JSON library throws when it has to write a string that is not valid UTF-8.
json GroupsJson(const std::vector<CGroupSpell>& groups) {
    json list = json::array();
    for (const CGroupSpell& g : groups) {
        json spells = json::array();
        for (std::string_view s : g.m_aSpells) spells.push_back(ToUtf8(s));
        list.push_back({{"caster", ToUtf8(g.m_strCaster)},
                        {"level", ToUtf8(g.m_strLevel)},
                        {"spells", std::move(spells)}});
    }
    return list;
}

int BookList(CliContext& ctx, const CliArgs& args) {
    // The subcommand is itself operand 0, so a count of 1 means "list" with nothing after it.
    // Likewise the 5 of "add" is the subcommand, book, caster, level and spell.
    RequireOperands(args, "book", 1, 1);
    ctx.EnterDataFolder();
    std::vector<std::string> books = CSpellBook::ListBooks();
    SortLikeList(books);
    if (ctx.json) {
        json list = json::array();
        for (const std::string& b : books) list.push_back(ToUtf8(b));
        // The doubled braces make an object with one key; with a single pair the library would
        // build a two-element array instead.
        PrintJson(ctx, {{"books", std::move(list)}});
    } else {
        for (const std::string& b : books) ctx.out << ToUtf8(b) << '\n';
    }
    return 0;
}

int BookShow(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "book", 2, 2);
    ctx.EnterDataFolder();
    const std::string name = BookName(args.Operands()[1]);
    CStreamPrompter prompter(ctx.err, ctx.verbose);
    CSpellBook book(prompter);
    LoadExisting(book, name);
    if (ctx.json) {
        PrintJson(ctx, {{"book", ToUtf8(name)}, {"groups", GroupsJson(book.m_aGroups)}});
        return 0;
    }
    for (const CGroupSpell& g : book.m_aGroups) {
        ctx.out << ToUtf8(g.m_strCaster) << " / " << ToUtf8(g.m_strLevel) << '\n';
        for (std::string_view s : g.m_aSpells) ctx.out << "  " << ToUtf8(s) << '\n';
    }
    return 0;
}

// The switch has no default, so a compiler can warn when an outcome is added and not named here.
// The views returned point at string literals and stay valid.
std::string_view AddOutcomeName(AddOutcome outcome) {
    switch (outcome) {
        case AddOutcome::AddedToGroup:
            return "added";
        case AddOutcome::NewGroup:
            return "new group";
        case AddOutcome::AlreadyPresent:
            break;
    }
    return "already present";
}

int BookAdd(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "book", 5, 5);
    Library lib(ctx);
    const std::string name = BookName(args.Operands()[1]);
    const std::string caster = Caster(lib, args.Operands()[2]);
    const std::string level = LevelNamed(caster, args.Operands()[3]);
    // The spell goes in under the level folder it is in, as the Spell View
    // hands it over when it shows all levels.
    const FoundSpell spell = FindSpell(lib, caster, level, args.Operands()[4]);

    CSpellBook book(lib.prompter);
    // The lock comes before the load: a book read first could be changed by another program before
    // the lock was held, and the save would work from old contents.
    LockForChange(book, name);
    // LoadExisting is not used here because a missing file is no error for this command: the spell
    // then goes into a book that is still empty, and the save creates it.
    const LoadOutcome loaded = book.LoadBook(name);
    if (loaded == LoadOutcome::Damaged || loaded == LoadOutcome::Kept) throw CliError{};
    // The level passed on is the one the spell was found under, which can differ from the level
    // typed; the output below reports that one as well.
    const AddOutcome outcome = book.AddSpell(caster, spell.level, spell.name);
    Save(book);
    if (ctx.json) {
        PrintJson(ctx, {{"book", ToUtf8(name)},
                        {"caster", ToUtf8(caster)},
                        {"level", ToUtf8(spell.level)},
                        {"spell", ToUtf8(spell.name)},
                        {"outcome", AddOutcomeName(outcome)}});
    } else {
        // The plain text tells only two cases apart, so a new group also reads "Added to"; the
        // JSON output keeps all three.
        ctx.out << (outcome == AddOutcome::AlreadyPresent ? "Already in " : "Added to ")
                << ToUtf8(name) << ": " << ToUtf8(caster) << " / " << ToUtf8(spell.level) << " / "
                << ToUtf8(spell.name) << '\n';
    }
    return 0;
}

// The entry of a book's names that `text` names, matched as the library's.
std::string InBook(const std::vector<std::string>& names, const std::string& text,
                   const std::string& what, const std::string& book) {
    // The pointer leads into `names`, so the entry is returned as a copy.
    const std::string* found = Match(names, text);
    // `what` picks a whole sentence rather than being put into one, so each message can be
    // translated by itself. A word other than "caster" or "level" gets the spell message.
    if (!found)
        throw CliError{Fill(what == "caster"  ? _("the book '%1' has no caster '%2'")
                            : what == "level" ? _("the book '%1' has no level '%2'")
                                              : _("the book '%1' has no spell '%2'"),
                            {EchoValue(book), EchoValue(text)})};
    return *found;
}

int BookRemove(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "book", 5, 5);
    ctx.EnterDataFolder();
    const std::string name = BookName(args.Operands()[1]);
    CStreamPrompter prompter(ctx.err, ctx.verbose);
    CSpellBook book(prompter);
    LockForChange(book, name);
    LoadExisting(book, name);

    // The names are narrowed step by step: casters of the whole book, then levels of the caster
    // found, then spells in that caster and level. A level that only another caster has is
    // therefore reported as missing.
    std::vector<std::string> casters, levels, spells;
    for (const CGroupSpell& g : book.m_aGroups) casters.push_back(g.m_strCaster);
    // From here on `caster` is the book's own spelling, which is why the loops below can compare
    // with == although the operand was matched more loosely.
    const std::string caster = InBook(casters, args.Operands()[2], "caster", name);
    for (const CGroupSpell& g : book.m_aGroups)
        if (g.m_strCaster == caster) levels.push_back(g.m_strLevel);
    // Searches only the levels gathered for this caster, and like `caster` the result is the
    // stored spelling that DeleteSpell is given.
    const std::string level = InBook(levels, args.Operands()[3], "level", name);
    for (const CGroupSpell& g : book.m_aGroups)
        if (g.m_strCaster == caster && g.m_strLevel == level)
            for (std::string_view s : g.m_aSpells) spells.emplace_back(s);
    const std::string spell = InBook(spells, args.Operands()[4], "spell", name);

    // A refusal throws before Save, so the book's file is left as it was.
    if (!book.DeleteSpell(caster, level, spell))
        throw CliError{
            Fill(_("the book '%1' has no spell '%2'"), {EchoValue(name), EchoValue(spell)})};
    Save(book);
    if (ctx.json)
        PrintJson(ctx, {{"book", ToUtf8(name)},
                        {"caster", ToUtf8(caster)},
                        {"level", ToUtf8(level)},
                        {"spell", ToUtf8(spell)},
                        {"outcome", "removed"}});
    else
        ctx.out << "Removed from " << ToUtf8(name) << ": " << ToUtf8(caster) << " / "
                << ToUtf8(level) << " / " << ToUtf8(spell) << '\n';
    return 0;
}

int BookExport(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "book", 2, 2);
    // Equal answers mean both options or neither, and both are refused. Past this check exactly
    // one is set, so testing for --rtf alone decides the format.
    if (args.Has("rtf") == args.Has("html"))
        throw CliError{_("book export: give one of --rtf and --html")};
    const CBookWriter::Format format =
        args.Has("rtf") ? CBookWriter::Format::kRtf : CBookWriter::Format::kHtml;
    // The output folder is the caller's, relative to where the command was
    // given, so it is made absolute before the data folder is entered.
    std::string out;
    if (const auto dir = args.Value("out")) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(*dir, ec);
        // A path that could not be made absolute, does not exist or is no folder ends here, before
        // the book is even looked up. The error code overloads are used so that a file system
        // error gives this message and not an exception.
        if (ec || !fs::is_directory(absolute, ec))
            throw CliError{Fill(_("--out: \"%1\" is not a folder"), {EchoValue(*dir)})};
        out = absolute.string();
    }

    ctx.EnterDataFolder();
    const std::string name = BookName(args.Operands()[1]);
    CStreamPrompter prompter(ctx.err, ctx.verbose);
    CSpellBook book(prompter);
    LoadExisting(book, name);
    // `out` is still empty when --out was not given.
    const ExportResult result = ExportBook(book.m_aGroups, name, format, prompter, out);

    // The documents, one per caster folder in the order of the book.
    std::string folder = out;
    // Without --out the documents are named under the book folder, looked up without regard to the
    // case of its name on disk.
    if (folder.empty()) folder = ResolveCaseTolerant(kBookFolder);
    std::vector<std::string> documents;
    std::string last;
    for (const CGroupSpell& g : book.m_aGroups) {
        // Neighbouring groups of one caster share a document, and a caster whose name is not a
        // plain name gets none. Groups Wizard/1, Wizard/2, Cleric/1 give two entries, one for
        // Wizard and one for Cleric.
        if (g.m_strCaster == last || !IsPlainName(g.m_strCaster)) continue;
        last = g.m_strCaster;
        // The export reports only how many documents it made, so the list is cut at that count:
        // with three casters and a count of 2, the first two are listed.
        if (static_cast<int>(documents.size()) < result.documents)
            documents.push_back(
                JoinPath(folder, ExportTitle(name, g.m_strCaster) +
                                     (format == CBookWriter::Format::kRtf ? ".rtf" : ".html")));
    }
    if (ctx.json) {
        json list = json::array();
        for (const std::string& d : documents) list.push_back(ToUtf8(d));
        PrintJson(ctx, {{"book", ToUtf8(name)},
                        {"format", format == CBookWriter::Format::kRtf ? "rtf" : "html"},
                        {"documents", std::move(list)},
                        {"errors", result.errors},
                        {"finished", result.finished}});
    } else {
        for (const std::string& d : documents) ctx.out << ToUtf8(d) << '\n';
    }
    // Documents with spells missing, or not written at all, are no success;
    // the boxes above have said which.
    return result.finished && result.errors == 0 ? 0 : 2;
}

}  // namespace

// Entry point of the "book" command. The handlers return the exit code, which is 0 except for an
// export that stopped or had errors, and report other failures by throwing CliError.
int RunBook(CliContext& ctx, const CliArgs& args) {
    // Must come first, as operand 0 is read right after it.
    if (args.Operands().empty())
        throw CliError{
            _("book: missing subcommand: list, show, add, remove or export (see "
              "'arvendo-cli book --help')")};
    const std::string& sub = args.Operands()[0];
    if (sub == "list") return BookList(ctx, args);
    if (sub == "show") return BookShow(ctx, args);
    if (sub == "add") return BookAdd(ctx, args);
    if (sub == "remove") return BookRemove(ctx, args);
    if (sub == "export") return BookExport(ctx, args);
    // Reached only when no name matched; the comparison is exact, so "List" ends up here too.
    throw CliError{Fill(_("book: unknown subcommand '%1': list, show, add, remove or export (see "
                          "'arvendo-cli book --help')"),
                        {EchoValue(sub)})};
}
