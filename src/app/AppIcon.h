// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// Arvendo's own icon (picture 113) at every size we draw, the same pictures
// that the desktop's icon theme gets on install: the main window's title bar
// and the task bar pick the size they need from it.
QIcon ApplicationIcon();

// The name of the desktop entry and the icon in the icon theme.
inline constexpr const char* kDesktopId = "org.dravik.Arvendo";
