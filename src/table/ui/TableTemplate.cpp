// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ui/TableTemplate.h"

#include "text/Translate.h"

// Describes the table window as data: its size, font and controls, which CTableDlg hands to
// CDialog and then reaches by their ids. The upper box holds the seat to join, the lower one the
// table to host, and below both stand the state line and Close. Edits start empty here and get
// their values in CTableDlg::OnInitDialog; the state line is filled by ShowState and the read-only
// invitation text by OnInvite. A new button also needs its handler in CTableDlg::BindMessages.
const DialogTemplate& TableTemplate() {
    // The numbers of a control are left, top, width and height. Going down, the join box ends at 5
    // + 118 = 123 and the hosting box starts at 127, ending at 213; the state line takes 218 to
    // 227 and Close 232 to 246 of the 252. A taller box therefore moves all below it and the
    // window's height. Each label stands right before its edit, the order by which Windows dialogs
    // lead a label's & key to its field; keep the pairs together.
    static const DialogTemplate t = {
        IDD_TABLE,
        N_("Table"),
        "MS Sans Serif",
        8,
        300,
        252,
        ds::kCaption | ds::kSysMenu | ds::kVisible,
        {
            {IDC_TABLE_JOIN_GROUP, CtlKind::GroupBox, N_("Join a table"), 7, 5, 286, 118},
            {IDC_TABLE_INVITATION_LABEL, CtlKind::Static, N_("&Invitation:"), 14, 19, 50, 9},
            {IDC_TABLE_INVITATION, CtlKind::Edit, "", 66, 17, 170, 13,
             cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_PASTE, CtlKind::Button, N_("&Paste"), 240, 16, 46, 14},
            {IDC_TABLE_HOST_LABEL, CtlKind::Static, N_("&Host:"), 14, 37, 50, 9},
            {IDC_TABLE_HOST, CtlKind::Edit, "", 66, 35, 120, 13, cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_PORT_LABEL, CtlKind::Static, N_("P&ort:"), 192, 37, 30, 9},
            {IDC_TABLE_PORT, CtlKind::Edit, "", 224, 35, 62, 13, cs::kBorder | cs::kDigitsOnly},
            {IDC_TABLE_NAME_LABEL, CtlKind::Static, N_("&Table:"), 14, 55, 50, 9},
            {IDC_TABLE_NAME, CtlKind::Edit, "", 66, 53, 120, 13, cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_PLAYER_LABEL, CtlKind::Static, N_("Pla&yer:"), 14, 73, 50, 9},
            {IDC_TABLE_PLAYER, CtlKind::Edit, "", 66, 71, 120, 13, cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_KEY_LABEL, CtlKind::Static, N_("&Key:"), 192, 73, 30, 9},
            {IDC_TABLE_KEY, CtlKind::Edit, "", 224, 71, 62, 13, cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_TLS, CtlKind::AutoCheck, N_("&Use TLS"), 14, 90, 50, 10},
            {IDC_TABLE_CA_LABEL, CtlKind::Static, N_("&CA file:"), 70, 91, 34, 9},
            {IDC_TABLE_CA, CtlKind::Edit, "", 106, 89, 180, 13, cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_JOIN, CtlKind::DefButton, N_("&Join"), 182, 105, 50, 14},
            {IDC_TABLE_LEAVE, CtlKind::Button, N_("&Leave"), 236, 105, 50, 14},
            {IDC_TABLE_HOSTING_GROUP, CtlKind::GroupBox, N_("Host a table on this computer"), 7,
             127, 286, 86},
            {IDC_TABLE_ADDRESS_LABEL, CtlKind::Static, N_("A&ddress:"), 14, 141, 50, 9},
            {IDC_TABLE_ADDRESS, CtlKind::Edit, "", 66, 139, 80, 13, cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_HOST_PORT_LABEL, CtlKind::Static, N_("Po&rt:"), 152, 141, 22, 9},
            {IDC_TABLE_HOST_PORT, CtlKind::Edit, "", 176, 139, 40, 13,
             cs::kBorder | cs::kDigitsOnly},
            {IDC_TABLE_HOST_START, CtlKind::Button, N_("Host &here"), 222, 138, 64, 14},
            {IDC_TABLE_HOST_NAME_LABEL, CtlKind::Static, N_("&Name:"), 14, 159, 50, 9},
            {IDC_TABLE_HOST_NAME, CtlKind::Edit, "", 66, 157, 80, 13,
             cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_INVITEE_LABEL, CtlKind::Static, N_("Pl&ayer to invite:"), 14, 177, 60, 9},
            {IDC_TABLE_INVITEE, CtlKind::Edit, "", 76, 175, 70, 13, cs::kBorder | cs::kAutoHScroll},
            {IDC_TABLE_INVITE, CtlKind::Button, N_("In&vite\u2026"), 152, 174, 64, 14},
            {IDC_TABLE_INVITE_TEXT, CtlKind::Edit, "", 14, 193, 272, 13,
             cs::kBorder | cs::kReadOnly | cs::kAutoHScroll},
            {IDC_TABLE_STATE, CtlKind::Static, "", 7, 218, 286, 9},
            {IDCANCEL, CtlKind::Button, N_("Close"), 243, 232, 50, 14},
        }};
    return t;
}
