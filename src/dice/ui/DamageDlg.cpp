// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/DamageDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "dice/ui/DamageTemplate.h"
#include "platform/AccessibleNames.h"
#include "platform/Fonts.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

// The pictures are drawn at this size and then stretched into their place.
constexpr int kPictureSize = 32;

QFont ResultFont(const char* face, int pixelSize, QFont::Weight weight, QFont::StyleHint hint) {
    QFont font = DialogFont(QString::fromLatin1(face), 10);
    font.setStyleHint(hint);
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(weight);
    return font;
}

// The baseline of a label's text, in the dialog's coordinates; -1 without one.
int LabelBaseline(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label) return -1;
    return label->y() + label->contentsRect().top() + QFontMetrics(label->font()).ascent();
}

// One line from the rectangle's left edge, cut off at its sides, standing on
// the baseline of the label that names it so the two read as one line (the
// text's own rectangle sits higher or lower for a taller or smaller font).
void DrawBesideLabel(QPainter& dc, const QRect& rc, const std::string& text, int baseline) {
    const QFontMetrics fm(dc.font());
    if (baseline < 0) baseline = rc.top() + fm.ascent();
    QRect clip = rc;
    clip.setTop(std::min(rc.top(), baseline - fm.ascent()));
    clip.setBottom(std::max(rc.bottom(), baseline + fm.descent()));
    dc.save();
    dc.setClipRect(clip);
    dc.drawText(QPoint(rc.left(), baseline), ToQt(text));
    dc.restore();
}

}  // namespace

CDamageDlg::CDamageDlg(QWidget* parent) : CDialog(DamageTemplate(), parent) {
    setObjectName(QStringLiteral("141"));
}

QFont CDamageDlg::DamageFont(int dpiY, int ascent) {
    return ResultFont("Times New Roman", dpiY * ascent / 72, QFont::Bold, QFont::Serif);
}

QFont CDamageDlg::TextFont(int dpiY) {
    return ResultFont("Arial", dpiY * 10 / 72, QFont::Normal, QFont::SansSerif);
}

bool CDamageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The placeholders only give the places; the dialog draws there itself.
    const std::pair<int, QRect*> places[] = {{IDC_DAMAGE_PICTURE, &m_rcIcon},
                                             {IDC_DAMAGE_HP, &m_rcDamage},
                                             {IDC_DAMAGE_LOCATION, &m_rcLocation},
                                             {IDC_DAMAGE_DESCRIPTION, &m_rcDescription}};
    for (const auto& [id, rc] : places) {
        if (QWidget* w = GetDlgItem(id)) {
            *rc = w->geometry();
            delete w;
        }
    }
    return true;
}

void CDamageDlg::HideBlindResult() {
    // The place and the effect follow from the rolls as the points do.
    m_strDamage = "?";
    m_strLocation = "?";
    m_strDescription = "?";
}

QString CDamageDlg::SpokenResult() const {
    const auto labelled = [this](int label, const std::string& value) -> QString {
        const auto* l = qobject_cast<const QLabel*>(GetDlgItem(label));
        return (l ? l->text() + QLatin1Char(' ') : QString()) + ToQt(value);
    };
    return labelled(IDC_DAMAGE_HP_LABEL, m_strDamage) + QLatin1Char('\n') +
           labelled(IDC_DAMAGE_LOCATION_LABEL, m_strLocation) + QLatin1Char('\n') +
           ToQt(m_strDescription);
}

void CDamageDlg::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    // What the dialog draws itself a screen reader cannot see: it reads the
    // result from the window's description, and hears it as the window opens.
    setAccessibleDescription(SpokenResult());
    AnnounceValue(this, accessibleDescription());
}

void CDamageDlg::DrawPicture(QPainter& dc, const QColor& face) {
    const QIcon icon = LoadIcon(kFirstPicture + Random().Next() % kPictureCount);
    if (icon.isNull()) return;
    QPixmap square(kPictureSize, kPictureSize);
    square.fill(face);
    {
        QPainter mem(&square);
        icon.paint(&mem, QRect(0, 0, kPictureSize, kPictureSize));
    }
    dc.drawPixmap(m_rcIcon, square);
}

void CDamageDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    QPainter dc(this);
    const QColor face = palette().color(QPalette::Button);
    // A new picture whenever its place is repainted; repaints that only
    // touch the button or the texts leave it, and the generator, alone.
    if (event->region().intersects(m_rcIcon)) DrawPicture(dc, face);

    const int dpiY = logicalDpiY();
    // The bold size follows the system font a fresh paint context starts
    // with, not the dialog's own small font.
    const QFont bold = DamageFont(dpiY, QFontMetrics(QApplication::font()).ascent());
    const QFont normal = TextFont(dpiY);
    dc.setBackgroundMode(Qt::OpaqueMode);
    dc.setBackground(face);

    dc.setFont(bold);
    DrawBesideLabel(dc, m_rcDamage, m_strDamage, LabelBaseline(GetDlgItem(IDC_DAMAGE_HP_LABEL)));
    dc.setFont(normal);
    DrawBesideLabel(dc, m_rcLocation, m_strLocation,
                    LabelBaseline(GetDlgItem(IDC_DAMAGE_LOCATION_LABEL)));

    dc.save();
    dc.setClipRect(m_rcDescription);
    dc.drawText(m_rcDescription, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                ToQt(m_strDescription));
    dc.restore();
}
