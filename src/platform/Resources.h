// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the resources, by their resource ids.
QIcon LoadIcon(int id);      // icons: 113, 135, 144, 145, 160, 153..158, 120..139
QPixmap LoadBitmap(int id);  // bitmaps: 110, the main window's background
