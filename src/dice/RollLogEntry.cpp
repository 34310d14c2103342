// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLogEntry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "files/JsonNesting.h"
#include "files/Utf8.h"

// The zone comes from the same localtime_r call as the clock time, so the offset is the one in
// force at that instant, summer time included, and ParseIsoTime gets the same instant back.
std::string IsoLocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // Worked on the absolute value, with the sign printed separately: an offset of -12600 seconds
    // is 210 minutes and prints as "-03:30". Odd seconds of an offset are dropped.
    const int minutes = static_cast<int>((std::labs(offset) / 60) % (24 * 60));
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text, n) + zone;
}

RollLogEntry MakeRollLogEntry(std::string_view source, const DiceResult& result,
                              std::string_view name) {
    RollLogEntry entry;
    entry.time = IsoLocalTime(std::time(nullptr));
    entry.source = source;
    entry.expression = result.expression;
    // The terms of all rolls go into one flat list, one inner list per term. A result of three
    // rolls with two terms each gives six lists, and where one roll ends is not recorded.
    for (const RollOutcome& roll : result.rolls) {
        for (const TermResult& term : roll.terms) {
            std::vector<std::string> dice;
            dice.reserve(term.dice.size());
            for (const RolledDie& die : term.dice) dice.push_back(FormatDie(die));
            entry.dice.push_back(std::move(dice));
        }
    }
    entry.total = result.total;
    entry.text = FormatRollResult(result);
    entry.name = name;
    entry.label = result.label;
    // Left empty for a roll that is not repeated, which makes EncodeRollLogLine leave out
    // "results" altogether.
    if (result.repeat > 0)
        for (const RollOutcome& roll : result.rolls) entry.results.push_back(roll.value);
    return entry;
}

namespace {

using Json = nlohmann::ordered_json;

// A string of the entry as the log writes it: UTF-8 (bytes that are not are
// read as Windows-1252).
Json Text(std::string_view text) { return Json(ToUtf8(text)); }

// nlohmann writes \b and \f by their short escapes and DEL as it is; the log
// has always written them as \u0008, \u000c and \u007f, and keeps doing so.
std::string AsLogWrites(const std::string& dumped) {
    if (dumped.find_first_of("\\\x7f") == std::string::npos) return dumped;
    std::string out;
    out.reserve(dumped.size() + 16);
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const char c = dumped[i];
        if (c == '\x7f') {
            out += "\\u007f";
        } else if (c == '\\' && i + 1 < dumped.size()) {
            const char next = dumped[++i];
            if (next == 'b')
                out += "\\u0008";
            else if (next == 'f')
                out += "\\u000c";
            else {
                out += c;
                out += next;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// The ordered JSON type keeps insertion order, so the order of the assignments here is the order
// of the fields in the line. Optional fields are left out when empty, and DecodeRollLogLine then
// leaves its defaults in place.
std::string EncodeRollLogLine(const RollLogEntry& entry) {
    Json line = Json::object();
    line["time"] = Text(entry.time);
    line["source"] = Text(entry.source);
    line["expression"] = Text(entry.expression);
    Json dice = Json::array();
    for (const std::vector<std::string>& term : entry.dice) {
        Json values = Json::array();
        for (const std::string& die : term) values.push_back(Text(die));
        dice.push_back(std::move(values));
    }
    line["dice"] = std::move(dice);
    line["total"] = entry.total;
    line["text"] = Text(entry.text);
    if (!entry.name.empty()) line["name"] = Text(entry.name);
    if (entry.roll) line["roll"] = *entry.roll;
    if (!entry.critical.empty()) line["critical"] = Text(entry.critical);
    if (!entry.label.empty()) line["label"] = Text(entry.label);
    if (!entry.results.empty()) line["results"] = entry.results;
    // The number is written only beside a writer's id, matching DecodeRollLogLine, which ignores
    // "seq" without one.
    if (!entry.writer.empty()) {
        line["writer"] = Text(entry.writer);
        line["seq"] = entry.sequence;
    }
    if (!entry.tableId.empty()) line["tableId"] = Text(entry.tableId);
    if (!entry.tableMode.empty()) line["tableMode"] = Text(entry.tableMode);
    if (entry.hidden) line["hidden"] = true;
    // An indent of -1 puts everything on one line, which the log's line-by-line reading depends
    // on; line ends inside strings come out escaped. UTF-8 is written as it is, and the replace
    // handler substitutes invalid bytes where the default would throw.
    return AsLogWrites(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

namespace {

using ReadJson = nlohmann::json;

// False means the line must be refused or the field reset: a required key is missing, or the value
// is not a string (null included). A missing optional key succeeds and leaves `out` as it was.
bool TakeString(const ReadJson& object, const char* key, std::string& out, bool required) {
    const auto it = object.find(key);
    if (it == object.end()) return !required;
    if (!it->is_string()) return false;
    out = it->get_ref<const std::string&>();
    return true;
}

// A missing "dice" is accepted as no dice. On a value of the wrong type `out` may already hold
// some terms, so the caller has to discard the entry.
bool TakeDice(const ReadJson& object, std::vector<std::vector<std::string>>& out) {
    const auto it = object.find("dice");
    if (it == object.end()) return true;
    if (!it->is_array()) return false;
    out.reserve(it->size());
    for (const ReadJson& term : *it) {
        if (!term.is_array()) return false;
        std::vector<std::string> dice;
        dice.reserve(term.size());
        for (const ReadJson& die : term) {
            if (!die.is_string()) return false;
            dice.push_back(die.get_ref<const std::string&>());
        }
        out.push_back(std::move(dice));
    }
    return true;
}

// An integer of the line within [low, high].
bool TakeInteger(const ReadJson& value, long long low, long long high, long long& out) {
    // Unsigned has to be tested first, because is_number_integer() is true for unsigned values
    // too. The parser stores non-negative integers as unsigned, so 9223372036854775808 arrives
    // here and is refused before the cast could make it negative. `high` must not be negative.
    // Fractions, even 1.0, are refused below.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(high)) return false;
        out = static_cast<long long>(v);
    } else if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
    } else {
        return false;
    }
    return out >= low && out <= high;
}

}  // namespace

// Time, source, expression and total must be there and of the right type, or the line is no entry.
// Keys that are not looked up here are ignored, so a line with additional fields still decodes.
std::optional<RollLogEntry> DecodeRollLogLine(std::string_view line) {
    // Nesting beyond the bound is no entry, and is not built. Looked for
    // first, so that the line is parsed without a callback at every value:
    // a log of thousands of lines is read at the speed of the plain parser.
    if (JsonNestsDeeperAt(line, kMaxRollLogDepth) != std::string_view::npos) return std::nullopt;
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next,
    // so a torn line costs the caller one empty result.
    const ReadJson doc = ReadJson::parse(line.begin(), line.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    RollLogEntry entry;
    if (!TakeString(doc, "time", entry.time, true) ||
        !TakeString(doc, "source", entry.source, true) ||
        !TakeString(doc, "expression", entry.expression, true) ||
        !TakeString(doc, "text", entry.text, false) ||
        !TakeString(doc, "name", entry.name, false) ||
        !TakeString(doc, "critical", entry.critical, false) ||
        !TakeString(doc, "writer", entry.writer, false) || !TakeDice(doc, entry.dice))
        return std::nullopt;
    // A label is new: a reader that finds a strange one keeps the roll.
    if (!TakeString(doc, "label", entry.label, false)) entry.label.clear();
    // So are the table's marks; a strange "hidden" hides rather than shows.
    if (!TakeString(doc, "tableId", entry.tableId, false)) entry.tableId.clear();
    if (!TakeString(doc, "tableMode", entry.tableMode, false)) entry.tableMode.clear();
    if (const auto hidden = doc.find("hidden"); hidden != doc.end())
        entry.hidden = !hidden->is_boolean() || hidden->get<bool>();
    if (const auto results = doc.find("results"); results != doc.end() && results->is_array()) {
        for (const ReadJson& value : *results) {
            long long v = 0;
            if (!TakeInteger(value, std::numeric_limits<long long>::min(),
                             std::numeric_limits<long long>::max(), v)) {
                // All or nothing: [5, "x", 7] leaves no results rather than a list that lacks
                // some, and the entry itself is kept.
                entry.results.clear();
                break;
            }
            entry.results.push_back(v);
        }
    }
    const auto total = doc.find("total");
    if (total == doc.end() || !TakeInteger(*total, std::numeric_limits<long long>::min(),
                                           std::numeric_limits<long long>::max(), entry.total))
        return std::nullopt;
    if (const auto roll = doc.find("roll"); roll != doc.end()) {
        long long value = 0;
        // The range is checked before narrowing to int, so a "roll" of 3000000000 refuses the line
        // instead of wrapping.
        if (!TakeInteger(*roll, INT32_MIN, INT32_MAX, value)) return std::nullopt;
        entry.roll = static_cast<int>(value);
    }
    // A writer's number comes with its id; alone, "seq" is someone else's
    // field (a table's message holds the player's own).
    if (const auto seq = doc.find("seq"); seq != doc.end() && !entry.writer.empty()) {
        long long value = 0;
        // The lower bound of 0 is what lets the cast to unsigned below keep the value.
        if (!TakeInteger(*seq, 0, std::numeric_limits<long long>::max(), value))
            return std::nullopt;
        entry.sequence = static_cast<std::uint64_t>(value);
    }
    return entry;
}

std::string NewRollLogWriterId() {
    std::random_device random;
    char text[32];
    // Each draw is padded to eight hex digits, so the id has a fixed 24 characters and fits the
    // buffer with its ending zero.
    std::snprintf(text, sizeof text, "%08x%08x%08x", random(), random(), random());
    return text;
}

namespace {

// Exactly `count` digits, with no sign or space. Running past the end is a plain false, so
// ParseIsoTime need not check lengths first. `value` may be half built when this fails.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > text.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// False past the end as well, which lets ParseIsoTime probe for optional parts.
bool Literal(std::string_view text, std::size_t pos, char c) {
    return pos < text.size() && text[pos] == c;
}

// The days from 1970-01-01 to the date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too: January of year 0 becomes year -1, which is era -1 with
    // yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Months run from March = 0 to February = 11, and the fraction gives the days before each:
    // April is (153 + 2) / 5 = 31.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + doe - 719468;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; ParseIsoTime tests the month before it calls this.
int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

// Takes a date alone or with a time, seconds optional, then "Z", an offset or nothing. Without a
// zone the text is read as local time, a bare date as local midnight.
std::optional<std::time_t> ParseIsoTime(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 0, 4, year) || !Literal(text, 4, '-') || !Digits(text, 5, 2, month) ||
        !Literal(text, 7, '-') || !Digits(text, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    std::size_t pos = 10;
    if (Literal(text, pos, 'T') || Literal(text, pos, ' ')) {
        if (!Digits(text, pos + 1, 2, hour) || !Literal(text, pos + 3, ':') ||
            !Digits(text, pos + 4, 2, minute))
            return std::nullopt;
        pos += 6;
        if (Literal(text, pos, ':')) {
            if (!Digits(text, pos + 1, 2, second)) return std::nullopt;
            pos += 3;
        }
        // A second of 60 is let through for leap seconds and counts as the first second of the
        // next minute.
        if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    }
    // The fields counted as if they were UTC; only the branches with a zone use this.
    const long long local =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    if (pos == text.size()) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // -1 has mktime work out whether summer time applied on that date.
        tm.tm_isdst = -1;
        const std::time_t t = std::mktime(&tm);
        if (t == static_cast<std::time_t>(-1)) return std::nullopt;
        return t;
    }
    // Each step of `pos` followed a successful Digits, so it cannot be past the end, and the test
    // above ruled out the end itself.
    if (text[pos] == 'Z' && pos + 1 == text.size()) return static_cast<std::time_t>(local);
    if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
    const int sign = text[pos] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!Digits(text, pos + 1, 2, oh)) return std::nullopt;
    std::size_t at = pos + 3;
    // Both "+05:30" and "+0530" are accepted; the length test below refuses trailing text.
    if (Literal(text, at, ':')) ++at;
    if (!Digits(text, at, 2, om) || at + 2 != text.size() || oh > 23 || om > 59)
        return std::nullopt;
    // East of UTC is ahead of it, so the offset is subtracted: 12:00+02:00 is 10:00 UTC.
    return static_cast<std::time_t>(local - sign * (oh * 3600 + om * 60));
}

// Spaces part the dice of a term and bars part the terms: {"3", "5"} and {"2"} give "3 5 | 2".
std::string DiceText(const RollLogEntry& entry) {
    std::string out;
    for (std::size_t t = 0; t < entry.dice.size(); ++t) {
        if (t > 0) out += " | ";
        for (std::size_t d = 0; d < entry.dice[t].size(); ++d) {
            if (d > 0) out += ' ';
            out += entry.dice[t][d];
        }
    }
    return out;
}

namespace {

void CsvField(std::string& out, std::string_view field, bool last = false) {
    // Only a comma, a quote or a line end calls for quoting. Inner quotes are doubled, so a"b is
    // written as "a""b".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
    } else {
        out += '"';
        for (const char c : field) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += last ? "\r\n" : ",";
}

}  // namespace

// The columns must stay in the order in which EncodeRollLogCsvRow writes its fields; nothing else
// ties the two together.
std::string RollLogCsvHeader() {
    return "time,source,expression,dice,total,name,roll,critical,text,label\r\n";
}

std::string EncodeRollLogCsvRow(const RollLogEntry& entry) {
    std::string out;
    CsvField(out, entry.time);
    CsvField(out, entry.source);
    CsvField(out, entry.expression);
    CsvField(out, DiceText(entry));
    CsvField(out, std::to_string(entry.total));
    CsvField(out, entry.name);
    // No roll gives an empty field, which keeps it apart from a roll of 0.
    CsvField(out, entry.roll ? std::to_string(*entry.roll) : std::string());
    CsvField(out, entry.critical);
    CsvField(out, entry.text);
    CsvField(out, entry.label, true);
    return out;
}
