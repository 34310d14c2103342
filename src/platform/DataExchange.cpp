// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataExchange.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "files/DialogInt.h"
#include "files/TextFile.h"
#include "platform/Dialog.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// The first of `count` entries that begins with `text`, letter case aside, as
// a list or combo selects an entry by a string; -1 when none does. An empty
// text selects nothing: it would begin every entry, and a list that had no
// selection must not come back with one.
template <typename Get>
int FirstBeginningWith(const std::string& text, int count, Get get) {
    if (text.empty()) return -1;
    for (int i = 0; i < count; ++i) {
        const std::string entry = get(i);
        // Only the start of the entry has to match: "wiz" finds "Wizard". The first such entry
        // wins, even if a later one matches in full.
        if (entry.size() >= text.size() &&
            EqualNoCase(std::string_view(entry).substr(0, text.size()), text))
            return i;
    }
    return -1;
}

}  // namespace

QWidget* CDataExchange::PrepareCtrl(int id) {
    // Fail puts the focus on this control, so a check such as DDV_MinMaxInt has to come right
    // after the DDX call for its field.
    m_idLastControl = id;
    return m_pDlgWnd->GetDlgItem(id);
}

void CDataExchange::Fail(const std::string& message) {
    // The DDX and DDV functions return at once when this is set, so one exchange shows one
    // message, for the first field that fails. Fields saved before it keep their new values.
    m_bFailed = true;
    Prompt p;
    p.text = message;
    p.icon = BoxIcon::Exclamation;
    AfxMessageBox(m_pDlgWnd, p);
    if (QWidget* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        w->setFocus(Qt::OtherFocusReason);
        // With the text selected, typing replaces the rejected entry.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    if (pDX->m_bFailed) return;
    QWidget* w = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        // Parsed into a local, so that text that is no number leaves the caller's value as it was.
        int parsed = 0;
        if (!ParseDialogInt(GetWindowText(w), parsed)) {
            pDX->Fail(Tr(kParseIntMessage));
            return;
        }
        value = parsed;
    } else {
        SetWindowText(w, std::to_string(value));
    }
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    if (pDX->m_bFailed) return;
    QWidget* w = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = GetWindowText(w);
    else
        SetWindowText(w, value);
}

// Both limits are allowed: with 1 and 20, 20 passes and 21 fails. DDX_Text has already stored the
// value by then, so a caller must look at m_bFailed before using it.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) pDX->Fail(RangeIntMessage(minVal, maxVal));
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
    if (pDX->m_bFailed) return;
    CComboBox cb(pDX->PrepareCtrl(id));
    if (pDX->m_bSaveAndValidate)
        index = cb.GetCurSel();
    else
        cb.SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int id, std::string& value) {
    if (pDX->m_bFailed) return;
    QWidget* w = pDX->PrepareCtrl(id);
    CComboBox cb(w);
    if (pDX->m_bSaveAndValidate) {
        const int sel = cb.GetCurSel();
        auto* box = qobject_cast<QComboBox*>(w);
        // An editable box gives the text typed, which need not be an entry; otherwise the selected
        // entry's exact bytes are read, or an empty string when none is selected.
        value = (box && box->isEditable()) ? FromQt(box->currentText())
                                           : (sel >= 0 ? cb.GetLBText(sel) : std::string());
    } else {
        const int found =
            FirstBeginningWith(value, cb.GetCount(), [&cb](int i) { return cb.GetLBText(i); });
        // Selects by beginning, so a value can come back longer: "Wiz" loaded into a fixed list
        // selects "Wizard", and saving returns "Wizard". Without a match, -1 clears the selection.
        cb.SetCurSel(found);
        auto* box = qobject_cast<QComboBox*>(w);
        // Text that begins no entry would not show otherwise; an editable box can hold it as typed
        // text.
        if (box && box->isEditable() && found < 0) box->setEditText(ToQt(value));
    }
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    if (pDX->m_bFailed) return;
    auto* b = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    // No such control, or one that is not a button: the value stays as it was.
    if (!b) return;
    if (pDX->m_bSaveAndValidate)
        value = b->isChecked() ? 1 : 0;
    else
        b->setChecked(value != 0);
}

void DDX_LBString(CDataExchange* pDX, int id, std::string& value) {
    if (pDX->m_bFailed) return;
    CListBox lb(pDX->PrepareCtrl(id));
    if (pDX->m_bSaveAndValidate) {
        const int sel = lb.GetCurSel();
        // No selection is saved as an empty string, which selects nothing when it is loaded again.
        value = sel >= 0 ? lb.GetText(sel) : std::string();
    } else {
        lb.SetCurSel(
            FirstBeginningWith(value, lb.GetCount(), [&lb](int i) { return lb.GetText(i); }));
    }
}

void DDX_LBSelItems(CDataExchange* pDX, int id, std::vector<int>& selected) {
    if (pDX->m_bFailed) return;
    CListBox lb(pDX->PrepareCtrl(id));
    if (pDX->m_bSaveAndValidate) {
        selected = lb.GetSelItems();
    } else {
        // The loop below only adds to the selection, so what was selected before has to go first.
        lb.SetSel(-1, false);
        for (int i : selected) lb.SetSel(i, true);
    }
}

void DDX_LBStrings(CDataExchange* pDX, int id, std::vector<std::string>& strings) {
    if (pDX->m_bFailed) return;
    CListBox lb(pDX->PrepareCtrl(id));
    if (pDX->m_bSaveAndValidate) {
        strings.clear();
        for (int i = 0; i < lb.GetCount(); ++i) strings.push_back(lb.GetText(i));
    } else {
        // Emptied first, or loading twice would list every string twice. A sorting list puts the
        // strings in its own order, so saving may return them in another order than they were
        // given.
        lb.ResetContent();
        for (const std::string& s : strings) lb.AddString(s);
    }
}

void DDX_Control(CDataExchange* pDX, int id, QWidget*& control) {
    if (pDX->m_bFailed) return;
    // Looks the control up only while the pointer is null, whichever way the exchange goes; later
    // exchanges keep it.
    if (!control) control = pDX->PrepareCtrl(id);
}
