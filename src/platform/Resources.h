// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

// The pictures of the resources, by their resource ids. Every one is a PNG,
// read by Qt's own PNG reader alone: asking the image plugins which of them
// reads it would load every one of them, and their libraries, first. An
// icon's pictures are read when a size of it is first drawn, not before.
QIcon LoadIcon(int id);      // icons: 113, 135, 144, 145, 160, 153..158, 120..139
QPixmap LoadBitmap(int id);  // bitmaps: 110, the main window's background
// Where bitmap `id` is, and its size from its header alone (empty when it
// cannot be read), for a picture decoded when it is first drawn.
QString BitmapPath(int id);
QSize PictureSize(const QString& path);
QImage ReadPicture(const QString& path);
// Starts decoding the picture at `path` on a thread of its own, for the
// next ReadPicture of it to take: at the start of the program, once its
// application object is made, so that the first window does not wait for
// its picture.
void ReadPictureAhead(const QString& path);

// An icon of the pictures at `path` of the sizes given, none read until a
// size is drawn.
QIcon PictureIcon(const std::vector<std::pair<QString, QSize>>& pictures);
