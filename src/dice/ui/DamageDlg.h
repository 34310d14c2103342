// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <string>

#include "platform/Dialog.h"

// The result of a critical hit: a picture chosen at random, the hit-point
// loss in bold, the body location and the description. The dialog draws all
// of it itself, in the places its template marks.
class CDamageDlg : public CDialog {
    Q_OBJECT
  public:
    // The twenty pictures it chooses from: icons 120..139.
    static constexpr int kFirstPicture = 120;
    static constexpr int kPictureCount = 20;

    explicit CDamageDlg(QWidget* parent = nullptr);

    // The hit-point loss: bold Times New Roman as tall as `ascent` points.
    static QFont DamageFont(int dpiY, int ascent);
    // Location and description: 10-point Arial.
    static QFont TextFont(int dpiY);

    QRect m_rcIcon;
    QRect m_rcDamage;
    QRect m_rcLocation;
    QRect m_rcDescription;
    std::string m_strDamage;
    std::string m_strLocation;
    std::string m_strDescription;

    // A blind roll at the table: the roller sees "?" for what it came to.
    void HideBlindResult();

  protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The result as a screen reader reads it: each value after its label.
    QString SpokenResult() const;
    void DrawPicture(QPainter& dc, const QColor& face);
};
