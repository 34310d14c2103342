// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spells/ui/SpellViewTemplate.h"

// The Spell View, single-spell layout: the spell's controls and Close, with
// the ids of the browse layout.
const DialogTemplate& SpellViewSingleTemplate();

inline constexpr int IDD_SPELL_VIEW_SINGLE = 162;
