#pragma once

// The notification-area icon's message and the mouse codes it carries.
inline constexpr int WM_TRAY_NOTIFY = 1124;
inline constexpr int WM_LBUTTONDOWN = 513;
inline constexpr int WM_LBUTTONDBLCLK = 515;
