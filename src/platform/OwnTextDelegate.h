// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// An item delegate that draws a cell as the style does, all but its text,
// and then draws the text its own way (tab stops, dice in colours, a bar).
class COwnTextDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    // Draws the cell of `index` without its text (its background, selection,
    // focus and icon) and returns the option it was drawn with, its text put
    // back for the delegate to draw.
    QStyleOptionViewItem DrawAllButText(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const;
    // The style the cell of `option` is drawn in.
    static QStyle* StyleOf(const QStyleOptionViewItem& option);
};
