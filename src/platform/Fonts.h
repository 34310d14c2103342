#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The font a template names, or the closest free font this system has:
// "MS Sans Serif" and "Arial" map to a metric-compatible sans, "Times New
// Roman" to a metric-compatible serif; decorative faces fall back to serif.
QFont DialogFont(const QString& face, int pointSize);
QStringList FontFamiliesFor(const QString& face);
