// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Resources.h"

#include <QFile>

QIcon LoadIcon(int id) {
    const QString base = QStringLiteral(":/pictures/icon%1").arg(id);
    QIcon icon;
    const QStringList names = {base + QStringLiteral(".png"), base + QStringLiteral("_64.png")};
    for (const QString& name : names) {
        // Id 113 looks for icon113.png and icon113_64.png; if neither exists, the icon returned is
        // null.
        if (QFile::exists(name)) icon.addFile(name);
    }
    return icon;
}

QPixmap LoadBitmap(int id) { return QPixmap(QStringLiteral(":/pictures/bitmap%1.png").arg(id)); }
