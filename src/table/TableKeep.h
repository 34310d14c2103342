// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/TableClient.h"

// The table the command line sits at, kept between its runs in
// <config>/table.json, readable by the user alone: the invitation (its key
// included: the windows keep theirs in the keyring instead), TLS and the CA
// file, and whether this user is the table's game master.
struct KeptTable {
    TableInvitation invitation;
    bool tls = true;
    std::string caFile;
    bool gameMaster = false;
};

std::string KeptTablePath();
bool SaveKeptTable(const KeptTable& table, std::string& error, std::string path = KeptTablePath());
// Empty with `error` set when none is kept or the file is damaged.
std::optional<KeptTable> LoadKeptTable(std::string& error, std::string path = KeptTablePath());
bool ForgetKeptTable(std::string path = KeptTablePath());

// A seat's roll numbers, shared by every program of the user sitting there:
// <state>/table/seq-TABLE-PLAYER, counted under a lock.
long long NextTableSeq(const std::string& folder, const TableInvitation& seat);

// The rolls of a seat that could not be sent yet, kept for the next run:
// <state>/table/outbox-TABLE-PLAYER.jsonl, one message a line.
std::vector<TableRoll> LoadOutbox(const std::string& folder, const TableInvitation& seat);
bool SaveOutbox(const std::string& folder, const TableInvitation& seat,
                const std::vector<TableRoll>& rolls);
