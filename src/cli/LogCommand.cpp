// SPDX-License-Identifier: GPL-3.0-or-later
#include <climits>
#include <limits>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "dice/RollLog.h"
#include "files/EchoText.h"
#include "table/TableBlind.h"
#include "table/TableHost.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// The first six fields are present in each entry, while name, roll, critical and label are left
// out when they have no value, so a reader must allow for missing keys.
json EntryJson(const RollLogEntry& e) {
    json doc{{"time", e.time}, {"source", e.source}, {"expression", e.expression},
             {"dice", e.dice}, {"total", e.total},   {"text", e.text}};
    if (!e.name.empty()) doc["name"] = e.name;
    if (e.roll) doc["roll"] = *e.roll;
    if (!e.critical.empty()) doc["critical"] = e.critical;
    if (!e.label.empty()) doc["label"] = e.label;
    // A null total tells a hidden result from a real 0. Only the total is blanked here; dice and
    // text go out as the entry holds them, so MaskBlindRolls must have run first.
    if (e.hidden) {
        doc["total"] = nullptr;
        doc["hidden"] = true;
    }
    return doc;
}

// The user's own blind rolls not revealed yet show "?" (the file keeps
// them whole); revealed ones show as any other.
void MaskBlindRolls(std::vector<RollLogEntry>& entries) {
    // The revealed rolls are fetched once for the whole list. An entry that may be shown gets its
    // hidden flag cleared, or EntryJson would still blank its total.
    const std::set<std::string> revealed = RevealedBlindRolls(TableStateFolder());
    for (RollLogEntry& e : entries) {
        if (HiddenFromRoller(e, revealed))
            e = MaskedBlindRoll(e);
        else
            e.hidden = false;
    }
}

// One entry on one line: time, source and the result; a name and a
// critical's result after it. What came from a file cannot steer the terminal.
std::string EntryLine(const RollLogEntry& e) {
    std::string line = e.time + "  " + PadRight(e.source, 11) + "  ";
    // An entry without a text is rebuilt from its parts: expression "2d6+1" with total 9 gives
    // "2d6+1 = 9".
    line += e.text.empty() ? e.expression + " = " + std::to_string(e.total) : e.text;
    if (!e.name.empty()) line += "  (" + e.name + ")";
    if (!e.critical.empty()) line += "  " + e.critical;
    // The result line tells the label already, but for an old entry's.
    if (!e.label.empty() && e.text.find(e.label) == std::string::npos)
        line += "  [" + e.label + "]";
    // Escaping comes last, over the finished line, so the name, critical and label are covered
    // along with the rest.
    return EscapeControls(line);
}

}  // namespace

int RunLog(CliContext& ctx, const CliArgs& args) {
    RequireOperands(args, "log", 0, 0);
    if (args.Has("csv") && ctx.json) throw CliError{_("log: give --csv or --json, not both")};
    std::optional<std::time_t> since;
    if (const auto text = args.Value("since")) {
        since = ParseIsoTime(*text);
        if (!since)
            throw CliError{Fill(_("--since: '%1' is not a date or time (write 2027-01-03, "
                                  "2027-01-03T10:15 or 2027-01-03T10:15:00+01:00)"),
                                {EchoValue(*text)})};
    }
    // -1 marks the option as absent, because 0 is a valid request for no entries; hence the tests
    // for >= 0. With --since alone, the count passed on is the largest std::size_t, so only the
    // time limits the result.
    long long last = -1;
    if (const auto text = args.Value("last")) last = ParseInteger("--last", *text, 0, INT_MAX);

    const std::string folder = RollLogFolder();
    if (folder.empty())
        throw CliError{_("log: no folder for the roll log ($XDG_STATE_HOME and $HOME unset)")};
    // Asked for the newest only, the log is read from its end.
    RollLogContents contents =
        last >= 0 || since ? ReadRollLogNewest(folder,
                                               last >= 0 ? static_cast<std::size_t>(last)
                                                         : std::numeric_limits<std::size_t>::max(),
                                               since)
                           : ReadRollLogFolder(folder);
    // An error ends the command, while skipped lines only bring a warning and leave the exit code
    // at 0.
    if (!contents.error.empty()) throw CliError{"log: " + EscapeControls(contents.error)};
    std::vector<RollLogEntry>& entries = contents.entries;
    // The entries are changed in place and the JSON, CSV and text branches all print from them, so
    // masking has to stand before all three. An output added above this line would show blind
    // rolls.
    MaskBlindRolls(entries);
    if (contents.skipped > 0)
        ctx.err << "arvendo-cli: "
                << Fill(contents.skipped == 1
                            ? _("warning: %1 line of the roll log skipped (not an entry)")
                            : _("warning: %1 lines of the roll log skipped (not an entry)"),
                        {std::to_string(contents.skipped)})
                << '\n';

    if (ctx.json) {
        json list = json::array();
        for (const RollLogEntry& e : entries) list.push_back(EntryJson(e));
        // The skipped count is repeated here, so a program reading the JSON need not parse the
        // warning.
        PrintJson(ctx, {{"entries", std::move(list)}, {"skipped", contents.skipped}});
        return 0;
    }
    // The header is written even when there are no entries. No line end is added here, unlike in
    // the text form below.
    if (args.Has("csv")) {
        ctx.out << RollLogCsvHeader();
        for (const RollLogEntry& e : entries) ctx.out << EncodeRollLogCsvRow(e);
        return 0;
    }
    for (const RollLogEntry& e : entries) ctx.out << EntryLine(e) << '\n';
    return 0;
}
