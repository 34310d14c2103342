// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "host/Prompter.h"  // IDOK, IDCANCEL: the buttons that end a dialog

// A dialog template: the dialog's caption, font and size, and its controls,
// all in dialog units, as each window's control table gives them.

enum class CtlKind {
    Static,       // text label
    GroupBox,     // frame with a title
    Edit,         // single-line edit
    MultiEdit,    // multi-line edit
    Button,       // push button
    DefButton,    // default push button
    AutoRadio,    // radio button
    AutoCheck,    // check box
    DropList,     // drop-down list combo box
    SimpleCombo,  // edit above a list that is always shown
    ListBox,      // list box
    VScrollBar,   // vertical scroll bar
    Tree,         // tree view
    Placeholder,  // an empty static frame that only marks a place
};

// Style flags of a control.
namespace cs {
inline constexpr unsigned kDisabled = 1u << 0;
inline constexpr unsigned kSorted = 1u << 1;      // combo or list keeps entries sorted
inline constexpr unsigned kReadOnly = 1u << 2;    // edit
inline constexpr unsigned kDigitsOnly = 1u << 3;  // edit takes digits only
inline constexpr unsigned kVScroll = 1u << 4;     // vertical scroll bar
inline constexpr unsigned kGroup = 1u << 5;       // starts a group of radio buttons
inline constexpr unsigned kCenter = 1u << 6;      // centred static text
inline constexpr unsigned kMultiSel = 1u << 7;    // list with several selections
inline constexpr unsigned kTabStops = 1u << 8;    // list expands tabs
inline constexpr unsigned kHidden = 1u << 9;
inline constexpr unsigned kBorder = 1u << 10;
inline constexpr unsigned kAutoHScroll = 1u << 11;
inline constexpr unsigned kRight = 1u << 12;   // right-aligned static text
inline constexpr unsigned kSunken = 1u << 13;  // sunken edge of a static or button
}  // namespace cs

// Style flags of a dialog.
namespace ds {
inline constexpr unsigned kCaption = 1u << 0;  // has a title bar
inline constexpr unsigned kSysMenu = 1u << 1;  // has the close box
inline constexpr unsigned kMinimizeBox = 1u << 2;
inline constexpr unsigned kVisible = 1u << 3;  // shown when created
}  // namespace ds

inline constexpr int IDC_STATIC = -1;

struct ControlTemplate {
    int id;
    CtlKind kind;
    const char* text;
    int x, y, cx, cy;
    unsigned style = 0;
    // Entries of a list or combo put in when the dialog initialises.
    std::vector<const char*> items = {};
};

struct DialogTemplate {
    int id;
    const char* caption;  // nullptr or "": no caption text
    const char* font;
    int pointSize;
    int cx, cy;
    unsigned style;
    std::vector<ControlTemplate> controls;
};
