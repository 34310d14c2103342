// SPDX-License-Identifier: GPL-3.0-or-later
// import and library export: spell lists into the library and out of it.
#include <filesystem>
#include <system_error>

#include "cli/Commands.h"
#include "cli/ProfileFile.h"
#include "files/EchoText.h"
#include "files/TextFile.h"
#include "library/LibraryExport.h"
#include "library/LibraryImport.h"
#include "library/ListReaders.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// A path the user typed, made absolute before the program moves into the
// data folder.
std::string FromHere(const std::string& path) {
    // The error_code overload reports failure through ec instead of throwing. Run from /tmp,
    // "a.csv" becomes "/tmp/a.csv"; on failure the path goes back as typed and is then looked up
    // from whatever folder is current at that time.
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

// Starting from json::array() makes an empty vector come out as [], where a default json value
// would be null.
json Strings(const std::vector<std::string>& texts) {
    json list = json::array();
    for (const std::string& t : texts) list.push_back(t);
    return list;
}

// The return after the switch covers a value outside the enumerators, which reads as "write".
const char* ActionName(PlannedFile::Action action) {
    switch (action) {
        case PlannedFile::Action::Write:
            return "write";
        case PlannedFile::Action::Overwrite:
            return "overwrite";
        case PlannedFile::Action::Skip:
            return "skip";
    }
    return "write";
}

// The dry run and the real import both start from this document and add their own fields to it, so
// a field changed here changes in both outputs.
json PlanJson(const ImportPlan& plan) {
    json files = json::array();
    for (const PlannedFile& f : plan.files)
        files.push_back({{"record", f.record},
                         {"name", f.name},
                         {"caster", f.caster},
                         {"level", f.level},
                         {"path", f.path},
                         {"action", ActionName(f.action)},
                         {"newFolder", f.newFolder}});
    json casters = json::array();
    for (const ListedCaster& c : plan.newCasters)
        casters.push_back({{"name", c.name}, {"groups", c.groups}});
    return {{"format", FormatName(plan.format)}, {"files", std::move(files)},
            {"newCasters", std::move(casters)},  {"conflicts", Strings(plan.conflicts)},
            {"errors", Strings(plan.errors)},    {"notes", Strings(plan.notes)}};
}

}  // namespace

// The work runs in stages: read the options, fix the paths, enter the data folder, read the lists,
// plan, and only then write. A fatal text from reading or planning throws before RunImport is
// reached. The result is 0, or 2 when the plan holds errors for part of the input.
int RunImportList(CliContext& ctx, const CliArgs& args) {
    // The cast of -1 gives the largest std::size_t, so the number of sources has no practical
    // upper limit.
    RequireOperands(args, "import", 1, static_cast<std::size_t>(-1));
    ImportOptions options;
    options.casters = args.Values("caster");
    options.strict = args.Has("strict");
    ListFormat format = ListFormat::Auto;
    if (const auto f = args.Value("format")) {
        const auto named = FormatNamed(*f);
        if (!named)
            throw CliError{
                Fill(_("import: --format '%1' is not one of auto, srd, open5e, csv, arvendo"),
                     {EchoValue(*f)})};
        format = *named;
    }
    // Without the option, options.onConflict keeps the value ImportOptions starts with.
    if (const auto c = args.Value("on-conflict")) {
        if (*c == "skip")
            options.onConflict = OnConflict::Skip;
        else if (*c == "overwrite")
            options.onConflict = OnConflict::Overwrite;
        else if (*c == "rename")
            options.onConflict = OnConflict::Rename;
        else
            throw CliError{
                Fill(_("import: --on-conflict '%1' is not one of skip, overwrite, rename"),
                     {EchoValue(*c)})};
    }
    std::vector<std::string> paths;
    // This has to come before EnterDataFolder; afterwards a relative path would be resolved
    // against the data folder instead of the folder the user typed it in.
    for (const std::string& source : args.Operands()) paths.push_back(FromHere(source));
    ctx.EnterDataFolder();
    const SpellList list = ReadSpellListFiles(paths, format);
    if (!list.fatal.empty()) {
        // With several files the message names the one at fault.
        if (paths.size() > 1) throw CliError{EscapeControls(list.fatal)};
        // The one source is named as the user typed it, not by the absolute path made from it.
        throw CliError{EchoValue(args.Operands()[0]) + ": " + EscapeControls(list.fatal)};
    }
    CProfileFile profile(CProfileFile::DefaultPath());
    const ImportPlan plan = PlanImport(list, options, profile);
    // Only plan.fatal stops the import. The errors, conflicts and notes below are printed and the
    // run goes on, in a dry run too. They go to the error stream, which keeps the output stream
    // free for the plan or the JSON.
    if (!plan.fatal.empty()) throw CliError{EscapeControls(plan.fatal)};
    for (const std::string& e : plan.errors)
        ctx.err << "arvendo-cli: " << EscapeControls(e) << '\n';
    for (const std::string& c : plan.conflicts)
        ctx.err << "arvendo-cli: " << EscapeControls(c) << '\n';
    for (const std::string& n : plan.notes) ctx.err << "arvendo-cli: " << EscapeControls(n) << '\n';

    // This branch returns before RunImport, so a dry run reports the plan without carrying it out.
    // Its exit codes match the real run's: 2 when the plan has errors.
    if (args.Has("dry-run")) {
        if (ctx.json) {
            json doc = PlanJson(plan);
            doc["dryRun"] = true;
            PrintJson(ctx, doc);
        } else {
            for (const std::string& line : DescribePlan(plan))
                ctx.out << EscapeControls(line) << '\n';
        }
        return plan.errors.empty() ? 0 : 2;
    }
    const ImportResult result = RunImport(plan, options);
    if (ctx.json) {
        json doc = PlanJson(plan);
        doc["written"] = result.written;
        doc["overwritten"] = result.overwritten;
        doc["skipped"] = result.skipped;
        doc["addedCasters"] = Strings(result.addedCasters);
        // A failed import still prints its document, with the counts reached and the error in it;
        // the throw comes after.
        if (!result.Ok()) doc["error"] = result.error;
        PrintJson(ctx, doc);
    } else {
        // The format taken is said where the plan would say it.
        if (format == ListFormat::Auto) {
            // The comma is put before each kind but the first, so two kinds A and B read "A, B".
            std::string kinds;
            for (const ListFormat f : plan.formats)
                kinds += (kinds.empty() ? "" : ", ") + std::string(Tr(FormatKind(f)));
            ctx.out << "Read as " << kinds << ": ";
        }
        ctx.out << result.written << " written, " << result.overwritten << " overwritten, "
                << result.skipped << " skipped";
        for (const std::string& c : result.addedCasters)
            ctx.out << "; caster " << EchoValue(c) << " added";
        ctx.out << '\n';
    }
    // Thrown only after the counts are printed, so the user learns what was written before the
    // failure. Moving it up would lose that report.
    if (!result.Ok()) throw CliError{EscapeControls(result.error)};
    return plan.errors.empty() ? 0 : 2;
}

// JSON is the form unless --csv is given, with or without --json. Problems found while exporting
// do not stop the document from being delivered; they are listed on the error stream and turn the
// exit code into 2.
int RunLibrary(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "library", 1, 2);
    const std::vector<std::string>& ops = args.Operands();
    if (ops[0] != "export")
        throw CliError{Fill(_("library: unknown action '%1' (see 'arvendo-cli library --help')"),
                            {EchoValue(ops[0])})};
    if (args.Has("csv") && ctx.json)
        throw CliError{_("library export: --json and --csv exclude each other")};
    const ExportForm form = args.Has("csv") ? ExportForm::Csv : ExportForm::Json;
    // An empty string stands for no caster named on the command line.
    const std::string caster = ops.size() > 1 ? ops[1] : std::string();
    const std::optional<std::string> out = args.Value("out");
    // Made absolute before EnterDataFolder, as for import. The messages further down use the typed
    // *out instead.
    const std::string outPath = out ? FromHere(*out) : std::string();
    // The test looks at the option itself because outPath is also empty when --out is absent, and
    // that case means the output stream.
    if (out && out->empty()) throw CliError{_("library export: --out: the file name is empty")};
    ctx.EnterDataFolder();
    CProfileFile profile(CProfileFile::DefaultPath());
    const ExportResult result = ExportLibrary(caster, form, profile);
    if (!result.fatal.empty()) throw CliError{EscapeControls(result.fatal)};
    for (const std::string& p : result.problems)
        ctx.err << "arvendo-cli: " << EscapeControls(p) << '\n';
    // The document goes out exactly as built, with nothing added around it, so it can be piped
    // into a file.
    if (!out) {
        ctx.out << result.document;
    } else {
        std::string why;
        if (!WriteFileAtomically(outPath, result.document, why))
            throw CliError{Fill(_("cannot write %1: %2"), {EchoValue(*out), why})};
        // The count is printed only when the document went to a file; on the output stream it
        // would end up inside the exported text.
        if (ctx.verbose)
            ctx.out << result.spells << " spells written to " << EchoValue(*out) << '\n';
    }
    return result.problems.empty() ? 0 : 2;
}
