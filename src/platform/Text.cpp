// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Text.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>

#include "files/Utf8.h"

// Converts between byte strings and QString, and rewrites text so that labels, tooltips, titles
// and menus show it literally. Decoding chooses UTF-8 or Windows-1252 from the bytes, but encoding
// always writes UTF-8, so RoundTrips tells which strings would come back changed.
QString ToQt(std::string_view bytes) {
    // Most texts are plain ASCII (every dice line, most names): Latin-1 is
    // the same for them, and much quicker to convert.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    CodePointReader reader(bytes);
    if (reader.IsUtf8())
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Windows-1252 has no code point beyond the first plane.
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    std::uint32_t cp = 0;
    while (reader.Next(cp)) out.append(QChar(static_cast<char16_t>(cp)));
    return out;
}

std::string FromQt(const QString& text) { return text.toStdString(); }

bool RoundTrips(std::string_view bytes, const QString& qtext) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return true;
    // The lone byte E9 is not UTF-8: it decodes to U+00E9, which encodes as C3 A9, so the
    // comparison fails.
    const QByteArray back = qtext.toUtf8();
    return std::string_view(back.constData(), static_cast<std::size_t>(back.size())) == bytes;
}

void SetPlainText(QLabel* label, const QString& text) {
    if (!label) return;
    // Set before the text, so that new markup is not parsed under the label's old format.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString PlainToolTip(const QString& text) {
    // Plain text must stay unescaped, or a tooltip would show "&lt;" for "<". In the wrapped form,
    // pre-wrap keeps the spaces and line breaks that HTML would collapse.
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString PlainTitle(const QString& text) {
    QString out = text;
    // Qt shows a doubled mark as one literal "[*]".
    out.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return out;
}

void SetPlainTitle(QWidget* window, const QString& text) {
    if (window) window->setWindowTitle(PlainTitle(text));
}

QString PlainMenuText(const QString& text) {
    QString out = text;
    // "A & B" becomes "A && B", which the menu draws as "A & B".
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}
