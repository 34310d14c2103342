// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

class QListView;

// A simple combo box: an edit field above a list that is always shown.
// Typing scrolls the list to the first entry that begins with the text
// (letter case aside) and selects it, leaving the text as typed; the list is
// never filtered. Up and Down move in the list, a click picks an entry, and
// either puts the entry's text in the field. Everything else is a
// QComboBox's, so the dialogs handle it as any other combo box and read the
// field's text as an editable combo's.
class CSimpleCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit CSimpleCombo(QWidget* parent = nullptr);

    QListView* List() const { return m_list; }
    // The edit field's frame, at the top.
    QRect EditFrameRect() const;

    void showPopup() override {}

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void OnTextEdited(const QString& text);
    void ShowCurrentInList();

    QListView* m_list;
};
