// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>

#include "platform/Controls.h"
#include "platform/DialogTemplate.h"

class CDataExchange;

// Scroll codes of a vertical scroll bar.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBTRACK = 5;

// Dialog results: the ids of the OK and Cancel buttons.
inline constexpr int kDialogOk = 1;      // IDOK
inline constexpr int kDialogCancel = 2;  // IDCANCEL

// The margins a window's frame adds around its client area. Until the
// window manager has framed it (before it is first shown), those of `like`,
// a framed window of the same kind, so that it can be placed beforehand.
QMargins FrameMargins(const QWidget* window, const QWidget* like = nullptr);
// The window's frame rectangle, its frame estimated as FrameMargins does.
QRect FrameRect(const QWidget* window, const QWidget* like = nullptr);

// Where a window of `size` (its frame) stands so that it lies wholly inside
// `avail`, moved as little as possible from `at`.
QPoint KeepOnScreen(const QPoint& at, const QSize& size, const QRect& avail);

// Where a window of `size` stands beside the window `anchor` (both frames)
// without covering it: to its right, else to its left, else below, else
// above; when the screen has room for none of these, on the screen over it.
QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& avail);

// The dialog base: builds its controls from a template, converting dialog
// units with the dialog font's average character size, and gives the dialogs
// the life cycle they are written in: OnInitDialog, OnOK/OnCancel,
// UpdateData/DoDataExchange, and for modeless dialogs DestroyWindow and
// PostNcDestroy. Every control's objectName is its id in decimal.
class CDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CDialog(const DialogTemplate& tmpl, QWidget* parent = nullptr);
    ~CDialog() override;

    // Modeless: builds the window, runs OnInitDialog and shows it when the
    // template says visible. The object deletes itself after DestroyWindow.
    bool Create(QWidget* parent = nullptr);
    // Modal: builds the window, runs OnInitDialog, and returns the result.
    int DoModal();

    QWidget* GetDlgItem(int id) const;
    template <typename T>
    T* Item(int id) const {
        return qobject_cast<T*>(GetDlgItem(id));
    }
    CComboBox Combo(int id) const { return CComboBox(GetDlgItem(id)); }
    CListBox List(int id) const { return CListBox(GetDlgItem(id)); }

    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);
    // Closes a modeless dialog: hides it, runs OnDestroy and PostNcDestroy,
    // and deletes it once control returns to the event loop.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

    // Dialog-unit geometry of this dialog's font.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    // A window made to be resized, from the least size given in dialog units
    // up, with a size grip and a maximize button: the template fixes its size
    // otherwise.
    void MakeResizable(int minCx, int minCy);
    const DialogTemplate& Template() const { return m_tmpl; }

    // Sets the template's texts again in the language now chosen: the
    // caption and the texts of labels, frames, buttons and boxes (not what
    // edits, lists and combos hold). Runs on QEvent::LanguageChange; a
    // dialog that changes texts of its own sets them again in its override,
    // after calling this one.
    virtual void Retranslate();

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

  protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // A push button was pressed; the default routes 1 to OnOK and 2 to OnCancel.
    virtual void OnCommand(int id);
    // Connects the controls' notifications to the handlers; runs once the
    // controls exist and before OnInitDialog, like a message map.
    virtual void BindMessages() {}
    // A scroll bar of the dialog moved.
    virtual void OnVScroll(int /*code*/, int /*id*/) {}
    virtual void OnDestroy() {}
    virtual void PostNcDestroy() {}

    // Connects a button's click to a handler.
    template <typename T>
    void OnClicked(int id, void (T::*handler)()) {
        m_commands.insert(id, [this, handler] { (static_cast<T*>(this)->*handler)(); });
    }

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Shift+F10 and the Menu key open the context menu at the focused
    // control: a text field's own, for any other control the dialog's
    // (contextMenuEvent, reason Keyboard).
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Build();
    void Dispatch(int id);

    const DialogTemplate& m_tmpl;
    QHash<int, QPointer<QWidget>> m_items;
    // Every control in template order, those without an id too.
    QList<QPointer<QWidget>> m_controls;
    QHash<int, std::function<void()>> m_commands;
    bool m_built = false;
    bool m_destroyed = false;
    bool m_modeless = false;
    int m_baseX = 6;
    int m_baseY = 13;
};
