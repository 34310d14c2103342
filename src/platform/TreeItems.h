// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <string>
#include <string_view>

class QTreeWidgetItem;

// The tree items of the Global View and the Spell Book Manager: each shows
// its name as text, and what is read back is the name that was put in,
// whatever its encoding.

// Sets the item's text, bytes and icon.
void SetItem(QTreeWidgetItem* item, std::string_view text, const QIcon& icon);
// The bytes SetItem kept; empty for no item.
std::string ItemBytes(const QTreeWidgetItem* item);
// A 16-pixel icon that shows `selectedId` while its item is selected.
QIcon TreeIcon(int normalId, int selectedId);
