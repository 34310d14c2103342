// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The font a template names, or the free font that stands in for it here:
// "MS Sans Serif" maps to the sans whose metrics fit the templates best,
// "Arial" and "Times New Roman" to their metric-compatible faces, decorative
// faces to a chancery and then to serif.
QFont DialogFont(const QString& face, int pointSize);
QStringList FontFamiliesFor(const QString& face);

// A plain serif for reading long text, where a decorative face tires.
QFont ReadingFont(int pointSize);
