// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzTargets.h"

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "books/BookArchive.h"
#include "books/SpellDay.h"
#include "books/SpellSlotTable.h"
#include "cli/ProfileFile.h"
#include "dice/CriticalResolution.h"
#include "dice/CriticalTable.h"
#include "dice/DiceEvaluator.h"
#include "dice/DiceLanguage.h"
#include "dice/DiceRoll.h"
#include "dice/RollLogEntry.h"
#include "dice/SavedRolls.h"
#include "dice/WeaponTable.h"
#include "files/Directory.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "host/Profile.h"
#include "library/CsvReader.h"
#include "library/ListReaders.h"
#include "library/SpellFileText.h"
#include "search/FieldCondition.h"
#include "search/FindQuery.h"
#include "search/SpellIndex.h"
#include "spells/CasterConfigFile.h"
#include "spells/CasterSchoolTable.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"
#include "table/TableInvitation.h"
#include "table/TableMessage.h"
#include "text/Catalogue.h"
#include "text/PluralRule.h"

namespace {

// The size test comes first because `text.size() - end.size()` is unsigned and would wrap for a
// text shorter than `end`. An empty `end` matches every text.
bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Holds for any record the parser returns, so `FuzzSpellFile` applies it both to the whole file
// and to one cut off at an arbitrary byte. An empty description passes, since there is no line to
// end.
void CheckSpell(const SpellRecord& r) {
    FuzzRequire(r.description.empty() || EndsWith(r.description, "\r\n"),
                "every description line ends with CR LF");
    // The display name is built just to run that code on arbitrary school lines; its result is
    // dropped. The view is checked by content: its text must occur somewhere in the line, and an
    // empty view stands for a part that is not there.
    for (bool part : {false, true}) {
        SchoolDisplayName(r.schoolLine, part);
        const std::string_view view = SchoolLinePartView(r.schoolLine, part);
        FuzzRequire(view.empty() || r.schoolLine.find(view) != std::string::npos,
                    "a school part lies within its line");
    }
    FuzzRequire(FileTitle(r.title).size() <= r.title.size(), "a title is no longer than its name");
    FuzzRequire(NameBeforeFirstDot(r.title).size() <= r.title.size(),
                "a shown name is no longer than its file name");
}

// A caster table's lookups around the position given, including the
// positions just outside it.
void ProbeSchoolTable(CasterSchoolTable& table, int row, int group, int index) {
    // Callers pass `row` as a small value, so `row - 1` and `row + 1` cannot overflow. The row
    // count is the first position past the end, and the two int limits show up any arithmetic done
    // on a row before its bounds are tested.
    for (int r : {row, row - 1, row + 1, 0, -1, table.RowCount(), INT_MAX, INT_MIN}) {
        for (int g : {group, 0, -1, table.GroupCount() - 1, table.GroupCount(), INT_MAX}) {
            // `found` is still read after `SelectGroup` has run, so selecting a group must not
            // move or rebuild the groups. The selection is also what `CurrentString` and
            // `IndexInCurrent` below read from, which is why it is made before them.
            const CasterSchoolTable::Group* found = table.GroupAt(r, g);
            FuzzRequire(table.SelectGroup(r, g) == (found != nullptr),
                        "SelectGroup succeeds exactly where GroupAt finds a group");
            if (!found) continue;
            // The group's size is one past its last entry, so it must give an empty string, as
            // must -1. In an empty group index 0 is outside too.
            for (int i : {index, 0, -1, static_cast<int>(found->size())}) {
                const std::string entry = table.CurrentString(i);
                const bool inside = i >= 0 && static_cast<std::size_t>(i) < found->size();
                FuzzRequire(inside ? entry == (*found)[static_cast<std::size_t>(i)] : entry.empty(),
                            "CurrentString gives the entry at its index, or nothing");
                if (inside) {
                    // The index found may be lower than `i` because entries can repeat: with A, B,
                    // A and `i` = 2, finding A at 0 is right. Finding nothing, or a later place,
                    // is not.
                    const int at = table.IndexInCurrent(entry);
                    FuzzRequire(at >= 0 && at <= i, "an entry is found no later than its index");
                }
            }
        }
    }
}

}  // namespace

// Parses the input twice, first whole through `ParseSpellBytes`, then line by line through a
// reader with a limit. The first byte serves as the limit and also stays part of the text, so a
// plain spell file works as an input without any header.
void FuzzSpellFile(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckSpell(ParseSpellBytes(bytes));

    // The listing's way: the same lines under a read limit (the first byte
    // picks it), the rest of the file read as ended.
    const std::size_t limit = size == 0 ? 0 : data[0];
    CTextReader reader;
    reader.OpenBytes(bytes);
    // The limit has to be in place before `ParseSpellLines` starts reading. It is between 0 and
    // 255, as it comes from one byte, and an empty input gets 0 without touching `data[0]`.
    reader.SetReadLimit(limit);
    const SpellRecord head = ParseSpellLines(reader);
    CheckSpell(head);
    // A file of exactly the limit's length is not cut. One starting with `A` has a limit of 65: at
    // 65 bytes `Truncated` must be false, at 66 true.
    FuzzRequire(reader.Truncated() == (size > limit), "a reader is cut exactly past its limit");
    FuzzRequire(head.title.size() <= limit, "no line is longer than the bytes read");
}

// The first four bytes are the flags and the position to probe; what follows is the configuration
// text. Each is taken in a statement of its own, so the order of the bytes is fixed, and `Rest`
// has to come last because it uses up the input.
void FuzzCasterConfig(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const std::uint8_t flags = in.Byte();
    const int row = in.Small();
    const int group = in.Small();
    const int index = in.Small();
    MemoryProfile profile;
    // Bit 0 of the flags sets the wizard default and bit 1 the priest default; the other six bits
    // have no effect. Flags of 2 give wizard 0 and priest 1. Both are written before `LoadCasters`
    // is handed the profile.
    profile.WriteProfileInt("Default Caster", kWizardCaster, flags & 1);
    profile.WriteProfileInt("Default Caster", kPriestCaster, (flags >> 1) & 1);

    FuzzPrompter prompter;
    CCasterConfigFile config(in.Rest(), prompter);
    FuzzRequire(!config.OpenFailed(), "a configuration in memory always opens");
    std::vector<std::string> casters;
    CasterSchoolTable table;
    // A load that fails is an accepted outcome for arbitrary text, so nothing is required of it
    // here. One that succeeds must leave at least one caster and one group, and caster names fit
    // to be used as folder names.
    if (config.LoadCasters(casters, table, profile)) {
        FuzzRequire(!casters.empty(), "a loaded configuration has a caster");
        for (const std::string& caster : casters) {
            FuzzRequire(IsPlainName(caster), "every caster names a plain folder");
        }
        FuzzRequire(table.GroupCount() > 0, "a loaded table has groups");
    }
    // Done after a failed load as well: whatever state the table was left in, lookups in it must
    // still keep to their bounds.
    ProbeSchoolTable(table, row, group, index);

    // Reading on from any header: the lines handed out are never comments.
    config.SeekSection("[New Caster]");
    std::string line;
    // At most 64 lines are read, which bounds the work on a long input. The count is tested before
    // `ReadLine`, so no further line is taken once it is reached.
    for (int n = 0; n < 64 && config.ReadLine(line); ++n) {
        FuzzRequire(line.empty() || line[0] != ';', "ReadLine skips comments");
    }
}

// Loads the table from memory and then asks for every row through the accessors, comparing them
// with the entries that `LoadWeapons` returned.
void FuzzWeaponTable(const std::uint8_t* data, std::size_t size) {
    FuzzPrompter prompter;
    CWeaponTable weapons(std::string(reinterpret_cast<const char*>(data), size), prompter);
    FuzzRequire(!weapons.OpenFailed(), "a table in memory always opens");
    const std::vector<WeaponEntry> entries = weapons.LoadWeapons();
    FuzzRequire(static_cast<int>(entries.size()) == weapons.RowCount(), "one entry per weapon row");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int row = entries[i].row;
        // Row and position in the list must be the same number, without gaps for skipped lines.
        // Code that holds one can then use it as the other.
        FuzzRequire(row == static_cast<int>(i), "entries keep their rows in file order");
        FuzzRequire(entries[i].name == weapons.Name(row), "an entry's name is its row's");
        const int size_code = weapons.GetSizeCode(row);
        FuzzRequire(size_code >= 0 && size_code <= 2, "size codes are 0..2");
        const int type_code = weapons.GetTypeCode(row);
        FuzzRequire(type_code >= 0 && type_code <= 2, "type codes are 0..2");
        // Both damage columns are parsed by both parsers to see that they cope with any text; no
        // property is set on the results here. `FuzzDamageText` compares the two parsers with each
        // other.
        for (int column : {0, 1}) {
            int sides = 0;
            int modifier = 0;
            weapons.ParseDamage(row, column, sides, modifier);
            CWeaponTable::IsUsable(CWeaponTable::ParseDamageDice(weapons.DamageText(row, column)));
        }
    }
    // The row count is the first row past the end, and in an empty table that is row 0. `HasRow`
    // must refuse these rows and the text accessors must answer with empty text instead of reading
    // outside the table.
    for (int row : {-1, weapons.RowCount(), INT_MAX, INT_MIN}) {
        FuzzRequire(
            !weapons.HasRow(row) && weapons.Name(row).empty() && weapons.DamageText(row, 0).empty(),
            "a row outside the table has empty fields");
    }
}

// Takes 21 bytes of lookups first, nine for three small ones and twelve for one of full ints, and
// reads the rest as the table. The lookups are gathered before `Rest` because it leaves nothing
// behind.
void FuzzCriticalTable(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    struct Lookup {
        int table, group, severity;
    };
    std::vector<Lookup> lookups;
    // Elements of a braced list are evaluated from left to right, so the bytes go to table, group
    // and severity in that order. Plain function arguments would not promise this. Bytes 02 FF 0B
    // give table 2, group -1 and severity 11.
    for (int i = 0; i < 3; ++i) lookups.push_back({in.Small(), in.Small(), in.Small()});
    lookups.push_back({in.Int(), in.Int(), in.Int()});

    FuzzPrompter prompter;
    CCriticalTable criticals(in.Rest(), prompter);
    FuzzRequire(!criticals.NoCriticalFile(), "a table in memory always opens");
    for (const Lookup& l : lookups) {
        // Counted afresh for each lookup, since the prompter is shared and earlier lookups may
        // have raised boxes. A lookup inside the table may raise one too, for instance over a
        // damaged file, and that is allowed.
        const int boxes = prompter.Boxes();
        const std::string first = criticals.GetDescription(l.table, l.group, l.severity);
        const bool inside = l.table >= 0 && l.table <= 9 && l.group >= 0 && l.group <= 4 &&
                            l.severity >= 0 && l.severity <= 11;
        FuzzRequire(inside || (first.empty() && prompter.Boxes() == boxes),
                    "a lookup outside the table gives nothing and no box");
        // Repeating the lookup shows that its answer does not depend on where the previous one
        // left off reading.
        FuzzRequire(criticals.GetDescription(l.table, l.group, l.severity) == first,
                    "a second lookup reads the same line");
        // Run for every lookup, those outside the table included, so both functions and
        // `LocationText` have to take any int. Their results are dropped.
        CCriticalTable::GetLocationGroup(l.group);
        LocationText(CCriticalTable::GetLocationStringId(l.table, l.severity));
    }
}

// Gives one text to both damage parsers and checks that they agree. No prompter or table is
// needed, as both are static.
void FuzzDamageText(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int sides = 0;
    int modifier = 0;
    CWeaponTable::ParseDamage(text, sides, modifier);
    const DamageDice dice = CWeaponTable::ParseDamageDice(text);
    // The test is for a lower-case `d` alone: by this rule `1D6` has none and must come out as a
    // constant, while `1d6` must not.
    FuzzRequire(dice.constant == (text.find('d') == std::string_view::npos),
                "a damage without a d is a constant");
    FuzzRequire(dice.sides == sides, "both readings agree on the sides");
    // The ranges are required just of dice that `IsUsable` accepts. Other texts may parse to any
    // count or sides, so callers have to ask `IsUsable` before rolling.
    if (CWeaponTable::IsUsable(dice) && !dice.constant) {
        FuzzRequire(
            dice.count >= 1 && dice.count <= CWeaponTable::kMaxDamageDice && dice.sides >= 1,
            "a usable damage rolls 1..1000 dice of at least one side");
    }
}

// The input's layout is the order of the reads below: 28 bytes of numbers, then two blocks with
// their lengths in front, then the random draws. Reordering the reads changes what every stored
// input means.
void FuzzResolveCritical(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    CriticalInput input;
    input.m_nThac0 = in.Int();
    input.m_nArmorClass = in.Int();
    input.m_nBonusHit = in.Int();
    input.m_nBonusDamage = in.Int();
    input.m_nSaveVsDeath = in.Int();
    // These four are codes with few values, so one signed byte each lands near their bounds far
    // more often than a full int would. Negative and too large codes still occur.
    input.m_nTargetSize = in.Small();
    input.m_nWeapon = in.Small();
    input.m_nLocation = in.Small();
    input.m_nTargetType = in.Small();
    const int roll = in.Int();
    FuzzPrompter prompter;
    // A block's length is two bytes, low byte first: 05 01 asks for 261 bytes. A length greater
    // than what is left is cut to it, in which case the blocks and draws after it come out empty
    // or 0.
    CWeaponTable weapons(in.Block(), prompter);
    weapons.LoadWeapons();
    CCriticalTable criticals(in.Block(), prompter);
    // Keeps a reference to `in` and moves the same position with every draw, so both tables must
    // have been taken before the first draw.
    FuzzRandom random(in);  // the rest of the input

    const std::optional<CriticalResult> result =
        ResolveCritical(input, roll, weapons, criticals, random, prompter);
    // Some inputs are refused, and the refusal must come before any dice are rolled, so that it
    // does not use up random numbers.
    if (!result) {
        FuzzRequire(random.Draws() == 0, "a refused resolution draws nothing");
        return;
    }
    FuzzRequire(!result->m_strDamage.empty(), "a resolution gives a damage");
    // Draws are counted even when the input is used up and they return 0, so this bounds the
    // number of calls whatever the input's length. It is the largest number of damage dice plus
    // five.
    FuzzRequire(random.Draws() <= CWeaponTable::kMaxDamageDice + 5,
                "a resolution draws the dice, the save, the location and the severity only");
}

// Checks the roll line in two ways: a line that was formatted from three arbitrary ints, then free
// text that no formatter has touched.
void FuzzRollLine(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const int n = in.Int();
    const int value = in.Int();
    const int sides = in.Int();
    const std::string line = FormatRollLine(n, value, sides);
    // The round trip is asked for values from 0 up; a negative value is still formatted but need
    // not read back.
    if (value >= 0)
        FuzzRequire(ParseRollFromLine(line) == value, "a result line reads back its value");
    // Run with any sides, zero and negative included; the answer is dropped.
    IsCriticalMark(value, sides);

    // The same text is read by each of the parsers below, as if typed into a field: it can be
    // empty, hold no number, or hold one too large for an int. The first two must merely cope with
    // it.
    const std::string text = in.Rest();
    ParseRollFromLine(text);
    AtoiLike(text);
    FuzzRequire(DiceCountFromText(text) >= 0, "a dice count is never negative");
    for (ScrollCode code : {ScrollCode::LineUp, ScrollCode::LineDown, ScrollCode::Other}) {
        // A step must have a value for both line codes and none for the other. A line step on an
        // empty or unreadable text still has to give a count, of at least 1.
        const std::optional<int> step = StepDiceCount(text, code);
        FuzzRequire(step.has_value() == (code != ScrollCode::Other),
                    "only the line steps change the count");
        if (step) FuzzRequire(*step >= 1, "a stepped count is at least 1");
    }
}

// Matches one line against one condition by two routes, `MatchField` on the raw strings and a
// prepared `FieldCondition`, which must stay interchangeable.
void FuzzMatchField(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const std::string condition = in.Block();
    const std::string line = in.Rest();
    const bool match = MatchField(line, condition);
    const FieldCondition prepared(condition);
    FuzzRequire(prepared.Matches(line) == match, "a prepared condition answers as MatchField");

    std::vector<std::string> terms;
    // Splits the condition a second time to compare with what the prepared one keeps. The kind and
    // the number of terms are compared, not their text.
    const QueryKind kind = SplitQuery(condition, terms);
    FuzzRequire(kind == prepared.Kind(), "a prepared condition has the kind of its split");
    FuzzRequire(terms.size() == prepared.Terms().size(), "and as many terms");
    std::string folded = line;
    // Folding works in place on a copy. Keeping the length means a position found in the folded
    // line is also valid in the line as written.
    FoldCase(folded);
    FuzzRequire(folded.size() == line.size(), "folding keeps the length");
    std::string twice = folded;
    FoldCase(twice);
    FuzzRequire(twice == folded, "folding twice is folding once");
    // Case in the line must not affect the answer. The condition is passed unfolded both times, so
    // matching has to deal with its case by itself.
    FuzzRequire(MatchField(folded, condition) == match, "a line matches as its folded form does");
}

void FuzzBookArchive(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<CGroupSpell> groups;
    std::string error;
    // The reader must be all or nothing: on failure, groups read before the bad part may not be
    // left in `groups`.
    if (!ReadBookArchive(bytes, groups, error)) {
        FuzzRequire(groups.empty(), "a refused file leaves no groups");
        FuzzRequire(!error.empty(), "a refused file says why");
        return;
    }
    // Accepted: written back, the same bytes, or the same book in the
    // shortest forms, which then read and write back to themselves.
    const std::string written = WriteBookArchive(groups);
    if (written == bytes) return;
    // Strictly shorter: a rewrite that changes bytes but keeps the length fails here. Such a
    // change would mean that a value was altered, not that its encoding was shortened.
    FuzzRequire(written.size() < bytes.size(), "only longer forms are rewritten, shorter");
    std::vector<CGroupSpell> again;
    FuzzRequire(ReadBookArchive(written, again, error), "a written book reads back");
    FuzzRequire(again == groups, "a written book reads back as the same groups");
    FuzzRequire(WriteBookArchive(again) == written, "the short forms write back to themselves");
}

// Parses an expression, checks its canonical form and rolls it if it is small. The expression is a
// block with its length in front, and the bytes after it become the dice. The search for dice in
// running text is then tried on the same text, whether or not it parsed.
void FuzzDiceExpression(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const std::string text = in.Block();
    DiceParseError error;
    // A few saved rolls, one using another, one a loop, one repeated.
    static const SavedRollLookup saved = SavedRollsLookup(
        {{"a", "1d6[x]+1 # one"}, {"b", "@a*@a"}, {"l", "@m"}, {"m", "2+@l"}, {"r", "3x1d4"}});
    const std::optional<DiceExpr> expr = ParseDice(text, error, saved);
    if (!expr) {
        // Positions count from 1. For a text of two characters 1 to 3 are allowed, 3 being just
        // past the end; for an empty text it has to be 1.
        FuzzRequire(error.position >= 1 && error.position <= text.size() + 1,
                    "an error lies within the text or just past its end");
        FuzzRequire(!error.message.empty(), "an error says what was expected");
    } else {
        // The canonical form holds no saved roll: it reads back without them.
        const std::string canonical = FormatDice(*expr);
        DiceParseError again;
        // Parsed without the saved rolls on purpose, so a name left in the canonical form would
        // fail. `@b`, for example, has to be written out in terms of the dice behind `@a`.
        const std::optional<DiceExpr> reparsed = ParseDice(canonical, again);
        FuzzRequire(reparsed.has_value(), "the canonical form parses");
        FuzzRequire(*reparsed == *expr, "the canonical form stands for the same tree");
        FuzzRequire(FormatDice(*reparsed) == canonical, "the canonical form prints as itself");

        // Rolled when its dice are few, so that every input stays quick.
        long long dice = 0;
        // The total is kept in a `long long`, since the counts and repetitions come from the
        // input. Ten dice repeated 200 times make 2000 and are rolled; at 201 repetitions they are
        // 2010 and are skipped.
        for (const DiceTerm* term : expr->Terms()) dice += term->count;
        if (dice * expr->Times() <= 2000) {
            FuzzRandom random(in);
            std::string failure;
            if (const auto result = EvaluateDice(*expr, random, failure)) {
                FuzzRequire(result->rolls.size() == static_cast<std::size_t>(expr->Times()),
                            "one result per repetition");
                // `random` is made new for this one evaluation, so its count starts at 0 and can
                // be compared directly with the count in the result.
                FuzzRequire(result->draws == random.Draws(), "every draw is counted");
                FormatRollResult(*result);
            } else {
                FuzzRequire(!failure.empty(), "a failed roll says why");
            }
        }
    }
    for (const DiceSpan& span : FindDiceInText(text)) {
        FuzzRequire(span.length > 0 && span.start + span.length <= text.size(),
                    "a dice link lies within its text");
        // A link must parse with no saved rolls at hand, so text that depends on one cannot be
        // offered as a link. `error` is reused as a place for the message and is not looked at.
        FuzzRequire(ParseDice(text.substr(span.start, span.length), error).has_value(),
                    "a dice link is an expression");
    }
}

// Checks that an entry survives being written and read. What is written is not compared with the
// input line, which may spell the same entry in another way.
void FuzzRollLogLine(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::optional<RollLogEntry> entry = DecodeRollLogLine(line);
    if (!entry) return;
    const std::string encoded = EncodeRollLogLine(*entry);
    // The input may itself contain CR or LF, and a decoded text may hold them. Writing has to
    // encode them, since a line break would split one entry into two lines of the log.
    FuzzRequire(encoded.find('\n') == std::string::npos && encoded.find('\r') == std::string::npos,
                "an entry is written on one line");
    const std::optional<RollLogEntry> back = DecodeRollLogLine(encoded);
    FuzzRequire(back.has_value(), "a written entry reads back");
    FuzzRequire(*back == *entry, "a written entry reads back the same");
    EncodeRollLogCsvRow(*entry);
}
namespace {

// What every list read from any bytes holds, and what its spells become.
void CheckList(const SpellList& list) {
    // `fatal` means that the list as a whole could not be read, and then neither spells nor single
    // errors may be present. Without it, `errors` may stand beside spells that were read.
    if (!list.fatal.empty()) {
        FuzzRequire(list.spells.empty() && list.errors.empty(), "an unreadable list has no spells");
        return;
    }
    for (const ListedSpell& s : list.spells) {
        FuzzRequire(!s.name.empty() && IsValidUtf8(s.name), "a listed spell has a UTF-8 name");
        FuzzRequire(s.level >= 0 && s.level <= 99, "a listed spell has a level from 0 to 99");
        // The title is made from a name that can hold any valid UTF-8, path separators and dots
        // among it. All of these checks are on the result, as it is used as a file name.
        const std::string title = SafeFileTitle(s.name);
        FuzzRequire(IsPlainName(title) && title.size() <= kMaxTitleBytes &&
                        title.find('.') == std::string::npos,
                    "a file title is one name without a dot, of at most 200 bytes");
        FuzzRequire(!HasHiddenCharacters(title),
                    "a file title holds no control or direction character");
        std::string bytes, error;
        // Writing may fail for a spell marked `windows1252`, and there is then no file to check.
        // For any other spell a failure breaks the property.
        if (!ComposeSpellFile(s, false, bytes, error)) {
            FuzzRequire(s.windows1252, "only a Windows-1252 file can fail to be written");
            continue;
        }
        // Spells with `lines` set are composed but not parsed back; the checks from here on are
        // for files built from a list's fields.
        if (s.lines) continue;
        FuzzRequire(IsValidUtf8(bytes), "a spell file made from a list is UTF-8");
        const SpellRecord r = ParseSpellBytes(bytes);
        // Compared with the name as `OneFieldLine` gives it and not with the raw name, because the
        // title has one line in the file.
        FuzzRequire(r.title == OneFieldLine(s.name), "the file's title is the spell's name");
        FuzzRequire(r.reversible == s.reversible, "the file is reversible when the spell is");
        if (!s.fieldsAreLines)
            FuzzRequire(
                r.range.rfind("Range: ", 0) == 0 && r.savingThrow.rfind("Saving Throw: ", 0) == 0,
                "the field lines keep their places");
    }
}

}  // namespace

// Tests the CSV layer by itself first, then hands the same bytes to the spell list reader, whether
// or not they were well-formed CSV.
void FuzzCsvReader(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CsvTable table = ParseCsv(bytes);
    if (table.error.empty()) {
        // Written back field by field, the records read as they were.
        std::string text;
        // Every field goes through `CsvField`, so that one holding a comma, quote or line break is
        // still one field when read again. The comma is put before every field but the first,
        // which leaves none at the end.
        for (const CsvRecord& r : table.records) {
            for (std::size_t i = 0; i < r.fields.size(); ++i)
                text += (i ? "," : "") + CsvField(r.fields[i]);
            text += "\r\n";
        }
        const CsvTable again = ParseCsv(text);
        FuzzRequire(again.error.empty(), "written records read again");
        // Has to come before the loop, which uses the new table's indices on the old one.
        FuzzRequire(again.records.size() == table.records.size(), "as many records");
        for (std::size_t i = 0; i < again.records.size(); ++i)
            FuzzRequire(again.records[i].fields == table.records[i].fields, "the same fields");
    } else {
        FuzzRequire(table.records.empty() && table.errorLine >= 1, "an error names its line");
    }
    CheckList(ReadSpellList(bytes, ListFormat::Csv));
}

void FuzzSpellListJson(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // The first byte picks the format; the rest is the list.
    static constexpr ListFormat kFormats[] = {ListFormat::Auto, ListFormat::Srd, ListFormat::Open5e,
                                              ListFormat::Arvendo};
    // The remainder makes every byte a valid choice: 6 gives index 2, `Open5e`.
    const ListFormat format = kFormats[data[0] % 4];
    // The early return for an empty input is what keeps `size - 1` from wrapping. An input of one
    // byte is a list with no text at all.
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const SpellList list = ReadSpellList(bytes, format);
    CheckList(list);
    // `Auto` is left out because it asks for no particular format. A list that failed is left out
    // too, since it need not say what it was.
    if (format != ListFormat::Auto && list.fatal.empty())
        FuzzRequire(list.format == format, "a list read in the format given says so");
}

namespace {

// A folded text: lower-case ASCII letters, digits, bytes from 0x80 on, and
// single spaces between words.
bool IsFolded(std::string_view s) {
    // An empty text counts as folded. Spaces at the ends are ruled out here, so the loop has just
    // the inner ones to judge.
    if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A plain `char` may be signed, and a byte from 0x80 on would then be negative and fail
        // the comparison below.
        const auto c = static_cast<unsigned char>(s[i]);
        // A space is wrong if another comes right before it, and any other byte is wrong if it is
        // outside the allowed ranges. In `a  b` the second space, at index 2, gives false.
        if (c == ' ' ? i > 0 && s[i - 1] == ' '
                     : !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80))
            return false;
    }
    return true;
}

}  // namespace

// Uses the block as the query and the rest as a spell's text, so both sides of a search are
// checked against the same folded form.
void FuzzFindQuery(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const std::string text = in.Block();
    const std::string bytes = in.Rest();
    const FindQuery query = ParseFindQuery(text);
    FuzzRequire(IsFolded(query.words), "a query's words are folded");
    FuzzRequire(!(query.onlyStops && !query.terms.empty()), "a query with terms is not only stops");
    for (const FindTerm& term : query.terms) {
        FuzzRequire(!term.text.empty() && IsFolded(term.text), "every term is folded, not empty");
        // A phrase may contain spaces; a term that is not one may not, as it stands for a single
        // word.
        FuzzRequire(term.phrase || term.text.find(' ') == std::string::npos,
                    "a word term is one word");
    }
    const std::string folded = FoldWords(text);
    FuzzRequire(FoldWords(folded) == folded, "folding twice is folding once");

    // The path is fixed and the contents vary, so the level and name checked below must come from
    // the path whatever the file says.
    const IndexedSpell spell = MakeIndexedSpell("Wizard/1st Level/x.txt", "Wizard", bytes);
    // A spell with no words is one space.
    FuzzRequire(!spell.text.empty() && spell.text.front() == ' ' && spell.text.back() == ' ' &&
                    (spell.text.size() == 1 ||
                     IsFolded(std::string_view(spell.text).substr(1, spell.text.size() - 2))),
                "a spell's text is folded between spaces");
    FuzzRequire(spell.level == "1st Level" && spell.levelNumber == 1 && spell.name == "x",
                "a spell's place comes from its path");
    // Twelve bytes keep the edit comparison short. The cut can fall inside a word or a multi-byte
    // character, and `WithinEdits` has to take that.
    const std::string a = folded.substr(0, 12), b = FoldWords(bytes.substr(0, 12));
    for (std::size_t most = 0; most < 3; ++most)
        FuzzRequire(WithinEdits(a, b, most) == WithinEdits(b, a, most), "edits go both ways");
}

// Loads any bytes as a slot table and asks each section for rules at a handful of levels and
// abilities, chosen at and around the ends of their usual ranges.
void FuzzSlotTable(const std::uint8_t* data, std::size_t size) {
    CSpellSlotTable table;
    table.LoadBytes(std::string(reinterpret_cast<const char*>(data), size));
    for (const SlotSection& section : table.Sections())
        for (const int level : {0, 1, 7, 20, 21})
            for (const int ability : {0, 13, 30}) {
                // The caster's name comes from the table's own sections, so the lookup has to find
                // it even if the text has odd or repeated names.
                const SlotRule rule = table.Rule(section.caster, level, ability, "School");
                FuzzRequire(rule.known, "a section's caster is found");
                // The sizes are checked before the loop below, which indexes both lists with one
                // counter.
                FuzzRequire(rule.general.size() == kMaxSpellLevel &&
                                rule.schoolSlots.size() == kMaxSpellLevel,
                            "a rule has every spell level");
                for (std::size_t i = 0; i < rule.general.size(); ++i)
                    FuzzRequire(rule.general[i] >= 0 && rule.schoolSlots[i] >= 0,
                                "no level has fewer than no slots");
            }
    for (const std::string& problem : table.Problems())
        FuzzRequire(problem.find("line ") != std::string::npos, "a problem names its line");
}

// Reads a day from JSON and writes it back. The written text is not compared with the input,
// because the same JSON can be spaced or ordered differently.
void FuzzSpellDay(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SpellDayData day;
    std::string why;
    if (!DayFromJson(text, day, why)) {
        FuzzRequire(day.casters.empty() && day.sets.empty(), "a refused day is empty");
        FuzzRequire(!why.empty(), "a refused day says why");
        return;
    }
    // Accepted: written, it reads back as the same day.
    const std::string written = DayToJson(day);
    SpellDayData again;
    FuzzRequire(DayFromJson(written, again, why), "a written day reads back");
    // The two days are compared through their written text, so a field that `DayToJson` leaves out
    // is not covered by this check.
    FuzzRequire(DayToJson(again) == written, "a written day writes back to itself");
}

void FuzzCatalogue(const std::uint8_t* data, std::size_t size) {
    // Not const, because the string is moved into the catalogue below. The plural rule is read
    // from it before that move, while it still holds the input. A form must be less than the
    // number of forms, as it serves as an index.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as a header too: its Plural-Forms rule, read and evaluated.
    if (const auto rule = CPluralRule::FromHeader(bytes))
        for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 21ul, 101ul, 1000000ul, ULONG_MAX})
            FuzzRequire(rule->FormFor(n) < rule->Forms(), "a form the rule has");
    std::string error;
    const auto cat = CCatalogue::FromBytes(std::move(bytes), error);
    if (!cat) {
        FuzzRequire(!error.empty(), "a refused catalogue says why");
        return;
    }
    const auto entries = cat->Entries();
    std::map<std::string_view, int> times;
    // Counts how often each original occurs. The keys are views of text that the entries refer to,
    // so `cat` and `entries` have to outlive the map.
    for (const auto& entry : entries) ++times[entry.first];
    for (const auto& [original, translation] : entries) {
        const char* found = cat->Find(original);
        // Of an original given twice the search finds one.
        FuzzRequire(translation.empty() || found != nullptr || times[original] > 1,
                    "every entry is found");
        // The byte 4 separates a context from its original. In `menu`, that byte, `Open` the cut
        // is 4, giving the context `menu` and the text `Open`; both ways of asking must lead to
        // the same translation. The first such byte decides.
        const std::size_t cut = original.find('\x04');
        if (cut != std::string_view::npos)
            FuzzRequire(
                cat->FindInContext(original.substr(0, cut), original.substr(cut + 1)) == found,
                "an entry with a context is found in it");
    }
    // The plural form comes from the catalogue's own rule and may exceed the forms that an entry
    // has. `Find` must cope with that, and with `x` not being there at all.
    for (unsigned long n : {0ul, 1ul, 2ul, 3ul, 22ul, ULONG_MAX})
        cat->Find("x", cat->PluralForm(n));
}

void FuzzProfileFile(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CProfileFile profile = CProfileFile::FromText(text);
    FuzzRequire(!profile.WriteProfileInt("General", "Language", 1), "the profile is never written");
    // A key the text does not hold gives its default (a key may hold any byte
    // but a line end, "/" included).
    if (text.find("key") == std::string_view::npos)
        FuzzRequire(profile.GetProfileString("group", "key", "default") == "default",
                    "a missing key gives its default");
    // The first line's section and key, whatever they turned out to be.
    const std::size_t eq = text.find('=');
    // Takes what stands before the first `=` or line end, whichever is earlier: `Language=2` gives
    // `Language`, and `[A]` followed by a line `k=1` gives `[A]`. With neither present both are
    // `npos` and the whole text is the key.
    const std::string key(text.substr(0, std::min(eq, text.find('\n'))));
    // The empty section name is tried as well. The values are dropped, as the text may hold
    // anything under these keys.
    for (const char* section : {"General", "SpellView", ""}) {
        profile.GetProfileInt(section, key, 0);
        profile.GetProfileString(section, key, {});
    }
}

// A message off the network, on a topic the first byte picks: whatever it
// holds, a roll is dropped or read as its topic's owner's, and what is read
// goes back out and in unchanged.
void FuzzTableMessage(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    static const char* const kKinds[] = {"roll",     "gm",      "history", "reveal",
                                         "presence", "request", "other"};
    static const char* const kNames[] = {"Mira", "Bran", "M+", ""};
    const std::uint8_t pick = bytes.Byte();
    // The low three bits pick the kind, where 7 wraps round to `roll`, and the next two pick the
    // name; the top two are ignored. A first byte of 10 gives kind 2 and name 1, so the topic is
    // `arvendo/T/history/Bran`.
    const std::string topic =
        std::string("arvendo/T/") + kKinds[(pick & 7) % 7] + "/" + kNames[(pick >> 3) & 3];
    const std::string payload = bytes.Take(bytes.Left());
    // Starts as `None`, so a message dropped without setting a reason is noticed below.
    DropReason why = DropReason::None;
    const std::optional<TableMessage> msg = DecodeTableMessage("T", topic, payload, why);
    if (!msg) {
        FuzzRequire(why != DropReason::None, "a dropped message says why");
        return;
    }
    FuzzRequire(payload.size() <= kMaxTableMessageBytes, "no message over the bound is read");
    FuzzRequire(IsTableName(msg->player), "a message's topic names a player");
    // These two kinds have no roll to check, so they end here, before `msg->roll` is read.
    if (msg->kind == TableMessage::Kind::Presence || msg->kind == TableMessage::Kind::Request)
        return;
    const TableRoll& roll = msg->roll;
    // For the other kinds that carry a roll, the player in it may differ from the one in the
    // topic, so this is asked of `Roll` alone.
    if (msg->kind == TableMessage::Kind::Roll)
        FuzzRequire(roll.player == msg->player, "a roll is its topic's owner's");
    FuzzRequire(roll.entry.text.size() <= kMaxTableTextBytes, "a roll's text is bounded");
    const std::string again = EncodeTableRoll(roll);
    FuzzRequire(again.size() <= kMaxTableMessageBytes, "a roll written fits one message");
    // Sent back on the topic for the roll's own mode and player, which can differ from the one it
    // came in on. `back` is tested before it is dereferenced, so a message that is now dropped
    // fails the property cleanly.
    const std::optional<TableMessage> back =
        DecodeTableMessage("T", RollTopic("T", roll.mode, roll.player), again, why);
    FuzzRequire(back && back->roll == roll, "a roll written reads back the same");
}
