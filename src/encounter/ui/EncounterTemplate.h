// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The Encounter window and its dialogs. The window's own controls are laid
// out in code, so that they follow it when it is resized; the dialogs are
// templates.
const DialogTemplate& EncounterTemplate();
// The references returned by these functions stay valid until the program's static objects are
// destroyed.
const DialogTemplate& CombatantTemplate();
const DialogTemplate& EffectTemplate();
const DialogTemplate& ActionTemplate();
const DialogTemplate& CastTemplate();
const DialogTemplate& EncounterFileTemplate();

// Dialog ids run from 200 to 205, well apart from the control ids, which start at 2200.
// CEncounterFileDlg also turns its id into its Qt object name, so a new number changes what the
// dialog is found by.
inline constexpr int IDD_ENCOUNTER = 200;
inline constexpr int IDD_ENCOUNTER_COMBATANT = 201;
inline constexpr int IDD_ENCOUNTER_EFFECT = 202;
inline constexpr int IDD_ENCOUNTER_ACTION = 203;
inline constexpr int IDD_ENCOUNTER_CAST = 204;
inline constexpr int IDD_ENCOUNTER_FILE = 205;

// The window.
inline constexpr int IDC_ENC_STATUS = 2200;
inline constexpr int IDC_ENC_LIST = 2201;
inline constexpr int IDC_ENC_NEXT = 2202;
inline constexpr int IDC_ENC_NEWROUND = 2203;
inline constexpr int IDC_ENC_ADD = 2204;
inline constexpr int IDC_ENC_ACTION = 2205;
inline constexpr int IDC_ENC_REMOVE = 2206;
inline constexpr int IDC_ENC_AMOUNT_LABEL = 2207;
inline constexpr int IDC_ENC_AMOUNT = 2208;
inline constexpr int IDC_ENC_DAMAGE = 2209;
inline constexpr int IDC_ENC_HEAL = 2210;
inline constexpr int IDC_ENC_EFFECTS_LABEL = 2211;
inline constexpr int IDC_ENC_EFFECTS = 2212;
inline constexpr int IDC_ENC_ADD_EFFECT = 2213;
inline constexpr int IDC_ENC_CAST = 2214;
inline constexpr int IDC_ENC_END_EFFECT = 2215;
inline constexpr int IDC_ENC_LOG_LABEL = 2216;
inline constexpr int IDC_ENC_LOG = 2217;
inline constexpr int IDC_ENC_SAVE = 2218;
inline constexpr int IDC_ENC_LOAD = 2219;
inline constexpr int IDC_ENC_CLOSE = 2220;
inline constexpr int IDC_ENC_RULE_LABEL = 2221;
inline constexpr int IDC_ENC_RULE = 2222;
inline constexpr int IDC_ENC_D6 = 2223;
// Last id of the window's block; 2225 to 2229 are unused before the combatant's ids begin at 2230.
inline constexpr int IDC_ENC_ERROR = 2224;

// The columns of the combatants.
inline constexpr int kEncColInitiative = 0;
// Column numbers count from 0 and follow one another, so a column put in the middle shifts all
// those after it.
inline constexpr int kEncColName = 1;
inline constexpr int kEncColSide = 2;
inline constexpr int kEncColHitPoints = 3;
inline constexpr int kEncColAction = 4;
// And of the effects.
inline constexpr int kEncColEffect = 0;
// The effects count from 0 again: kEncColTarget and kEncColName are both 1, and the compiler will
// not notice if one is used on the other's list.
inline constexpr int kEncColTarget = 1;
inline constexpr int kEncColLeft = 2;
inline constexpr int kEncColEnds = 3;

// A combatant.
inline constexpr int IDC_COMB_NAME_LABEL = 2230;
inline constexpr int IDC_COMB_NAME = 2231;
inline constexpr int IDC_COMB_SIDE_LABEL = 2232;
inline constexpr int IDC_COMB_SIDE = 2233;
inline constexpr int IDC_COMB_HP_LABEL = 2234;
inline constexpr int IDC_COMB_HP = 2235;
inline constexpr int IDC_COMB_HPMAX_LABEL = 2236;
inline constexpr int IDC_COMB_HPMAX = 2237;
inline constexpr int IDC_COMB_MOD_LABEL = 2238;
inline constexpr int IDC_COMB_MOD = 2239;
inline constexpr int IDC_COMB_NOTES_LABEL = 2240;
// Three numbers, 2242 to 2244, are left before the effect ids.
inline constexpr int IDC_COMB_NOTES = 2241;

// An effect.
inline constexpr int IDC_EFF_TEXT_LABEL = 2245;
inline constexpr int IDC_EFF_TEXT = 2246;
inline constexpr int IDC_EFF_TARGET_LABEL = 2247;
inline constexpr int IDC_EFF_TARGET = 2248;
inline constexpr int IDC_EFF_ROUNDS_LABEL = 2249;
inline constexpr int IDC_EFF_ROUNDS = 2250;
// The check box labelled "Until ended", beside the rounds edit. After it 2252 to 2254 are unused.
inline constexpr int IDC_EFF_PERMANENT = 2251;

// A combatant's action.
inline constexpr int IDC_ACT_NONE = 2255;
inline constexpr int IDC_ACT_WEAPON = 2256;
inline constexpr int IDC_ACT_WEAPON_NAME = 2257;
inline constexpr int IDC_ACT_SPEED_LABEL = 2258;
inline constexpr int IDC_ACT_SPEED = 2259;
inline constexpr int IDC_ACT_SPELL = 2260;
inline constexpr int IDC_ACT_SPELL_NAME = 2261;
inline constexpr int IDC_ACT_SEGMENTS_LABEL = 2262;
inline constexpr int IDC_ACT_SEGMENTS = 2263;
inline constexpr int IDC_ACT_OTHER = 2264;
inline constexpr int IDC_ACT_MODIFIER_LABEL = 2265;
// The action block leaves 2267 to 2269 unused. OK and Cancel have no ids in these blocks, since
// the dialogs share IDOK and IDCANCEL.
inline constexpr int IDC_ACT_MODIFIER = 2266;

// Casting a spell of the library.
inline constexpr int IDC_CAST_TREE_LABEL = 2270;
inline constexpr int IDC_CAST_TREE = 2271;
inline constexpr int IDC_CAST_CASTER_LABEL = 2272;
inline constexpr int IDC_CAST_CASTER = 2273;
inline constexpr int IDC_CAST_LEVEL_LABEL = 2274;
inline constexpr int IDC_CAST_LEVEL = 2275;
inline constexpr int IDC_CAST_TARGET_LABEL = 2276;
inline constexpr int IDC_CAST_TARGET = 2277;
// A static text, yet it needs an id of its own because its template text is empty; the same goes
// for IDC_CAST_TIME.
inline constexpr int IDC_CAST_DURATION = 2278;
inline constexpr int IDC_CAST_ROUNDS_LABEL = 2279;
inline constexpr int IDC_CAST_ROUNDS = 2280;
inline constexpr int IDC_CAST_TIME = 2281;
inline constexpr int IDC_CAST_SEGMENTS_LABEL = 2282;
// The cast block leaves 2284 to 2289 unused.
inline constexpr int IDC_CAST_SEGMENTS = 2283;

// Saving and loading.
inline constexpr int IDC_FILE_NAME_LABEL = 2290;
inline constexpr int IDC_FILE_NAME = 2291;
// The list's ids come after the name's although the template places the list first: position in
// the template sets the order of controls, not the number.
inline constexpr int IDC_FILE_LIST_LABEL = 2292;
inline constexpr int IDC_FILE_LIST = 2293;
