// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The property in which a dialog keeps each control's rectangle in dialog
// units, as its template places it: the group a control belongs to is the
// group box whose rectangle holds it there.
inline constexpr char kTemplateRectProperty[] = "arvendoTemplateRect";

// Gives the controls of `window` (the whole top-level window it is part of)
// the names a screen reader reads for them. A control is named by its own
// text or the label that leads to it, as Qt names it by itself, so those
// names follow the texts when they change. Where that gives no name, the
// control takes the title of its group (or of its page or window); where two
// controls of the window would share a name, each is told apart by its
// group: "Spell: Add", "Book: Add". Run it once the controls have their texts
// and again whenever the texts change language.
void NameControls(QWidget* window);

// Has the controls that Qt would read wrongly report what NameControls
// gave them (a combo box its name, not its current entry). Call it once the
// application exists, before the first such control is made; CDialog does.
void InstallAccessibleControls();

// The text a group's title or a label reads as: without its mnemonic mark.
QString WithoutMnemonic(const QString& text);

// Tells assistive technology that the value `control` shows is now `value`,
// so that a screen reader can announce it.
void AnnounceValue(QWidget* control, const QString& value);
