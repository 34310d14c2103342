// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableMessage.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "files/Utf8.h"
#include "table/TableInvitation.h"

using nlohmann::json;

namespace {

// Builds and reads the messages a table exchanges over the broker. A roll goes out through
// EncodeTableRoll, which puts the table's own fields onto a roll-log line, and comes back through
// DecodeTableMessage, which checks topic and content against each other before it returns
// anything. TableLogEntry then turns a decoded roll into an entry for the local log. The topic
// functions and the decoder must agree on the layout prefix, kind, player. The functions share no
// state apart from a random source for each thread.
struct ModeName {
    RollMode mode;
    const char* name;
};
// Names are both written and parsed from this table, so a changed name no longer matches messages
// and files that hold the old one.
constexpr ModeName kModes[] = {{RollMode::Public, "public"},
                               {RollMode::GmOnly, "gm"},
                               {RollMode::Blind, "blind"},
                               {RollMode::Self, "self"}};

// Capital digits are refused, so one id has one spelling, the one NewRollId writes.
bool IsHexId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Cuts to at most `max` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    // text[n] is the first byte cut off. While it is a continuation byte, the cut lies inside a
    // character and moves back: "aé" is 3 bytes, and a limit of 2 lands on the second byte of "é",
    // steps back to 1 and leaves "a".
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
    return text;
}

}  // namespace

const char* RollModeName(RollMode mode) {
    for (const ModeName& m : kModes)
        if (m.mode == mode) return m.name;
    return "public";
}

std::optional<RollMode> ParseRollMode(std::string_view name) {
    for (const ModeName& m : kModes)
        if (name == m.name) return m.mode;
    return std::nullopt;
}

std::string TableTopicPrefix(std::string_view table) {
    return "arvendo/" + std::string(table) + "/";
}

std::string RollTopic(std::string_view table, RollMode mode, std::string_view player) {
    // Both secret modes share the "gm/" topic, so the mode inside the message is what tells them
    // apart.
    const bool secret = mode == RollMode::GmOnly || mode == RollMode::Blind;
    return TableTopicPrefix(table) + (secret ? "gm/" : "roll/") + std::string(player);
}
std::string PresenceTopic(std::string_view table, std::string_view player) {
    return TableTopicPrefix(table) + "presence/" + std::string(player);
}
std::string RequestTopic(std::string_view table, std::string_view player) {
    return TableTopicPrefix(table) + "request/" + std::string(player);
}
std::string HistoryTopic(std::string_view table, std::string_view player) {
    return TableTopicPrefix(table) + "history/" + std::string(player);
}
std::string RevealTopic(std::string_view table, std::string_view player) {
    return TableTopicPrefix(table) + "reveal/" + std::string(player);
}

std::string NewRollId() {
    static thread_local std::random_device device;
    static const char* const kHex = "0123456789abcdef";
    std::string id;
    // Four 32-bit values give eight hex digits each, 32 in all, which is the length IsHexId
    // demands.
    for (int i = 0; i < 4; ++i) {
        std::uint32_t v = device();
        for (int k = 0; k < 8; ++k, v >>= 4) id += kHex[v & 15];
    }
    return id;
}

std::string EncodeTableRoll(const TableRoll& roll) {
    RollLogEntry entry = roll.entry;
    entry.text = CutUtf8(entry.text, kMaxTableTextBytes);
    // Which window of this computer wrote the roll is the local log's own
    // business; the message's "seq" is the player's.
    entry.writer.clear();
    entry.sequence = 0;
    // The message says its id and mode itself.
    entry.tableId.clear();
    entry.tableMode.clear();
    entry.hidden = false;
    // Starts from the plain log line and sets the table's fields afterwards, so "seq" ends up as
    // the player's number whatever the log line wrote there.
    auto encode = [&](const RollLogEntry& e) {
        json doc = json::parse(EncodeRollLogLine(e), nullptr, false);
        doc["id"] = roll.id;
        doc["player"] = roll.player;
        doc["seq"] = roll.seq;
        doc["mode"] = RollModeName(roll.mode);
        // The replace handler puts a substitute character in place of invalid UTF-8, where the
        // default would throw.
        return doc.dump(-1, ' ', false, json::error_handler_t::replace);
    };
    std::string line = encode(entry);
    // Size is measured on the finished JSON, since escaping can make it longer than the fields.
    // The dice go first, and the other texts are cut to 200 bytes.
    if (line.size() > kMaxTableMessageBytes) {
        entry.dice.clear();
        entry.expression = CutUtf8(entry.expression, 200);
        entry.name = CutUtf8(entry.name, 200);
        entry.critical = CutUtf8(entry.critical, 200);
        line = encode(entry);
    }
    return line;
}

std::string EncodeReveal(const std::string& id) { return json{{"id", id}}.dump(); }

const char* DropReasonName(DropReason reason) {
    switch (reason) {
        case DropReason::None:
            return "none";
        case DropReason::Oversized:
            return "oversized";
        case DropReason::Malformed:
            return "malformed";
        case DropReason::WrongTopic:
            return "wrong-topic";
        case DropReason::ForgedName:
            return "forged-name";
        case DropReason::UnknownReveal:
            return "unknown-reveal";
    }
    return "none";
}

// Checks run from cheap to costly: size, topic, kind, and then the JSON. The player taken from the
// topic is the one the broker's ACL vouches for, so it is what the name in the payload is measured
// against.
std::optional<TableMessage> DecodeTableMessage(std::string_view table, std::string_view topic,
                                               std::string_view payload, DropReason& why) {
    why = DropReason::None;
    auto drop = [&](DropReason r) -> std::optional<TableMessage> {
        why = r;
        return std::nullopt;
    };
    // Tested before anything is parsed, so an oversized payload costs no more than this
    // comparison.
    if (payload.size() > kMaxTableMessageBytes) return drop(DropReason::Oversized);
    const std::string prefix = TableTopicPrefix(table);
    if (!topic.starts_with(prefix)) return drop(DropReason::WrongTopic);
    const std::string_view rest = topic.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return drop(DropReason::WrongTopic);
    const std::string_view kind = rest.substr(0, slash);
    TableMessage msg;
    msg.player = std::string(rest.substr(slash + 1));
    // Also refuses extra topic levels: "roll/Mira/x" gives the player "Mira/x", and '/' is not a
    // name character.
    if (!IsTableName(msg.player)) return drop(DropReason::WrongTopic);

    // Presence is plain text and must be handled before the JSON checks. An empty payload, which
    // in MQTT clears a retained message, reads as offline.
    if (kind == "presence") {
        msg.kind = TableMessage::Kind::Presence;
        if (payload == "online")
            msg.online = true;
        else if (payload != "offline" && !payload.empty())
            return drop(DropReason::Malformed);
        return msg;
    }
    // The topic alone says who asks, so the payload is ignored.
    if (kind == "request") {
        msg.kind = TableMessage::Kind::Request;
        return msg;
    }
    if (kind == "roll" || kind == "gm")
        msg.kind = TableMessage::Kind::Roll;
    else if (kind == "history")
        msg.kind = TableMessage::Kind::History;
    else if (kind != "reveal")
        return drop(DropReason::WrongTopic);

    if (!IsValidUtf8(payload)) return drop(DropReason::Malformed);
    const json doc = json::parse(payload, nullptr, false);
    if (!doc.is_object()) return drop(DropReason::Malformed);
    if (kind == "reveal") {
        msg.kind = TableMessage::Kind::Reveal;
        const auto id = doc.find("id");
        // The id must be the object's single member. The roll returned carries id, player and
        // mode, while its entry stays empty; the receiver has to find the roll itself by the id.
        if (doc.size() != 1 || id == doc.end() || !id->is_string() ||
            !IsHexId(id->get<std::string>()))
            return drop(DropReason::Malformed);
        msg.roll.id = id->get<std::string>();
        msg.roll.player = msg.player;
        msg.roll.mode = RollMode::Blind;
        return msg;
    }
    // The payload is read twice: here for the entry, and from doc for the four fields the table
    // adds.
    auto entry = DecodeRollLogLine(payload);
    if (!entry) return drop(DropReason::Malformed);
    const auto id = doc.find("id");
    const auto player = doc.find("player");
    const auto seq = doc.find("seq");
    const auto mode = doc.find("mode");
    if (id == doc.end() || !id->is_string() || player == doc.end() || !player->is_string() ||
        seq == doc.end() || !seq->is_number_integer() || mode == doc.end() || !mode->is_string())
        return drop(DropReason::Malformed);
    TableRoll& roll = msg.roll;
    roll.id = id->get<std::string>();
    roll.player = player->get<std::string>();
    roll.seq = seq->get<long long>();
    const auto parsedMode = ParseRollMode(mode->get<std::string>());
    // A Self roll is a valid mode but is not meant for the table, so it is dropped here. A "seq"
    // too large for long long turns negative in the conversion and fails the test for less than 1.
    if (!IsHexId(roll.id) || !IsTableName(roll.player) || roll.seq < 1 || !parsedMode ||
        *parsedMode == RollMode::Self)
        return drop(DropReason::Malformed);
    roll.mode = *parsedMode;
    entry->text = CutUtf8(entry->text, kMaxTableTextBytes);
    // What a local log keeps about its own rolls means nothing in a message:
    // the sender writes none of it, and none is taken from one.
    entry->writer.clear();
    entry->sequence = 0;
    entry->tableId.clear();
    entry->tableMode.clear();
    entry->hidden = false;
    roll.entry = std::move(*entry);
    // History is exempt, because there the topic names the reader and the roll may be another
    // player's.
    if (msg.kind == TableMessage::Kind::Roll) {
        // Only the topic's owner can write it (the broker's ACL): a roll that
        // names another player was forged by the topic's owner.
        if (roll.player != msg.player) return drop(DropReason::ForgedName);
        const bool secret = roll.mode != RollMode::Public;
        // Mode and topic must agree in both directions: "blind" under roll/ is dropped, and so is
        // "public" under gm/.
        if (secret != (kind == "gm")) return drop(DropReason::WrongTopic);
    }
    return msg;
}

// Sets the id and mode that encoding and decoding clear from the entry, taking them from the roll,
// so the local log can match the entry to its roll.
RollLogEntry TableLogEntry(const TableRoll& roll) {
    RollLogEntry entry = roll.entry;
    entry.source = "table:" + roll.player;
    entry.tableId = roll.id;
    entry.tableMode = RollModeName(roll.mode);
    entry.hidden = false;
    return entry;
}
