// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "support/FreePort.h"
#include "table/TableHost.h"

// The settings of a table a test or a bench hosts on this machine: on
// 127.0.0.1 alone, at a port nothing listens on now.
inline TableHostSettings LocalTableSettings(const std::string& table = "Thursday") {
    TableHostSettings settings;
    settings.table = table;
    settings.address = "127.0.0.1";
    settings.port = FreePort();
    return settings;
}

// Prepares such a table in `host`'s folder and starts its broker; false,
// with `error`, when either fails.
inline bool StartLocalTable(CTableHost& host, std::string& error,
                            const std::string& table = "Thursday") {
    return host.Prepare(LocalTableSettings(table), error) && host.Start(error);
}
