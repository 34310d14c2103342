// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ui/Controls.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "platform/Controls.h"

namespace ui_test {

// Searches the whole subtree, not just direct children. Several widgets may carry the same id, so
// one of the wrong kind is passed over and the search goes on; type.cast() gives null for a widget
// that is not of that type or derived from it.
QWidget* FindControl(const QWidget* root, int id, const QMetaObject& type) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>(QString::number(id)))
        if (type.cast(w)) return w;
    return nullptr;
}

void FailMissing(const QWidget* root, int id, const QMetaObject& type,
                 const std::source_location& where) {
    const QString what = !root ? QStringLiteral("no window to find control %1 in").arg(id)
                               : QStringLiteral("no control %1 (%2) in %3")
                                     .arg(id)
                                     .arg(QLatin1StringView(type.className()),
                                          root->objectName().isEmpty()
                                              ? QLatin1StringView(root->metaObject()->className())
                                              : root->objectName());
    QTest::qFail(qPrintable(what), where.file_name(), static_cast<int>(where.line()));
}

QWidget* StandInParent() {
    // The pointer turns null when the cleanup of a test deletes the widget, and the next call then
    // makes a new one. A plain static pointer would dangle from the second test on.
    static QPointer<QWidget> parent;
    if (!parent) parent = new QWidget;
    return parent;
}

}  // namespace ui_test

QString Text(const QWidget* root, int id, std::source_location where) {
    return QString::fromStdString(GetWindowText(Ctl(root, id, where)));
}

void Type(QWidget* root, int id, const char* text, std::source_location where) {
    SetWindowText(Ctl(root, id, where), text);
}

bool Enabled(const QWidget* root, int id, std::source_location where) {
    return Ctl(root, id, where)->isEnabled();
}

void Click(QWidget* root, int id, std::source_location where) {
    auto* button = Ctl<QPushButton>(root, id, where);
    if (!button->isEnabled()) {
        QTest::qFail(qPrintable(QStringLiteral("button %1 is disabled").arg(id)), where.file_name(),
                     static_cast<int>(where.line()));
        return;
    }
    button->click();
}

QStringList Items(const QWidget* root, int id, std::source_location where) {
    QStringList out;
    // Looks for a list box with FindControl, since Ctl would fail the test when the id belongs to
    // a combo box. The static_cast is valid because FindControl has checked the type.
    if (auto* list = static_cast<QListWidget*>(
            ui_test::FindControl(root, id, QListWidget::staticMetaObject))) {
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    const QComboBox* box = Ctl<QComboBox>(root, id, where);
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}
