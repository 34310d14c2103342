// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "support/LocalTable.h"
#include "table/ui/TableSession.h"

// This program's seat at a table hosted by the test (StartLocalTable): the
// invitation of `player`, plain (the broker listens on 127.0.0.1 alone).
// False, with `error`, when the host gives no invitation or the seat cannot
// join; the test then waits for TableState::Connected.
inline bool JoinLocalTable(CTableHost& host, const std::string& player, std::string& error) {
    const auto invitation = host.Invite(player, "127.0.0.1", error);
    if (!invitation) return false;
    KeptTable seat;
    seat.invitation = *invitation;
    seat.tls = false;
    return TableSession().Join(seat, error);
}
