// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "BenchTable.h"

// `arvendo-cli log --last` and `--since` on a log of 21 renamed files and a
// full rolls.jsonl, whole process beside `tail -n` of the newest file, with
// their peak memory beside the same command on a log of one small file.
// The log is made under `dir` once and kept.
void AddRollLogRows(BenchTable& table, const std::string& dir);

// The Roll Log window's first paint on that log's rolls.jsonl, beside a bare
// list of its newest rows read from the end. After AddRollLogRows.
void AddRollLogWindowRow(BenchTable& table, const std::string& dir);

// The peak memory of running `argv`, in KB, as time(1) tells it (written to
// `scratch`); -1 when it failed.
long PeakKbOf(const std::vector<std::string>& argv, const std::string& scratch);

// The child process of the window's memory figure: prints its peak memory
// (KB) and the rows shown, then ends.
int RollLogPeakChild(bool ours, const std::string& dir);
