// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/Cli.h"

// The commands of the program. Each writes its result to the context's output,
// as aligned text or as one JSON document, and returns the exit code; errors
// are thrown as CliError.
int RunRoll(CliContext& ctx, const CliArgs& args);
int RunLog(CliContext& ctx, const CliArgs& args);
int RunCrit(CliContext& ctx, const CliArgs& args);
int RunWeapons(CliContext& ctx, const CliArgs& args);
int RunCasters(CliContext& ctx, const CliArgs& args);
int RunLevels(CliContext& ctx, const CliArgs& args);
int RunSchools(CliContext& ctx, const CliArgs& args);
int RunSpells(CliContext& ctx, const CliArgs& args);
int RunSpell(CliContext& ctx, const CliArgs& args);
int RunBook(CliContext& ctx, const CliArgs& args);
int RunDay(CliContext& ctx, const CliArgs& args);
int RunSearch(CliContext& ctx, const CliArgs& args);
int RunImportList(CliContext& ctx, const CliArgs& args);
int RunLibrary(CliContext& ctx, const CliArgs& args);
int RunEncounter(CliContext& ctx, const CliArgs& args);
int RunFind(CliContext& ctx, const CliArgs& args);
int RunTable(CliContext& ctx, const CliArgs& args);

struct RollLogEntry;

// Appends the entries to the roll log; a log that cannot be written is told
// in one warning line and stops nothing.
void AppendToRollLog(CliContext& ctx, const std::vector<RollLogEntry>& entries);
// roll --table MODE: sends the rolls to the table (and keeps them in the
// roll log). True when the roller may not see them (blind).
bool SendRollsToTable(CliContext& ctx, const CliArgs& args,
                      const std::vector<RollLogEntry>& entries);

// The document on the output, indented, with a final line end.
void PrintJson(CliContext& ctx, const nlohmann::ordered_json& doc);

// Throws CliError unless the command got between min and max operands.
void RequireOperands(const CliArgs& args, const std::string& command, std::size_t min,
                     std::size_t max);

// Names sorted the way the windows' sorting lists keep them: ASCII letters
// folded, then bytewise; equal names in the order they came.
void SortLikeList(std::vector<std::string>& names);
