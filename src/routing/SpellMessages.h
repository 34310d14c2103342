// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>

#include "routing/SpellRef.h"

class QObject;

// The requests by which the tools hand spells to each other and to the main
// window. Each is an event of its own type carrying the address of a SpellRef
// that belongs to the sender; it is delivered synchronously, so the record
// lives only for the call and every receiver copies what it keeps.
inline constexpr int WM_ADD_SPELL_TO_BOOK = 2024;
inline constexpr int WM_SHOW_SPELL = 2025;
inline constexpr int WM_OPEN_SPELL = 2026;
inline constexpr int WM_SPELL_ADD_PLACEHOLDER = 2027;

class CSpellMessage : public QEvent {
  public:
    CSpellMessage(int message, const SpellRef* ref)
        : QEvent(static_cast<QEvent::Type>(message)), m_ref(ref) {}
    int message() const { return static_cast<int>(type()); }
    const SpellRef* ref() const { return m_ref; }

  private:
    const SpellRef* m_ref;
};

// Sends `message` with `ref` to `target` and returns once it has been handled.
// False when there is no target or nobody handled it.
bool SendSpellMessage(QObject* target, int message, const SpellRef* ref);
