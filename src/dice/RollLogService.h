// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "dice/RollLogEntry.h"

// The roll log of the windows: every roll made in them is handed here and
// written on a thread of its own, so that a slow or full disk never stops or
// slows a roll. A log that cannot be written is told once: the flag below
// turns on, and the handler (if any) is called, on the writer's thread, with
// the reason. The flag turns off again at the next line written.

// Queues the entry for the log. Never blocks on the disk.
void LogRoll(RollLogEntry entry);
// Queues an entry that `make` builds on the writer's thread: for rolls whose
// entry takes longer to write out than the roll itself (32 767 dice).
void LogRollLater(std::function<RollLogEntry()> make);

// Sees every entry logged (the table sends the windows' rolls on): called
// on the logging thread as the roll is made, it gives what the writer's
// thread then does with the entry, before writing it (or nothing); nullptr:
// no tap. What it gives may mark the entry (the table's id of the roll).
using RollTap = std::function<std::function<void(RollLogEntry&)>()>;
void SetRollTap(RollTap tap);

// Waits until every entry queued so far is written (or has failed).
void FlushRollLog();

// True while the log cannot be written; RollLogProblem() says why.
bool RollLogUnavailable();
std::string RollLogProblem();

// Called on the writer's thread when the log turns unavailable.
void SetRollLogProblemHandler(std::function<void(const std::string& problem)> handler);

// The folder written to: RollLogFolder() unless set (tests; an empty folder
// goes back to the default). Pending entries are written first.
void SetRollLogFolder(const std::string& folder);
