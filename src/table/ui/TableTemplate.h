// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"

// Options > Table...: join a table, or host one on this computer.
const DialogTemplate& TableTemplate();

// CTableDlg uses the same number as its object name.
inline constexpr int IDD_TABLE = 210;
// Control ids run from 2300 to 2331 without a gap, each used once in TableTemplate(). CTableDlg
// finds a control by id and names its widget class there, so an id moved to another kind of
// control needs its Item<>() calls changed.
inline constexpr int IDC_TABLE_JOIN_GROUP = 2300;
inline constexpr int IDC_TABLE_INVITATION_LABEL = 2301;
inline constexpr int IDC_TABLE_INVITATION = 2302;
inline constexpr int IDC_TABLE_PASTE = 2303;
inline constexpr int IDC_TABLE_HOST_LABEL = 2304;
// The host to join; the address to listen on when hosting is IDC_TABLE_ADDRESS.
inline constexpr int IDC_TABLE_HOST = 2305;
inline constexpr int IDC_TABLE_PORT_LABEL = 2306;
inline constexpr int IDC_TABLE_PORT = 2307;
inline constexpr int IDC_TABLE_NAME_LABEL = 2308;
// The table to join; the one hosted here is named in IDC_TABLE_HOST_NAME.
inline constexpr int IDC_TABLE_NAME = 2309;
inline constexpr int IDC_TABLE_PLAYER_LABEL = 2310;
inline constexpr int IDC_TABLE_PLAYER = 2311;
inline constexpr int IDC_TABLE_KEY_LABEL = 2312;
inline constexpr int IDC_TABLE_KEY = 2313;
inline constexpr int IDC_TABLE_TLS = 2314;
inline constexpr int IDC_TABLE_CA_LABEL = 2315;
inline constexpr int IDC_TABLE_CA = 2316;
inline constexpr int IDC_TABLE_JOIN = 2317;
inline constexpr int IDC_TABLE_LEAVE = 2318;
inline constexpr int IDC_TABLE_HOSTING_GROUP = 2319;
inline constexpr int IDC_TABLE_ADDRESS_LABEL = 2320;
inline constexpr int IDC_TABLE_ADDRESS = 2321;
inline constexpr int IDC_TABLE_HOST_PORT_LABEL = 2322;
inline constexpr int IDC_TABLE_HOST_PORT = 2323;
inline constexpr int IDC_TABLE_HOST_NAME_LABEL = 2324;
inline constexpr int IDC_TABLE_HOST_NAME = 2325;
// Stands before the name field in the template: the numbers do not give the layout's order.
inline constexpr int IDC_TABLE_HOST_START = 2326;
inline constexpr int IDC_TABLE_INVITEE_LABEL = 2327;
inline constexpr int IDC_TABLE_INVITEE = 2328;
inline constexpr int IDC_TABLE_INVITE = 2329;
inline constexpr int IDC_TABLE_INVITE_TEXT = 2330;
inline constexpr int IDC_TABLE_STATE = 2331;
