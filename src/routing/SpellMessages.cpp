// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/SpellMessages.h"

#include <QCoreApplication>

// Delivers a spell request as a stack event and reports whether a receiver accepted it.
bool SendSpellMessage(QObject* target, int message, const SpellRef* ref) {
    if (!target) return false;
    CSpellMessage ev(message, ref);
    // A QEvent starts out accepted, so an ignored message would otherwise count as handled.
    ev.setAccepted(false);
    QCoreApplication::sendEvent(target, &ev);
    return ev.isAccepted();
}
