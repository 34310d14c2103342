#include "platform/Fonts.h"

QStringList FontFamiliesFor(const QString& face) {
    const QString f = face.toLower();
    if (f == QLatin1String("ms sans serif") || f == QLatin1String("arial"))
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                QStringLiteral("DejaVu Sans")};
    if (f == QLatin1String("times new roman"))
        return {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                QStringLiteral("DejaVu Serif")};
    return {face, QStringLiteral("URW Chancery L"), QStringLiteral("Z003"),
            QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
}

QFont DialogFont(const QString& face, int pointSize) {
    QFont font;
    font.setFamilies(FontFamiliesFor(face));
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
