// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPageSize>
#include <QString>
#include <string>
#include <vector>

#include "books/BookCards.h"

class QPagedPaintDevice;
class QPaintDevice;

// Spell cards of poker size, nine to an A4 or Letter page, with cut marks at
// the corners of the grid. A card holds a header band (the spell's name,
// caster and level), the school and the reversible mark, the six field lines
// in two columns and the description, shrunk down to 6 points to fit; what
// still does not fit goes on to further cards, each marked "(continued)".

inline constexpr double kCardWidthMm = 63.0;
inline constexpr double kCardHeightMm = 88.0;

// One card: the spell it belongs to and the part of the description it holds.
struct SpellCard {
    std::size_t spell = 0;  // index into the spells laid out
    bool continued = false;
    QString description;
    qreal pointSize = 0;  // the description's
};

// How a description's size is found: Quick lays it out at the largest size,
// at a size guessed from that and at the sizes around it until the largest
// that fits is known; EverySize tries each size from the largest down, to
// check the quick search against. Both choose the same.
enum class CardFit { Quick, EverySize };

// What goes on which card, measured with the fonts as they are drawn on
// `device` (by default a PDF page at 1200 dpi).
std::vector<SpellCard> LayOutCards(const std::vector<CardSpell>& spells,
                                   const QPaintDevice* device = nullptr,
                                   CardFit fit = CardFit::Quick);

// How many cards a page of `size` (portrait) takes: as many rows and columns
// as fit, at least one.
int CardsPerPage(const QSizeF& pageMm);

// Paints the spells' cards on `device`, a page after another; its layout
// names the paper. False when nothing could be painted on it.
bool PaintCards(QPagedPaintDevice& device, const std::vector<CardSpell>& spells);

// Writes the spells' cards as a PDF on `paper`, replacing `path` whole. False,
// with `error` saying why, when it cannot be written.
bool WriteCardsPdf(const std::string& path, const std::vector<CardSpell>& spells,
                   const QPageSize& paper, const QString& title, std::string& error);

// The paper of the system: the default printer's when it is A4 or Letter,
// otherwise the locale's (LC_PAPER), otherwise A4.
QPageSize SystemPaperSize();
