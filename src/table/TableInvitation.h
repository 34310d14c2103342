// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a player needs to sit at a table, as the game master hands it over:
//   arvendo-table://HOST:PORT/TABLE?player=PLAYER&key=KEY
// Names and keys are restricted to letters, digits, '_' and '-', so none of
// them can reach into another topic of the broker ('/', '+', '#') or into a
// configuration file's syntax.
struct TableInvitation {
    std::string host;
    int port = 0;
    std::string table;
    std::string player;
    std::string key;
    bool operator==(const TableInvitation&) const = default;
};

inline constexpr std::size_t kMaxTableNameLength = 32;
inline constexpr std::size_t kMinTableKeyLength = 16;
inline constexpr std::size_t kMaxTableKeyLength = 128;
inline constexpr int kDefaultTablePort = 1883;

// A table's or a player's name: 1..32 letters, digits, '_' or '-'.
bool IsTableName(std::string_view name);
// A key: 16..128 of the same characters.
bool IsTableKey(std::string_view key);
// A host: a name of letters, digits, '.', '-' (1..253), or an IPv4 address,
// or an IPv6 address in brackets.
bool IsTableHost(std::string_view host);

// The invitation of the text, which must be exactly of the form above (no
// other parameters, none twice, no percent escapes); empty with `error` set
// when it is not.
std::optional<TableInvitation> ParseInvitation(std::string_view text, std::string& error);
std::string FormatInvitation(const TableInvitation& invitation);

// True for a host that is this machine (loopback names and addresses), where
// TLS is off by default.
bool IsLocalHost(std::string_view host);
