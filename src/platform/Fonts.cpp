// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fonts.h"

// The stand-ins were chosen by measuring each free font's average character
// width against the dialog-unit base it gives (the templates were laid out
// for 6 x 13 at 8 points, an average at or just under the base) and the
// width of the templates' own labels:
// - "MS Sans Serif" 8: DejaVu Sans averages 6.79 px on a base of 7 and its
//   height is 13; every label of the 8-point templates but two fits its place
//   with a two-pixel gap, the two within 1.1 units. Liberation Sans averages
//   6.40 on a base of 6 and overruns eight labels, DejaVu Sans Condensed
//   6.10 on 6 and overruns seven.
// - "Lucida Calligraphy" 9: Z003 (URW's chancery) averages 6.04 on 6 and
//   every label fits.
// - "Arial" and "Times New Roman" keep their metric-compatible Liberation
//   faces: the result window draws with them by point size, not in units.
QStringList FontFamiliesFor(const QString& face) {
    const QString f = face.toLower();
    if (f == QLatin1String("ms sans serif"))
        return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    if (f == QLatin1String("arial"))
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                QStringLiteral("DejaVu Sans")};
    if (f == QLatin1String("times new roman"))
        return {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                QStringLiteral("DejaVu Serif")};
    return {face, QStringLiteral("Z003"), QStringLiteral("URW Chancery L"),
            QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
}

QFont DialogFont(const QString& face, int pointSize) {
    QFont font;
    font.setFamilies(FontFamiliesFor(face));
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont ReadingFont(int pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::Serif);
    return font;
}
