// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"

#include <QFile>

// Gathers the embedded pictures that exist into one icon; a missing size is skipped, and with none
// the icon is null.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const char* suffix : {"_16", "_22", "_24", "", "_48", "_64", "_128", "_256"}) {
        const QString name = QStringLiteral(":/pictures/icon113%1.png").arg(QLatin1String(suffix));
        if (QFile::exists(name)) icon.addFile(name);
    }
    return icon;
}
