// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dice/RollLogEntry.h"

// The messages of a table on the broker. Topics, for table T and player P:
//   arvendo/T/roll/P      P's public rolls (everyone reads)
//   arvendo/T/gm/P        P's rolls for the game master alone (GM only, blind)
//   arvendo/T/presence/P  "online"/"offline", retained; the broker sends
//                         "offline" as P's last will
//   arvendo/T/request/P   P asks for the table's recent rolls on joining
//   arvendo/T/history/P   the game master's answer: one roll a message
//   arvendo/T/reveal/P    the game master shows P a blind roll of P's:
//                         {"id": the roll's id}; P has its value already
// A roll is the roll-log line of the entry (one JSON object) with "id" (32
// hex digits, unique), "player", "seq" (the player's count of rolls sent,
// from 1) and "mode" added.

enum class RollMode { Public, GmOnly, Blind, Self };

// "public", "gm", "blind", "self".
const char* RollModeName(RollMode mode);
std::optional<RollMode> ParseRollMode(std::string_view name);

inline constexpr std::size_t kMaxTableMessageBytes = 64 * 1024;
// The longest roll text shown; longer ones are cut.
inline constexpr std::size_t kMaxTableTextBytes = 2000;

std::string TableTopicPrefix(std::string_view table);  // "arvendo/T/"
std::string RollTopic(std::string_view table, RollMode mode, std::string_view player);
std::string PresenceTopic(std::string_view table, std::string_view player);
std::string RequestTopic(std::string_view table, std::string_view player);
std::string HistoryTopic(std::string_view table, std::string_view player);
std::string RevealTopic(std::string_view table, std::string_view player);

struct TableRoll {
    std::string id;
    std::string player;
    long long seq = 0;
    RollMode mode = RollMode::Public;
    RollLogEntry entry;
    bool operator==(const TableRoll&) const = default;
};

// The entry as the local roll log keeps a roll of the table: source
// "table:<player>", its id and mode.
RollLogEntry TableLogEntry(const TableRoll& roll);

// A new id: 32 hex digits from the system's random source.
std::string NewRollId();

// The roll's message; an entry too large for one message loses its dice and
// has its text cut, so what is sent always fits.
std::string EncodeTableRoll(const TableRoll& roll);
// The game master's reveal of the blind roll `id`.
std::string EncodeReveal(const std::string& id);

// Why a message was dropped.
// UnknownReveal: a reveal of no blind roll of this seat.
enum class DropReason { None, Oversized, Malformed, WrongTopic, ForgedName, UnknownReveal };
inline constexpr int kDropReasonCount = 6;
const char* DropReasonName(DropReason reason);

// What a message on the table's topics holds.
struct TableMessage {
    enum class Kind { Roll, History, Reveal, Presence, Request } kind = Kind::Roll;
    std::string player;   // of the topic
    TableRoll roll;       // Roll, History; Reveal: its id, the topic's player, Blind
    bool online = false;  // Presence
};

// Reads one message that arrived on `topic` for `table`. Empty, with `why`
// set, when it must be dropped: larger than kMaxTableMessageBytes, not a
// roll, on a topic of another table or of no kind above, or a roll whose
// player or mode is not the topic's (a player writing as another).
std::optional<TableMessage> DecodeTableMessage(std::string_view table, std::string_view topic,
                                               std::string_view payload, DropReason& why);
