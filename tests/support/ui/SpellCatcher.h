// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>
#include <vector>

#include "routing/SpellMessages.h"
#include "routing/SpellRef.h"

// Keeps every spell request of one kind (WM_OPEN_SPELL, WM_ADD_SPELL_TO_BOOK,
// ...) that reaches `target`, and takes it there: it goes no further.
class SpellCatcher : public QObject {
  public:
    SpellCatcher(QObject* target, int message) : m_message(message) {
        target->installEventFilter(this);
    }
    std::vector<SpellRef> refs;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
        if (static_cast<int>(e->type()) != m_message) return false;
        refs.push_back(*static_cast<CSpellMessage*>(e)->ref());
        e->accept();
        return true;
    }

  private:
    int m_message;
};
