// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OwnTextDelegate.h"

#include <QApplication>
#include <QStyle>

// Lets a delegate keep the style's look for a cell and paint only the text itself: the option is
// filled from the model, drawn with its text blanked, and handed back with the text restored.
QStyleOptionViewItem COwnTextDelegate::DrawAllButText(QPainter* painter,
                                                      const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    StyleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    opt.text = text;
    return opt;
}

QStyle* COwnTextDelegate::StyleOf(const QStyleOptionViewItem& option) {
    // A view may carry a style of its own, which goes before the application's.
    return option.widget ? option.widget->style() : QApplication::style();
}
