// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SpellCards.h"

#include <langinfo.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "files/AtomicFile.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Millimetres kept clear inside each card: a cut a little off the mark
// takes nothing that is printed.
constexpr double kInsetMm = 3.0;
constexpr double kPadMm = 1.2;
constexpr double kGapMm = 1.0;
constexpr double kColumnGapMm = 2.0;
constexpr double kMarkLengthMm = 5.0;
constexpr double kMarkOffsetMm = 1.5;
constexpr double kCrossMm = 1.2;
constexpr double kHairlineMm = 0.1;

constexpr qreal kLargestDescriptionPt = 9.0;
constexpr qreal kSmallestDescriptionPt = 6.0;
constexpr qreal kDescriptionStepPt = 0.5;
constexpr qreal kLargestNamePt = 9.0;
constexpr qreal kSmallestNamePt = 7.0;
constexpr qreal kCasterPt = 6.5;
constexpr qreal kSchoolPt = 7.0;
constexpr qreal kMarkPt = 6.0;
constexpr qreal kFieldPt = 6.5;

// More text than a card can hold at the smallest size, whatever its letters:
// the rest of a long description is measured no further than this, so that
// a huge file costs no more per card than a large one.
constexpr qsizetype kMeasuredChars = 12000;

// Lengths on one device, in its pixels.
struct Metrics {
    explicit Metrics(const QPaintDevice* d) : device(d), pxPerMm(d->logicalDpiY() / 25.4) {}
    qreal Mm(double mm) const { return mm * pxPerMm; }
    const QPaintDevice* device;
    qreal pxPerMm;
};

QFont Sans(qreal pt, bool bold = false, bool italic = false) {
    QFont f = DialogFont(QStringLiteral("Arial"), 9);
    f.setPointSizeF(pt);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont Reading(qreal pt) {
    QFont f = ReadingFont(9);
    f.setPointSizeF(pt);
    return f;
}

// Text from a file as one paragraph whose lines break where the file's do.
QString CardText(const std::string& bytes) {
    QString text = ToQt(bytes);
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return text;
}

// The short texts of a card (name, school, fields) are a line or two; one
// that runs on (a file without line ends) is cut short, so that the card
// keeps room for its description.
constexpr qsizetype kShortTextChars = 200;

QString Short(QString text) {
    if (text.size() > kShortTextChars) {
        text.truncate(kShortTextChars);
        text += QChar(0x2026);
    }
    return text;
}

// Lays `layout` out in lines of `width` from y 0; the height of its lines.
qreal Flow(QTextLayout& layout, qreal width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// The largest face, down to the smallest, in which the name fits one line;
// the smallest, wrapped, when none does.
QFont NameFont(const QString& name, qreal width, const QPaintDevice* device) {
    for (qreal pt = kLargestNamePt; pt > kSmallestNamePt; pt -= kDescriptionStepPt) {
        const QFont font = Sans(pt, true);
        if (QFontMetricsF(font, device).horizontalAdvance(name) <= width) return font;
    }
    return Sans(kSmallestNamePt, true);
}

QString MarkText() { return QString::fromUtf8(_("Reversible")); }

QString CasterLine(const CardSpell& spell) {
    const QString line = ToQt(spell.caster) + QStringLiteral(" \u00b7 ") + ToQt(spell.level);
    return spell.cast ? line + QStringLiteral(" \u00b7 ") + QString::fromUtf8(_("CAST")) : line;
}

bool HasFields(const CardSpell& spell) {
    return std::any_of(spell.fields.begin(), spell.fields.end(),
                       [](const std::string& f) { return !f.empty(); });
}

// The parts of a card above its description, and where each stands: the
// same for the card's layout and for its painting.
struct Frame {
    Frame(const CardSpell& spell, bool continued, const Metrics& m)
        : name(Short(ToQt(spell.name))), width(m.Mm(kCardWidthMm - 2 * kInsetMm)) {
        const qreal pad = m.Mm(kPadMm);
        nameLayout = std::make_unique<QTextLayout>(name, NameFont(name, width - 2 * pad, m.device),
                                                   m.device);
        const qreal nameHeight = Flow(*nameLayout, width - 2 * pad);
        casterLayout = std::make_unique<QTextLayout>(CasterLine(spell), Sans(kCasterPt), m.device);
        const qreal casterHeight = Flow(*casterLayout, width - 2 * pad);
        bandTop = m.Mm(kInsetMm);
        nameTop = bandTop + pad / 2;
        casterTop = nameTop + nameHeight;
        bandHeight = pad / 2 + nameHeight + casterHeight + pad / 2;
        qreal y = bandTop + bandHeight + m.Mm(kGapMm);

        showsSchool = continued || !spell.school.empty() || spell.reversible;
        if (showsSchool) {
            schoolTop = y;
            qreal room = width;
            showsMark = !continued && spell.reversible;
            if (showsMark) {
                markWidth =
                    QFontMetricsF(Sans(kMarkPt, true), m.device).horizontalAdvance(MarkText()) +
                    pad;
                room -= markWidth + pad;
            }
            schoolLayout = std::make_unique<QTextLayout>(
                continued ? QString::fromUtf8(_("(continued)")) : Short(ToQt(spell.school)),
                Sans(kSchoolPt, false, true), m.device);
            schoolLineHeight = QFontMetricsF(Sans(kSchoolPt, false, true), m.device).height();
            y += std::max(Flow(*schoolLayout, std::max<qreal>(room, pad)), schoolLineHeight) +
                 m.Mm(kGapMm);
        }
        showsFields = !continued && HasFields(spell);
        if (showsFields) {
            fieldsTop = y;
            const qreal column = (width - m.Mm(kColumnGapMm)) / 2;
            qreal rowTop = m.Mm(kGapMm) / 2;
            for (std::size_t row = 0; row < 3; ++row) {
                qreal rowHeight = 0;
                for (std::size_t col = 0; col < 2; ++col) {
                    const std::string& text = spell.fields[row * 2 + col];
                    if (text.empty()) continue;
                    auto& cell = fields[row * 2 + col];
                    cell = std::make_unique<QTextLayout>(Short(CardText(text)), Sans(kFieldPt),
                                                         m.device);
                    fieldTops[row * 2 + col] = rowTop;
                    rowHeight = std::max(rowHeight, Flow(*cell, column));
                }
                rowTop += rowHeight;
            }
            fieldsHeight = rowTop + m.Mm(kGapMm) / 2;
            y += fieldsHeight + m.Mm(kGapMm);
        }
        descriptionTop = y;
        descriptionHeight = m.Mm(kCardHeightMm - kInsetMm) - y;
    }

    QString name;
    qreal width;
    std::unique_ptr<QTextLayout> nameLayout;
    std::unique_ptr<QTextLayout> casterLayout;
    std::unique_ptr<QTextLayout> schoolLayout;
    bool showsMark = false;
    qreal markWidth = 0, schoolLineHeight = 0;
    std::unique_ptr<QTextLayout> fields[6];
    qreal fieldTops[6] = {};
    qreal bandTop = 0, nameTop = 0, casterTop = 0, bandHeight = 0;
    bool showsSchool = false, showsFields = false;
    qreal schoolTop = 0, fieldsTop = 0, fieldsHeight = 0;
    qreal descriptionTop = 0, descriptionHeight = 0;
};

// The start of the text that follows `cut`: past the spaces and line breaks
// it begins with.
qsizetype NextStart(const QString& text, qsizetype cut) {
    while (cut < text.size() && (text[cut].isSpace() || text[cut] == QChar::LineSeparator)) ++cut;
    return cut;
}

// One card of the text from `from` on, at the largest size at which all of
// it fits in `height`; or, when it does not fit even at the smallest, the
// lines that do at that size. Returns where the next card's text starts
// (the text's size when none is left).
qsizetype FillCard(SpellCard& card, const QString& text, qsizetype from, qreal width, qreal height,
                   const QPaintDevice* device) {
    const bool measuredWhole = text.size() - from <= kMeasuredChars;
    const QString measured = text.mid(from, kMeasuredChars);
    if (measuredWhole) {
        for (qreal pt = kLargestDescriptionPt; pt >= kSmallestDescriptionPt;
             pt -= kDescriptionStepPt) {
            QTextLayout layout(measured, Reading(pt), device);
            if (Flow(layout, width) <= height) {
                card.pointSize = pt;
                card.description = measured;
                return text.size();
            }
        }
    }
    card.pointSize = kSmallestDescriptionPt;
    QTextLayout layout(measured, Reading(kSmallestDescriptionPt), device);
    Flow(layout, width);
    // At least one line goes on each card, so that the cards come to an end.
    qsizetype cut = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i > 0 && line.y() + line.height() > height) break;
        cut = line.textStart() + line.textLength();
    }
    card.description = measured.left(cut);
    while (!card.description.isEmpty() && card.description.back().isSpace())
        card.description.chop(1);
    return NextStart(text, from + cut);
}

std::unique_ptr<QPdfWriter> ReferencePage(QBuffer& sink) {
    sink.open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(&sink);
    writer->setResolution(1200);
    return writer;
}

void PaintCard(QPainter& p, const Metrics& m, const CardSpell& spell, const SpellCard& card) {
    const Frame frame(spell, card.continued, m);
    const qreal left = m.Mm(kInsetMm);
    const qreal pad = m.Mm(kPadMm);

    // The card's outline, faint: the cut follows the marks. Nothing is
    // drawn past the card, whatever its texts.
    const QRectF outline(0, 0, m.Mm(kCardWidthMm), m.Mm(kCardHeightMm));
    p.setPen(QPen(QColor(200, 200, 200), m.Mm(kHairlineMm)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outline);
    p.setClipRect(outline);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 224, 224));
    p.drawRect(QRectF(left, frame.bandTop, frame.width, frame.bandHeight));
    p.setPen(Qt::black);
    frame.nameLayout->draw(&p, QPointF(left + pad, frame.nameTop));
    frame.casterLayout->draw(&p, QPointF(left + pad, frame.casterTop));

    if (frame.showsSchool) {
        if (frame.showsMark) {
            const QRectF box(left + frame.width - frame.markWidth, frame.schoolTop, frame.markWidth,
                             frame.schoolLineHeight);
            p.setPen(QPen(Qt::black, m.Mm(kHairlineMm * 2)));
            p.drawRoundedRect(box, pad / 2, pad / 2);
            p.setFont(Sans(kMarkPt, true));
            p.drawText(box, Qt::AlignCenter, MarkText());
        }
        frame.schoolLayout->draw(&p, QPointF(left, frame.schoolTop));
    }

    if (frame.showsFields) {
        p.setPen(QPen(QColor(128, 128, 128), m.Mm(kHairlineMm)));
        p.drawLine(QPointF(left, frame.fieldsTop), QPointF(left + frame.width, frame.fieldsTop));
        const qreal bottom = frame.fieldsTop + frame.fieldsHeight;
        p.drawLine(QPointF(left, bottom), QPointF(left + frame.width, bottom));
        p.setPen(Qt::black);
        const qreal column = (frame.width - m.Mm(kColumnGapMm)) / 2;
        for (std::size_t i = 0; i < 6; ++i) {
            const qreal x = left + (i % 2 == 0 ? 0 : column + m.Mm(kColumnGapMm));
            if (frame.fields[i])
                frame.fields[i]->draw(&p, QPointF(x, frame.fieldsTop + frame.fieldTops[i]));
        }
    }

    QTextLayout description(card.description, Reading(card.pointSize), m.device);
    Flow(description, frame.width);
    description.draw(&p, QPointF(left, frame.descriptionTop));
}

// Thin marks where the cards of a page are to be cut: ticks in the margins
// along every edge of the grid, small crosses where four cards meet.
void PaintCutMarks(QPainter& p, const Metrics& m, QPointF origin, int columns, int rows) {
    p.setPen(QPen(Qt::black, m.Mm(kHairlineMm)));
    const qreal w = m.Mm(kCardWidthMm), h = m.Mm(kCardHeightMm);
    const qreal off = m.Mm(kMarkOffsetMm), len = m.Mm(kMarkLengthMm);
    const qreal top = origin.y(), bottom = origin.y() + rows * h;
    const qreal left = origin.x(), right = origin.x() + columns * w;
    for (int c = 0; c <= columns; ++c) {
        const qreal x = left + c * w;
        p.drawLine(QPointF(x, std::max<qreal>(top - off - len, 0)), QPointF(x, top - off));
        p.drawLine(QPointF(x, bottom + off), QPointF(x, bottom + off + len));
    }
    for (int r = 0; r <= rows; ++r) {
        const qreal y = top + r * h;
        p.drawLine(QPointF(std::max<qreal>(left - off - len, 0), y), QPointF(left - off, y));
        p.drawLine(QPointF(right + off, y), QPointF(right + off + len, y));
    }
    const qreal cross = m.Mm(kCrossMm);
    for (int c = 1; c < columns; ++c)
        for (int r = 1; r < rows; ++r) {
            const QPointF at(left + c * w, top + r * h);
            p.drawLine(at - QPointF(cross, 0), at + QPointF(cross, 0));
            p.drawLine(at - QPointF(0, cross), at + QPointF(0, cross));
        }
}

int Fit(double room, double size) { return std::max(1, static_cast<int>(std::floor(room / size))); }

}  // namespace

std::vector<SpellCard> LayOutCards(const std::vector<CardSpell>& spells,
                                   const QPaintDevice* device) {
    QBuffer sink;
    std::unique_ptr<QPdfWriter> reference;
    if (!device) {
        reference = ReferencePage(sink);
        device = reference.get();
    }
    const Metrics m(device);
    std::vector<SpellCard> cards;
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const QString text = CardText(spells[i].description);
        qsizetype from = 0;
        bool continued = false;
        do {
            const Frame frame(spells[i], continued, m);
            SpellCard card;
            card.spell = i;
            card.continued = continued;
            from = FillCard(card, text, from, frame.width, frame.descriptionHeight, device);
            cards.push_back(std::move(card));
            continued = true;
        } while (from < text.size());
    }
    return cards;
}

int CardsPerPage(const QSizeF& pageMm) {
    return Fit(pageMm.width(), kCardWidthMm) * Fit(pageMm.height(), kCardHeightMm);
}

bool PaintCards(QPagedPaintDevice& device, const std::vector<CardSpell>& spells) {
    const std::vector<SpellCard> cards = LayOutCards(spells, &device);
    QPainter p;
    if (!p.begin(&device)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    const Metrics m(&device);
    const QPageLayout layout = device.pageLayout();
    // Whatever margins the device keeps, the cards are placed on the paper.
    p.translate(-layout.paintRectPixels(device.logicalDpiX()).topLeft());
    const QSizeF paperMm = layout.fullRect(QPageLayout::Millimeter).size();
    const int columns = Fit(paperMm.width(), kCardWidthMm);
    const int rows = Fit(paperMm.height(), kCardHeightMm);
    const QPointF origin(m.Mm((paperMm.width() - columns * kCardWidthMm) / 2),
                         m.Mm((paperMm.height() - rows * kCardHeightMm) / 2));
    const std::size_t perPage = static_cast<std::size_t>(columns * rows);

    for (std::size_t first = 0; first == 0 || first < cards.size(); first += perPage) {
        if (first > 0) device.newPage();
        PaintCutMarks(p, m, origin, columns, rows);
        for (std::size_t i = first; i < std::min(cards.size(), first + perPage); ++i) {
            const std::size_t place = i - first;
            p.save();
            p.translate(origin + QPointF(m.Mm(kCardWidthMm) * static_cast<int>(place % columns),
                                         m.Mm(kCardHeightMm) * static_cast<int>(place / columns)));
            PaintCard(p, m, spells[cards[i].spell], cards[i]);
            p.restore();
        }
    }
    return p.end();
}

bool WriteCardsPdf(const std::string& path, const std::vector<CardSpell>& spells,
                   const QPageSize& paper, const QString& title, std::string& error) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(1200);
        writer.setPageSize(paper);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Arvendo"));
        if (!PaintCards(writer, spells)) {
            error = "the cards could not be drawn";
            return false;
        }
    }
    CAtomicFile file;
    if (!file.Open(path)) {
        error = file.Error();
        return false;
    }
    file.Write(std::string_view(pdf.data().constData(), static_cast<std::size_t>(pdf.size())));
    if (!file.Commit()) {
        error = file.Error();
        return false;
    }
    return true;
}

QPageSize SystemPaperSize() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull()) {
        const QPageSize size = printer.defaultPageSize();
        if (size.id() == QPageSize::A4 || size.id() == QPageSize::Letter) return size;
    }
#ifdef _NL_PAPER_WIDTH
    // glibc gives the locale's paper in millimetres, its value in place of
    // the pointer.
    const auto mm = [](nl_item item) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(item)));
    };
    const int width = mm(_NL_PAPER_WIDTH), height = mm(_NL_PAPER_HEIGHT);
    if (width == 216 && height == 279) return QPageSize(QPageSize::Letter);
    if (width == 210 && height == 297) return QPageSize(QPageSize::A4);
#endif
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}
