// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <source_location>
#include <string>

// A window test's hands on the controls of a dialog: each control is found by
// its id (its objectName) among the descendants of `root`. When there is no
// such control, or it is not of the kind asked for, the test fails at the
// caller's line; the helper then acts on a stand-in that no window shows, so
// that the test goes on to its end cleanly instead of dereferencing null.

namespace ui_test {
// The control `id` of `root` when it is a `type`, or null.
QWidget* FindControl(const QWidget* root, int id, const QMetaObject& type);
// Fails the test at `where`: no control `id` of kind `type` in `root`.
void FailMissing(const QWidget* root, int id, const QMetaObject& type,
                 const std::source_location& where);
// The hidden parent of the stand-ins; deleted with the other top-level
// windows at the end of a test.
QWidget* StandInParent();
}  // namespace ui_test

template <typename T = QWidget>
T* Ctl(const QWidget* root, int id, std::source_location where = std::source_location::current()) {
    if (QWidget* found = ui_test::FindControl(root, id, T::staticMetaObject))
        return static_cast<T*>(found);
    ui_test::FailMissing(root, id, T::staticMetaObject, where);
    return new T(ui_test::StandInParent());
}

inline QComboBox* Combo(const QWidget* root, int id,
                        std::source_location where = std::source_location::current()) {
    return Ctl<QComboBox>(root, id, where);
}

// The control's text as the platform reads it (GetWindowText).
QString Text(const QWidget* root, int id,
             std::source_location where = std::source_location::current());
// Sets the control's text as the platform does (SetWindowText), without the
// notifications of typing.
void Type(QWidget* root, int id, const char* text,
          std::source_location where = std::source_location::current());
bool Enabled(const QWidget* root, int id,
             std::source_location where = std::source_location::current());
// Clicks the button as the user would; a disabled button fails the test.
void Click(QWidget* root, int id, std::source_location where = std::source_location::current());
// The entries of a list box or a combo box, in order.
QStringList Items(const QWidget* root, int id,
                  std::source_location where = std::source_location::current());
