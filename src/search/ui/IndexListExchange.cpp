// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/IndexListExchange.h"

#include <algorithm>

#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "search/IndexList.h"

void DDX_LBSelItems(CDataExchange* pDX, int id, IndexList& selected) {
    if (pDX->m_bFailed) return;
    CListBox lb(pDX->PrepareCtrl(id));
    if (pDX->m_bSaveAndValidate) {
        const std::vector<int> positions = lb.GetSelItems();
        const int n = static_cast<int>(positions.size());
        // Must come before SetCount, which cuts the count to the block's capacity: a shorter span
        // would let the copy below write past its end.
        selected.Reallocate(n);
        const std::span<int> block = selected.SetCount(n);
        std::copy(positions.begin(), positions.end(), block.begin());
    } else {
        // Only adds selections: an entry already selected in the list box stays so.
        for (int i = 0; i < selected.Size(); ++i) lb.SetSel(selected.GetAt(i), true);
    }
}
