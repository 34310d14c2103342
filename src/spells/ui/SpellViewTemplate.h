// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The Spell View, browse layout.
const DialogTemplate& SpellViewTemplate();

inline constexpr int IDD_SPELL_VIEW = 102;
// Control ids must differ within a layout, since the dialog code finds a control by its id alone.
inline constexpr int IDC_CASTER_LABEL = 1057;
inline constexpr int IDC_CASTER = 1055;
inline constexpr int IDC_LEVEL_LABEL = 1058;
inline constexpr int IDC_LEVEL = 1056;
inline constexpr int IDC_SCHOOL_LABEL = 1059;
inline constexpr int IDC_SCHOOL = 1060;
inline constexpr int IDC_NAME_LABEL = 1062;
inline constexpr int IDC_NAME = 1061;
inline constexpr int IDC_SPELL_FRAME = 1000;
inline constexpr int IDC_SPELL_SCHOOL = 10000;
// The six fields, in SpellRecord order, two to a row.
inline constexpr int IDC_SPELL_RANGE = 10001;
inline constexpr int IDC_SPELL_COMPONENTS = 10002;
inline constexpr int IDC_SPELL_DURATION = 10003;
inline constexpr int IDC_SPELL_CASTING_TIME = 10004;
inline constexpr int IDC_SPELL_AREA = 10005;
inline constexpr int IDC_SPELL_SAVING_THROW = 10006;
inline constexpr int IDC_SPELL_DESCRIPTION = 10007;
// The text of this control is fixed; its enabled state tells whether the spell is reversible, so
// clearing a spell disables it instead of emptying it.
inline constexpr int IDC_SPELL_REVERSIBLE = 10008;
inline constexpr int IDC_CLOSE_VIEW = 1063;
// This number and the next are also context menu commands in OnSysCommand, so button and command
// must change together.
inline constexpr int IDC_SEARCH = 1064;
inline constexpr int IDC_GLOBAL_VIEW = 1065;
