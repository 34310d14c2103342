// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
struct SpellRef;

// What a Global View needs of the window that opens it and that it serves
// (the Spell View): the window it belongs to, where a chosen spell is shown,
// and word when the Global View has gone.
class CGlobalViewClient {
  public:
    // The window the Global View belongs to.
    virtual QWidget* ClientWindow() = 0;
    // A leaf of the tree was chosen: show that spell.
    virtual void ShowChosenSpell(const SpellRef& ref) = 0;
    // The Global View has closed.
    virtual void OnGlobalViewClosed() = 0;

  protected:
    ~CGlobalViewClient() = default;
};
