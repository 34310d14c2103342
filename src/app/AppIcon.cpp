// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"

#include <QFile>

#include "platform/Resources.h"

QIcon ApplicationIcon() {
    // The sizes are in the names: nothing is read until the desktop asks
    // for one.
    std::vector<std::pair<QString, QSize>> pictures;
    for (const int px : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString name = px == 32 ? QStringLiteral(":/pictures/icon113.png")
                                      : QStringLiteral(":/pictures/icon113_%1.png").arg(px);
        if (QFile::exists(name)) pictures.emplace_back(name, QSize(px, px));
    }
    return PictureIcon(pictures);
}
