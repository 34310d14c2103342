// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one place where the logic's byte strings meet Qt's text. Bytes that are
// valid UTF-8 show as UTF-8; anything else is taken as Windows-1252, so that
// spell files written in that code page show their accented letters. Text the
// user types is stored as UTF-8.
QString ToQt(std::string_view bytes);
std::string FromQt(const QString& text);
// True when FromQt(qtext) gives `bytes` back, where qtext is ToQt(bytes): a
// control need not keep a copy of such bytes beside its text.
bool RoundTrips(std::string_view bytes, const QString& qtext);

class QLabel;
class QWidget;

// Text that comes from a file or a folder name is data, never markup: Qt
// would otherwise guess from the text itself whether it is rich text, and a
// name such as <img src="/dev/zero"> would make it load that "image". Every
// text the program shows goes on screen through one of these, or through an
// item view (list, combo and tree items draw their text as it is).

// A label showing `text` literally.
void SetPlainText(QLabel* label, const QString& text);
// A tooltip that shows `text` literally. Tooltips have no format setting of
// their own, so text that Qt would take for markup is escaped and wrapped.
QString PlainToolTip(const QString& text);
// A window title that shows `text` literally ("[*]" is otherwise Qt's mark
// for unsaved changes and disappears).
QString PlainTitle(const QString& text);
void SetPlainTitle(QWidget* window, const QString& text);
// A menu item's text shown literally ("&" otherwise marks a mnemonic).
QString PlainMenuText(const QString& text);
