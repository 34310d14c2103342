// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TreeItems.h"

#include <QTreeWidgetItem>

#include "platform/Resources.h"
#include "platform/Text.h"

namespace {

// Where an item keeps the exact bytes of its name.
constexpr int kBytesRole = Qt::UserRole + 1;

}  // namespace

void SetItem(QTreeWidgetItem* item, std::string_view text, const QIcon& icon) {
    const QString shown = ToQt(text);
    item->setText(0, shown);
    // A large library holds a hundred thousand items: only a name that its
    // text would not give back (one that is not UTF-8) keeps a copy.
    if (!RoundTrips(text, shown))
        item->setData(0, kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    item->setIcon(0, icon);
}

std::string ItemBytes(const QTreeWidgetItem* item) {
    if (!item) return {};
    const QVariant bytes = item->data(0, kBytesRole);
    if (!bytes.isValid()) return FromQt(item->text(0));
    const QByteArray b = bytes.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QIcon TreeIcon(int normalId, int selectedId) {
    QIcon icon;
    icon.addPixmap(LoadIcon(normalId).pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(LoadIcon(selectedId).pixmap(16, 16), QIcon::Selected);
    return icon;
}
