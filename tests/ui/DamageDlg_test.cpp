// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/DamageDlg.h"

#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include "dice/ui/DamageTemplate.h"
#include "platform/Resources.h"
#include "support/ui/UiTest.h"

namespace {

// The picture the window draws for icon `id`, at the size of its place.
QImage ExpectedPicture(int id, const QRect& place, const QColor& face) {
    // The square starts out in the window's face colour because the transparent parts of an icon
    // let that colour show through.
    QPixmap square(32, 32);
    square.fill(face);
    {
        // The block ends this painter before `square` is read as a source below. The second block
        // does the same for `out` before it becomes an image.
        QPainter p(&square);
        LoadIcon(id).paint(&p, QRect(0, 0, 32, 32));
    }
    // The icon is painted at 32 by 32 first and then stretched to the place. Painting it straight
    // at the final size could give other pixels, and the comparison with the window is exact.
    QPixmap out(place.size());
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.drawPixmap(QRect(QPoint(0, 0), place.size()), square);
    }
    // Images of different formats never compare equal, so this result and that of `Part` are both
    // brought to RGB32.
    return out.toImage().convertToFormat(QImage::Format_RGB32);
}

// `rc` is in window coordinates but `copy` counts image pixels, so the two agree at a device pixel
// ratio of 1.
QImage Part(const QImage& shot, const QRect& rc) {
    return shot.copy(rc).convertToFormat(QImage::Format_RGB32);
}

// True when every pixel of the image is one colour: nothing was written there.
bool Plain(const QImage& img) {
    // Each pixel is compared with the one at the top left. An empty image never enters the loops
    // and counts as plain.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != img.pixel(0, 0)) return false;
    return true;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, with `init` before it and `cleanup` after
// it, so no scripted random number carries over from one test to the next.
class DamageDlgTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { m_services = std::make_unique<UiServices>(); }
    void cleanup() { UI_TEST_CLEANUP(m_services); }

    void fontsOfTheTexts() {
        // 96 dots per inch and an ascent of 13: 17 pixels.
        const QFont bold = CDamageDlg::DamageFont(96, 13);
        // 96 * 13 / 72 is 17.33, and the fraction is dropped.
        QCOMPARE(bold.pixelSize(), 17);
        QCOMPARE(bold.weight(), QFont::Bold);
        QVERIFY(!bold.italic() && !bold.underline() && !bold.strikeOut());
        QCOMPARE(bold.families().value(0), QStringLiteral("Liberation Serif"));
        QCOMPARE(CDamageDlg::DamageFont(96, 10).pixelSize(), 13);  // 960 / 72, cut
        const QFont normal = CDamageDlg::TextFont(96);
        QCOMPARE(normal.pixelSize(), 13);
        QCOMPARE(normal.weight(), QFont::Normal);
        QCOMPARE(normal.families().value(0), QStringLiteral("Liberation Sans"));
        // Both sizes fit 10 points with the fraction dropped: 96 * 10 / 72 = 13.3 gives 13, and
        // 120 * 10 / 72 = 16.7 gives 16, where rounding would give 17.
        QCOMPARE(CDamageDlg::TextFont(120).pixelSize(), 16);
    }

    void drawsItsResultInThePlaces() {
        // With a null icon the expected picture would be bare background, and the comparison
        // further down could pass with no picture drawn at all.
        QVERIFY(!LoadIcon(123).isNull());
        CDamageDlg dlg;
        dlg.m_strDamage = "17";
        dlg.m_strLocation = "Right foreleg/ Claw / Wing";
        dlg.m_strDescription =
            "Thighbone snapped: fall prone, stunned 1d6 rounds, shock costs 1 hp per round";

        // The callback only gathers values, and the checks follow once the window has closed. A
        // failing QCOMPARE returns from the function it stands in, so inside the lambda it would
        // skip the click on OK and leave `DoModal` waiting.
        struct {
            QList<QRect> places;
            QList<int> gone, kept;
            std::size_t draws1 = 0, draws2 = 0, drawsTexts = 0;
            QImage shot1, shot2, saved;
        } seen;
        // The callback has to be registered before `DoModal`, which returns only after the window
        // is closed.
        OnNextModal([&](QWidget* w) {
            seen.places = {dlg.m_rcIcon, dlg.m_rcDamage, dlg.m_rcLocation, dlg.m_rcDescription};
            // A control counts as gone only if neither the search by object name nor `GetDlgItem`
            // finds it.
            for (int id :
                 {IDC_DAMAGE_PICTURE, IDC_DAMAGE_HP, IDC_DAMAGE_LOCATION, IDC_DAMAGE_DESCRIPTION})
                if (!w->findChild<QWidget*>(QString::number(id)) && !dlg.GetDlgItem(id))
                    seen.gone << id;
            for (int id : {IDOK, IDC_DAMAGE_FRAME, IDC_DAMAGE_HP_LABEL, IDC_DAMAGE_LOCATION_LABEL})
                if (dlg.GetDlgItem(id)) seen.kept << id;
            // Each repaint draws a picture of its own.
            ScriptedRandom& first = m_services->ScriptRandom({3});
            // The icon is 120 plus the drawn number modulo 20, so a 3 gives icon 123.
            seen.shot1 = dlg.grab().toImage();
            seen.draws1 = first.draws();
            ScriptedRandom& second = m_services->ScriptRandom({31});  // 31 % 20: icon 131
            seen.shot2 = dlg.grab().toImage();
            seen.draws2 = second.draws();
            // A repaint of the texts alone leaves the picture and the generator.
            ScriptedRandom& texts = m_services->ScriptRandom({});
            // The united rectangle begins to the right of the icon's place, so the icon lies
            // outside the repainted region. `repaint` paints at once, which lets the count be read
            // on the next line.
            dlg.repaint(dlg.m_rcDamage.united(dlg.m_rcLocation));
            seen.drawsTexts = texts.draws();
            // A saved target: only the hit-point loss.
            dlg.m_strLocation.clear();
            dlg.m_strDescription.clear();
            seen.saved = dlg.grab().toImage();
            // This click ends the modal loop; without it the test would hang in `DoModal`.
            dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        QCOMPARE(dlg.DoModal(), 1);

        // The arguments are x, y, width and height in dialog units, which `MapDialogRect` turns
        // into pixels for the dialog's font.
        QCOMPARE(
            seen.places,
            QList<QRect>({dlg.MapDialogRect(4, 15, 42, 41), dlg.MapDialogRect(89, 13, 50, 10),
                          dlg.MapDialogRect(90, 24, 99, 11), dlg.MapDialogRect(59, 36, 130, 41)}));
        // The ids were gathered in the order of the callback's loops, so both lists must match in
        // order as well as in content.
        QCOMPARE(seen.gone, QList<int>({IDC_DAMAGE_PICTURE, IDC_DAMAGE_HP, IDC_DAMAGE_LOCATION,
                                        IDC_DAMAGE_DESCRIPTION}));
        QCOMPARE(seen.kept, QList<int>({IDOK, IDC_DAMAGE_FRAME, IDC_DAMAGE_HP_LABEL,
                                        IDC_DAMAGE_LOCATION_LABEL}));

        // `ExpectedPicture` fills its background with this colour, so it must be the one the
        // window itself is painted in.
        const QColor face = dlg.palette().color(QPalette::Button);
        QCOMPARE(seen.draws1, std::size_t{1});
        QCOMPARE(seen.draws2, std::size_t{1});
        QCOMPARE(seen.drawsTexts, std::size_t{0});
        QCOMPARE(Part(seen.shot1, dlg.m_rcIcon), ExpectedPicture(123, dlg.m_rcIcon, face));
        QCOMPARE(Part(seen.shot2, dlg.m_rcIcon), ExpectedPicture(131, dlg.m_rcIcon, face));
        // Two different icons must give two different pictures; otherwise the matches above would
        // not show that the drawn number has any effect.
        QVERIFY(Part(seen.shot1, dlg.m_rcIcon) != Part(seen.shot2, dlg.m_rcIcon));

        for (const QRect& rc : {dlg.m_rcDamage, dlg.m_rcLocation, dlg.m_rcDescription})
            QVERIFY(!Plain(Part(seen.shot1, rc)));
        // The long description wraps onto a second line of its place.
        const int lineHeight = QFontMetrics(CDamageDlg::TextFont(dlg.logicalDpiY())).height();
        // The strip for the second line starts one line height below the top of the place and is
        // one line height tall.
        QRect second = dlg.m_rcDescription.adjusted(0, lineHeight, 0, 0);
        second.setHeight(lineHeight);
        QVERIFY(!Plain(Part(seen.shot1, second)));

        QVERIFY(!Plain(Part(seen.saved, dlg.m_rcDamage)));
        // The empty texts must leave their places untouched, while the hit-point loss is still
        // drawn.
        QVERIFY(Plain(Part(seen.saved, dlg.m_rcLocation)));
        QVERIFY(Plain(Part(seen.saved, dlg.m_rcDescription)));
    }

    // The hit-point loss and the location stand on the baselines of their
    // labels, whatever their fonts' sizes.
    void textsStandOnTheirLabelsBaselines() {
        // A desktop font larger than the dialog's makes the bold text taller.
        const QFont desktop = QApplication::font();
        // The larger font has to be set before the dialog is constructed. The guard puts the old
        // one back even when a failing check leaves the test early.
        QFont large = desktop;
        large.setPointSize(14);
        QApplication::setFont(large);
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        CDamageDlg dlg;
        dlg.m_strDamage = "17";
        dlg.m_strLocation = "Head";
        QImage shot;
        QList<int> baselines;
        OnNextModal([&](QWidget*) {
            for (int id : {IDC_DAMAGE_HP_LABEL, IDC_DAMAGE_LOCATION_LABEL}) {
                const QWidget* label = dlg.GetDlgItem(id);
                // The baseline is the label's top in the dialog, plus the margin inside the label,
                // plus the ascent of the label's own font.
                baselines << label->y() + label->contentsRect().top() +
                                 QFontMetrics(label->font()).ascent();
            }
            // Painting the window also draws an icon, which takes one number from the script.
            m_services->ScriptRandom({0});
            shot = dlg.grab().toImage();
            dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        QCOMPARE(dlg.DoModal(), 1);
        QCOMPARE(baselines.size(), 2);
        const QColor face = dlg.palette().color(QPalette::Button);
        // The lowest row with ink in each text's columns ("17" and "Head"
        // have no descenders) is the row just above the baseline.
        const QRect places[] = {dlg.m_rcDamage, dlg.m_rcLocation};
        for (int i = 0; i < 2; ++i) {
            // The search reaches 8 pixels above and 2 below the place to catch text that is off
            // its line. Clipping to the dialog keeps the `pixel` calls inside the image.
            const QRect rc = places[i].adjusted(0, -8, 0, 2) & dlg.rect();
            int lowest = -1;
            // Rows are scanned downwards, so the last hit is the lowest one. A pixel counts as ink
            // only when it is more than 80 grey levels darker than the face, which leaves out
            // faint smoothed edges.
            for (int y = rc.top(); y <= rc.bottom(); ++y)
                for (int x = rc.left(); x <= rc.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < qGray(face.rgb()) - 80) lowest = y;
            // One pixel either way is allowed: for a baseline at 40 the ink should end at row 39,
            // and rows 38 to 40 pass.
            QVERIFY2(std::abs(lowest - (baselines[i] - 1)) <= 1,
                     qPrintable(QStringLiteral("%1 against %2").arg(lowest).arg(baselines[i])));
        }
    }

  private:
    // Made anew in `init`; the tests script their random numbers through it.
    std::unique_ptr<UiServices> m_services;
};

// The moc output is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(DamageDlgTest)
#include "DamageDlg_test.moc"
