// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>
#include <string>
#include <vector>

// Thin handles on the controls of a dialog, in the terms the dialogs are
// written in. A name read back from a list is the exact name that was put
// in: an entry whose display text would not give its bytes back (a name that
// is not UTF-8) keeps a copy of them.
// A sorting list or combo keeps its entries case-insensitively ordered (ASCII
// letters folded, then bytewise), the order the tools' lists have always had,
// and AddString returns the position.

inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

// The most entries a list box holds; a roll of more dice than this stops at
// the full list with its error box.
inline constexpr int kListBoxCapacity = 32767;

class CComboBox {
  public:
    explicit CComboBox(QWidget* w);
    QComboBox* widget() const { return m_box; }

    int AddString(const std::string& text);
    // The same as AddString of each text in turn. Texts that arrive in the
    // control's order (as a sorted listing does) go in with one insertion.
    void AddStrings(const std::vector<std::string>& texts);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears the selection
    std::string GetLBText(int index) const;
    // Case-insensitive whole-string search from the start; CB_ERR when absent.
    int FindStringExact(const std::string& text) const;
    void SetItemData(int index, int data);
    int GetItemData(int index) const;

  private:
    QComboBox* m_box;
    bool m_sorted;
};

class CListBox {
  public:
    explicit CListBox(QWidget* w);
    QListWidget* widget() const { return m_list; }

    // LB_ERRSPACE when the list is full.
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;  // LB_ERR when none
    int SetCurSel(int index);
    std::string GetText(int index) const;
    std::vector<int> GetSelItems() const;
    void SetSel(int index, bool select);

  private:
    QListWidget* m_list;
    bool m_sorted;
};

// Window text of any control, as bytes.
std::string GetWindowText(const QWidget* w);
void SetWindowText(QWidget* w, const std::string& text);
void EnableWindow(QWidget* w, bool enable);

// Shows `text` on one line of `label`, plainly, cut with "…" where it is
// wider than the label. A cut label has the whole text in its tooltip and is
// a Tab stop that shows that tooltip while it has the focus, so the whole
// line can be read without a mouse.
void SetCutText(QLabel* label, const QString& text);

// Byte-exact order of a sorting control.
int CompareForSortedControl(const std::string& a, const std::string& b);
