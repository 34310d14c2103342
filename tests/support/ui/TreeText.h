// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

// A tree as text: one line per node, indented two spaces per depth.
QStringList Dump(const QTreeWidget* tree);

// The node at a path of item texts ("Wizard", "1st Level", "Shield"), or
// null when some step has no such child.
QTreeWidgetItem* Node(const QTreeWidget* tree, const QStringList& path);
// The same with the path written "Wizard/1st Level/Shield".
QTreeWidgetItem* Node(const QTreeWidget* tree, const QString& path);
