// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "BenchTable.h"

// `arvendo-cli roll --total 1000x1000d6` in process beside a plain
// draw-and-add loop of the same generator, its peak memory beside the same
// command rolling one die, and the same roll printed beside a plain loop
// printing the same lines. Scratch files go under `dir`.
void AddRollRows(BenchTable& table, const std::string& dir);
