// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// The search sheet's "String" page: the free text and the six field
// conditions.
const DialogTemplate& StringPageTemplate();

// GetDlgItem finds a control by its id, so no two controls of the page may share one. The numbers
// need not follow the layout: the fields frame is 1100 although its labels and edits have lower
// ids.
inline constexpr int IDD_SEARCH_STRING = 142;
inline constexpr int IDC_GENERAL_FRAME = 1099;
inline constexpr int IDC_GLOBAL_LABEL = 1085;
inline constexpr int IDC_GLOBAL_STRING = 1086;
inline constexpr int IDC_FIELDS_FRAME = 1100;
// From here to the saving throw, each label has an odd id and its edit the next even one, as in
// 1087 and 1088 for the range.
inline constexpr int IDC_RANGE_LABEL = 1087;
inline constexpr int IDC_RANGE_CONDITION = 1088;
inline constexpr int IDC_COMPONENT_LABEL = 1089;
inline constexpr int IDC_COMPONENT_CONDITION = 1090;
inline constexpr int IDC_DURATION_LABEL = 1091;
inline constexpr int IDC_DURATION_CONDITION = 1092;
inline constexpr int IDC_CASTING_TIME_LABEL = 1093;
inline constexpr int IDC_CASTING_TIME_CONDITION = 1094;
inline constexpr int IDC_AREA_LABEL = 1095;
inline constexpr int IDC_AREA_CONDITION = 1096;
inline constexpr int IDC_SAVING_THROW_LABEL = 1097;
inline constexpr int IDC_SAVING_THROW_CONDITION = 1098;
inline constexpr int IDC_NOTE_FRAME = 1101;
inline constexpr int IDC_NOTE_TEXT = 1102;
inline constexpr int IDC_SEARCH_SYNTAX = 1104;
