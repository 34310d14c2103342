// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLogEntry.h"

#include <cstdio>
#include <cstdlib>

#include "dice/LogJson.h"

std::string IsoLocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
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
    return entry;
}

namespace {

void Key(std::string& out, const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
}

}  // namespace

std::string EncodeRollLogLine(const RollLogEntry& entry) {
    std::string out = "{\"time\":";
    AppendJsonString(out, entry.time);
    Key(out, "source");
    AppendJsonString(out, entry.source);
    Key(out, "expression");
    AppendJsonString(out, entry.expression);
    Key(out, "dice");
    out += '[';
    for (std::size_t t = 0; t < entry.dice.size(); ++t) {
        if (t > 0) out += ',';
        out += '[';
        for (std::size_t d = 0; d < entry.dice[t].size(); ++d) {
            if (d > 0) out += ',';
            AppendJsonString(out, entry.dice[t][d]);
        }
        out += ']';
    }
    out += ']';
    Key(out, "total");
    out += std::to_string(entry.total);
    Key(out, "text");
    AppendJsonString(out, entry.text);
    if (!entry.name.empty()) {
        Key(out, "name");
        AppendJsonString(out, entry.name);
    }
    if (entry.roll) {
        Key(out, "roll");
        out += std::to_string(*entry.roll);
    }
    if (!entry.critical.empty()) {
        Key(out, "critical");
        AppendJsonString(out, entry.critical);
    }
    out += '}';
    return out;
}

namespace {

bool TakeString(const JsonValue& object, const char* key, std::string& out, bool required) {
    const JsonValue* value = object.Member(key);
    if (!value) return !required;
    if (value->kind != JsonValue::Kind::String) return false;
    out = value->string;
    return true;
}

bool TakeDice(const JsonValue& object, std::vector<std::vector<std::string>>& out) {
    const JsonValue* value = object.Member("dice");
    if (!value) return true;
    if (value->kind != JsonValue::Kind::Array) return false;
    for (const JsonValue& term : value->items) {
        if (term.kind != JsonValue::Kind::Array) return false;
        std::vector<std::string> dice;
        for (const JsonValue& die : term.items) {
            if (die.kind != JsonValue::Kind::String) return false;
            dice.push_back(die.string);
        }
        out.push_back(std::move(dice));
    }
    return true;
}

}  // namespace

std::optional<RollLogEntry> DecodeRollLogLine(std::string_view line) {
    const std::optional<JsonValue> doc = ParseJson(line);
    if (!doc || doc->kind != JsonValue::Kind::Object) return std::nullopt;
    RollLogEntry entry;
    if (!TakeString(*doc, "time", entry.time, true) ||
        !TakeString(*doc, "source", entry.source, true) ||
        !TakeString(*doc, "expression", entry.expression, true) ||
        !TakeString(*doc, "text", entry.text, false) ||
        !TakeString(*doc, "name", entry.name, false) ||
        !TakeString(*doc, "critical", entry.critical, false) || !TakeDice(*doc, entry.dice))
        return std::nullopt;
    const JsonValue* total = doc->Member("total");
    if (!total || total->kind != JsonValue::Kind::Integer) return std::nullopt;
    entry.total = total->integer;
    if (const JsonValue* roll = doc->Member("roll")) {
        if (roll->kind != JsonValue::Kind::Integer || roll->integer < INT32_MIN ||
            roll->integer > INT32_MAX)
            return std::nullopt;
        entry.roll = static_cast<int>(roll->integer);
    }
    return entry;
}
