// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchTable.h"

// The statistics of 100d100, exact, beside the samples they would otherwise
// take: a plain loop rolling it as many times and counting the totals.
void AddStatsRow(BenchTable& table);
