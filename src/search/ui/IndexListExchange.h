// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CDataExchange;
class IndexList;

// The positions selected in a multiple-selection list, kept in an IndexList.
// Save: the selected positions in ascending order, received straight into
// the list's block (Reallocate, then SetCount). Load: selects the entry at
// every position of the list (a position past the end selects nothing) and
// never deselects one.
void DDX_LBSelItems(CDataExchange* pDX, int id, IndexList& selected);
