// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class CDialog;
class QWidget;

// One transfer between a dialog's controls and its members. A failed
// validation shows the standard message, puts the focus on the control and
// makes every later exchange of the same transfer do nothing.
class CDataExchange {
  public:
    CDataExchange(CDialog* dlg, bool saveAndValidate)
        : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}

    // Makes `id` the control that a failure is reported on; nullptr when the
    // dialog has no such control.
    QWidget* PrepareCtrl(int id);
    void Fail(const std::string& message);

    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
    int m_idLastControl = 0;
};

void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// Save: the selected entry's text, empty when none. Load: selects the first
// entry that begins with the text, letter case aside (none for an empty text).
void DDX_CBString(CDataExchange* pDX, int id, std::string& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// As DDX_CBString, for a single-selection list.
void DDX_LBString(CDataExchange* pDX, int id, std::string& value);
void DDX_LBSelItems(CDataExchange* pDX, int id, std::vector<int>& selected);
void DDX_LBStrings(CDataExchange* pDX, int id, std::vector<std::string>& strings);
void DDX_Control(CDataExchange* pDX, int id, QWidget*& control);
