// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "BenchTable.h"

// The cards of a book of 1 000 spells of the library in `libraryDir`, drawn
// as a PDF, beside Qt's PDF writer drawing the same boxes and texts at the
// sizes the cards end up using.
void AddCardsRow(BenchTable& table, const std::string& libraryDir);
