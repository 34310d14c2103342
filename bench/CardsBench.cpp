// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardsBench.h"

#include <dirent.h>
#include <unistd.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "books/BookCards.h"
#include "books/ui/SpellCards.h"
#include "host/Profile.h"
#include "platform/Fonts.h"

namespace {

// Builds a book of spells from the library's folders, has its cards laid out once off the clock,
// and times PaintCards against DrawPlain, which draws the same texts from ready PlainCard values
// with no layout search. AddCardsRow leads this: it enters the library, collects the spells, turns
// the laid-out cards into plain ones, works out the page count and hands both runs to the table.
// Both write a PDF into memory through SetUp, so page size and resolution match. The runs and
// their checks share buffers through shared pointers, and a check counts the pages its run left
// there.
constexpr std::size_t kSpells = 1000;
// 27 per folder would stop at 972 spells. With 28 in each, the first 35 folders give 980 and the
// last one fills up the remaining 20.
constexpr std::size_t kPerFolder = 28;  // 36 level folders of the four casters

// The first `kPerFolder` spells of each level folder, in name order, up to
// `kSpells`.
std::vector<CGroupSpell> MakeCardBook(const std::string& dir) {
    // Together with the levels this order decides the order of the groups, and which folders come
    // up short once the total is reached.
    static const char* const casters[] = {"Wizard", "Priest", "Druid", "Bard"};
    std::vector<CGroupSpell> groups;
    std::size_t total = 0;
    for (int level = 1; level <= 9 && total < kSpells; ++level) {
        // Indexed by level - 1, so level 1 gives "1st Level" and level 9 the last entry; more
        // levels would need more entries.
        static const char* const suffix[] = {"st", "nd", "rd", "th", "th", "th", "th", "th", "th"};
        const std::string levelName = std::to_string(level) + suffix[level - 1] + " Level";
        for (const char* caster : casters) {
            if (total >= kSpells) break;
            std::vector<std::string> names;
            // A folder that cannot be opened leaves `names` empty, and its group is still added,
            // without spells.
            if (DIR* d = ::opendir((dir + "/" + caster + "/" + levelName).c_str())) {
                while (const dirent* e = ::readdir(d)) {
                    const std::string name = e->d_name;
                    // The length test leaves out a file called just ".txt", whose name would be
                    // empty once the ending is cut.
                    if (name.size() > 4 && name.ends_with(".txt"))
                        names.push_back(name.substr(0, name.size() - 4));
                }
                ::closedir(d);
            }
            // readdir promises no order; without the sort, the 28 names kept could differ from one
            // machine to another.
            std::sort(names.begin(), names.end());
            CGroupSpell group{caster, levelName, {}};
            for (std::size_t i = 0; i < names.size() && i < kPerFolder && total < kSpells; ++i) {
                group.m_aSpells.push_back(names[i]);
                ++total;
            }
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

// Pages of a PDF: its page objects.
int PdfPages(const QByteArray& pdf) {
    // The search text is 11 characters long, so the character at at + 11 follows it. An 's' there
    // means "/Type /Pages", a node of the page tree, which is not counted.
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 < pdf.size() && pdf[at + 11] != 's') ++pages;
    return pages;
}

// Used for the measuring writer and both timed ones, since sizes found on one hold on another only
// at the same resolution. At 1200 dots per inch a millimetre is about 47.2 units. With no margins,
// positions count from the corner of the sheet.
void SetUp(QPdfWriter& writer) {
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(QStringLiteral("Bench"));
    writer.setCreator(QStringLiteral("Arvendo"));
}

// One card as the floor draws it: every text ready, every size known.
struct PlainCard {
    QString name, caster, school, description;
    QString fields[6];
    qreal namePt = 9, descriptionPt = 9;
    bool mark = false, hasFields = false;
};

// Used for the school and the six fields, which may hold several lines; a line separator breaks
// the line without starting a new paragraph.
QString Lines(const std::string& bytes) {
    QString s = QString::fromStdString(bytes);
    s.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return s;
}

// The cards' boxes and texts, each text drawn once at its size: outline,
// header band with the name and the caster line, the school and the mark,
// the fields in two columns between two rules, the description; the cut
// marks of each page.
void DrawPlain(QPdfWriter& writer, const std::vector<PlainCard>& cards, const QFont& sans,
               const QFont& reading) {
    // Starting the painter opens the first page, which is why newPage is called only for later
    // ones.
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal mm = writer.logicalDpiY() / 25.4;
    const qreal w = 63 * mm, h = 88 * mm, inset = 3 * mm, pad = 1.2 * mm, gap = mm;
    const qreal inner = w - 2 * inset;
    // Centres the three by three grid on the sheet: (210 - 189) / 2 leaves 10.5 mm at the sides,
    // (297 - 264) / 2 leaves 16.5 mm above and below.
    const QPointF origin((210 - 3 * 63) / 2.0 * mm, (297 - 3 * 88) / 2.0 * mm);
    auto font = [](QFont f, qreal pt, bool bold, bool italic) {
        f.setPointSizeF(pt);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    };
    const QFont caster = font(sans, 6.5, false, false), school = font(sans, 7, false, true);
    const QFont mark = font(sans, 6, true, false), field = font(sans, 6.5, false, false);
    // Measured against the writer, so that the heights come in its units, like the rectangles they
    // are used in.
    const qreal casterH = QFontMetricsF(caster, &writer).height();
    const qreal schoolH = QFontMetricsF(school, &writer).height();
    const qreal fieldH = QFontMetricsF(field, &writer).height();
    const qreal markW =
        QFontMetricsF(mark, &writer).horizontalAdvance(QStringLiteral("Reversible"));
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Nine cards to a page, counted along the rows: card 14 has place 5, the third column of
        // the second row.
        const std::size_t place = i % 9;
        if (place == 0) {
            if (i > 0) writer.newPage();
            p.setPen(QPen(Qt::black, 0.1 * mm));
            // Four lines bound three columns or rows, so c runs to 3. Each mark is 5 mm long and
            // stays 1.5 mm clear of the cards.
            for (int c = 0; c <= 3; ++c) {
                const qreal x = origin.x() + c * w;
                p.drawLine(QPointF(x, origin.y() - 6.5 * mm), QPointF(x, origin.y() - 1.5 * mm));
                p.drawLine(QPointF(x, origin.y() + 3 * h + 1.5 * mm),
                           QPointF(x, origin.y() + 3 * h + 6.5 * mm));
                const qreal y = origin.y() + c * h;
                p.drawLine(QPointF(origin.x() - 6.5 * mm, y), QPointF(origin.x() - 1.5 * mm, y));
                p.drawLine(QPointF(origin.x() + 3 * w + 1.5 * mm, y),
                           QPointF(origin.x() + 3 * w + 6.5 * mm, y));
            }
            // The four inner corners, where cards meet on every side, get a small cross, as there
            // is no free paper for a longer mark.
            for (int c = 1; c < 3; ++c)
                for (int r = 1; r < 3; ++r) {
                    const QPointF at(origin.x() + c * w, origin.y() + r * h);
                    p.drawLine(at - QPointF(1.2 * mm, 0), at + QPointF(1.2 * mm, 0));
                    p.drawLine(at - QPointF(0, 1.2 * mm), at + QPointF(0, 1.2 * mm));
                }
        }
        const PlainCard& card = cards[i];
        // Undone by the restore at the end of the card; otherwise its shift and clip would carry
        // over to the next card and to the next page's cut marks.
        p.save();
        p.translate(origin +
                    QPointF(w * static_cast<int>(place % 3), h * static_cast<int>(place / 3)));
        p.setPen(QPen(QColor(200, 200, 200), 0.1 * mm));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, 0, w, h));
        // Set after the outline is drawn, as the clip would cut off the outer half of a line
        // centred on the card's edge.
        p.setClipRect(QRectF(0, 0, w, h));
        // The name is the one header text whose size differs from card to card, so the band's
        // height is worked out for each.
        const QFont name = font(sans, card.namePt, true, false);
        const qreal nameH = QFontMetricsF(name, &writer).height();
        const qreal band = pad + nameH + casterH;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(224, 224, 224));
        p.drawRect(QRectF(inset, inset, inner, band));
        p.setPen(Qt::black);
        p.setFont(name);
        p.drawText(QRectF(inset + pad, inset + pad / 2, inner - 2 * pad, nameH), card.name, wrap);
        p.setFont(caster);
        p.drawText(QRectF(inset + pad, inset + pad / 2 + nameH, inner - 2 * pad, casterH),
                   card.caster, wrap);
        qreal y = inset + band + gap;
        if (!card.school.isEmpty() || card.mark) {
            if (card.mark) {
                // The box ends at the right inset and is one pad wider than its text, which leaves
                // half a pad on either side.
                const QRectF box(inset + inner - markW - pad, y, markW + pad, schoolH);
                p.setPen(QPen(Qt::black, 0.2 * mm));
                p.drawRoundedRect(box, pad / 2, pad / 2);
                p.setFont(mark);
                p.drawText(box, Qt::AlignCenter, QStringLiteral("Reversible"));
                p.setPen(Qt::black);
            }
            p.setFont(school);
            // Beside a mark the school gives up the box's width, markW + pad, and one more pad as
            // a gap.
            p.drawText(QRectF(inset, y, inner - (card.mark ? markW + 2 * pad : 0), schoolH),
                       card.school, wrap);
            y += schoolH + gap;
        }
        if (card.hasFields) {
            // The inner width is 57 mm, so each column gets (57 - 2) / 2 = 27.5 mm.
            const qreal column = (inner - 2 * mm) / 2, height = 3 * fieldH + gap;
            p.setPen(QPen(QColor(128, 128, 128), 0.1 * mm));
            p.drawLine(QPointF(inset, y), QPointF(inset + inner, y));
            p.drawLine(QPointF(inset, y + height), QPointF(inset + inner, y + height));
            p.setPen(Qt::black);
            p.setFont(field);
            // f % 2 is the column and f / 2 the row: field 3 stands in the right column of the
            // second row. An empty field is skipped but keeps its place, so the others do not
            // move.
            for (int f = 0; f < 6; ++f)
                if (!card.fields[f].isEmpty())
                    p.drawText(QRectF(inset + (f % 2) * (column + 2 * mm),
                                      y + gap / 2 + (f / 2) * fieldH, column, fieldH),
                               card.fields[f], wrap);
            y += height + gap;
        }
        p.setFont(font(reading, card.descriptionPt, false, false));
        // The description gets what height is left down to the bottom inset, so y must already be
        // past the parts above it.
        p.drawText(QRectF(inset, y, inner, h - inset - y), card.description, wrap);
        p.restore();
    }
}

}  // namespace

void AddCardsRow(BenchTable& table, const std::string& libraryDir) {
    const std::string operation = "cards of a book of " + Grouped(kSpells) + " spells, A4";
    // Asked first, so that a row left out costs no reading of the library.
    if (!table.Wanted(operation)) return;
    if (::chdir(libraryDir.c_str()) != 0) return;
    MemoryProfile profile;
    auto spells = std::make_shared<std::vector<CardSpell>>(
        CollectCardSpells(MakeCardBook(libraryDir), profile).spells);

    // The layout the cards end up with, found once, untimed: the floor draws
    // it as it stands.
    auto plain = std::make_shared<std::vector<PlainCard>>();
    const QFont sans = DialogFont(QStringLiteral("Arial"), 9);
    const QFont reading = ReadingFont(9);
    {
        // Takes the measurements only; what is written to this buffer is dropped.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QPdfWriter reference(&sink);
        SetUp(reference);
        const qreal mm = reference.logicalDpiY() / 25.4;
        // 54.6 mm, the width DrawPlain gives the name: the card less its two insets and two pads.
        const qreal nameWidth = (63 - 6 - 2 * 1.2) * mm;
        for (const SpellCard& card : LayOutCards(*spells, &reference)) {
            // card.spell is an index into `spells`, so that list must stay as it was when laid
            // out.
            const CardSpell& s = (*spells)[card.spell];
            PlainCard c;
            c.name = QString::fromStdString(s.name);
            c.caster = QString::fromStdString(s.caster + " \u00b7 " + s.level);
            // A continued card shows this text in place of the school, and has neither mark nor
            // fields; its room goes to the description.
            c.school = card.continued ? QStringLiteral("(continued)") : Lines(s.school);
            c.mark = !card.continued && s.reversible;
            c.hasFields = !card.continued;
            if (c.hasFields)
                for (int f = 0; f < 6; ++f)
                    c.fields[f] = Lines(s.fields[static_cast<std::size_t>(f)]);
            c.description = card.description;
            c.descriptionPt = card.pointSize;
            QFont name = sans;
            name.setBold(true);
            // Kept when no larger size fits. The loop tries 9, 8.5, 8 and 7.5 and takes the first
            // at which the bold name fits on one line.
            c.namePt = 7;
            for (qreal pt = 9; pt > 7; pt -= 0.5) {
                name.setPointSizeF(pt);
                if (QFontMetricsF(name, &reference).horizontalAdvance(c.name) <= nameWidth) {
                    c.namePt = pt;
                    break;
                }
            }
            plain->push_back(std::move(c));
        }
    }
    // Rounded up to whole pages: 1000 cards give 1008 / 9 = 112.
    const int pages = static_cast<int>((plain->size() + 8) / 9);

    auto ours = std::make_shared<QByteArray>();
    auto floor = std::make_shared<QByteArray>();
    auto drawn = std::make_shared<bool>(false);
    const auto pagesAre = [pages](const QByteArray& pdf, std::string& why) {
        const int got = PdfPages(pdf);
        if (got == pages) return true;
        why = std::to_string(got) + " pages, not " + std::to_string(pages);
        return false;
    };
    BenchRow row{operation,
                 Grouped(static_cast<long>(plain->size())) + " cards",
                 1.3,
                 [spells, ours, drawn] {
                     QBuffer buffer;
                     buffer.open(QIODevice::WriteOnly);
                     {
                         // The inner scope ends the writer before the buffer's bytes are taken.
                         QPdfWriter writer(&buffer);
                         SetUp(writer);
                         *drawn = PaintCards(writer, *spells);
                     }
                     *ours = buffer.data();
                 },
                 [ours, drawn, pagesAre](std::string& why) {
                     // Asked before the pages are counted, so that a failed paint is reported as
                     // such and not as a wrong page count.
                     if (*drawn) return pagesAre(*ours, why);
                     why = "not drawn";
                     return false;
                 },
                 {{"QPdfWriter, QPainter drawing the same boxes and texts at their sizes",
                   [plain, floor, sans, reading] {
                       QBuffer buffer;
                       buffer.open(QIODevice::WriteOnly);
                       {
                           // Made and set up inside the timed run, as in ours, so that both pay
                           // for the writer and the file.
                           QPdfWriter writer(&buffer);
                           SetUp(writer);
                           DrawPlain(writer, *plain, sans, reading);
                       }
                       *floor = buffer.data();
                   },
                   [floor, pagesAre](std::string& why) { return pagesAre(*floor, why); }, nullptr,
                   nullptr}}};
    row.enter = [libraryDir] {
        if (::chdir(libraryDir.c_str()) != 0) return;
    };
    table.Run(row);
}
