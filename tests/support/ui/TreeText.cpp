// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ui/TreeText.h"

#include <QTreeWidget>

namespace {

// Writes the node before its children, so lines come in the order of a fully expanded tree: depth
// 2 gives four leading spaces. Only the text of column 0 is used.
void Dump(const QTreeWidgetItem* item, int depth, QStringList& out) {
    out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    for (int i = 0; i < item->childCount(); ++i) Dump(item->child(i), depth + 1, out);
}

}  // namespace

QStringList Dump(const QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) Dump(tree->topLevelItem(i), 0, out);
    return out;
}

// A null item stands for the invisible root, so an empty path returns null. Among siblings with
// the same text the first is taken, without going back to try the others.
QTreeWidgetItem* Node(const QTreeWidget* tree, const QStringList& path) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& part : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* c = item ? item->child(i) : tree->topLevelItem(i);
            if (c->text(0) == part) next = c;
        }
        if (!next) return nullptr;
        item = next;
    }
    return item;
}

QTreeWidgetItem* Node(const QTreeWidget* tree, const QString& path) {
    // An item whose own text contains a slash cannot be reached this way; use the list form for
    // it.
    return Node(tree, path.split(QLatin1Char('/')));
}
