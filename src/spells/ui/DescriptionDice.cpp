// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/ui/DescriptionDice.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <string>

#include "dice/DiceLanguage.h"
#include "platform/Text.h"
#include "table/ui/TableSession.h"
#include "text/Translate.h"

namespace {

// A description of nothing but dice would otherwise be laid out with
// hundreds of thousands of links; past this many the text stays plain.
constexpr std::size_t kMaxLinks = 2000;

// The text as the dice finder reads it: the dice are ASCII, so every other
// character (each UTF-16 unit) becomes one byte that counts as a letter,
// and positions stay those of the text.
std::string FinderBytes(const QString& text) {
    std::string bytes(static_cast<std::size_t>(text.size()), '\x80');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) bytes[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return bytes;
}

}  // namespace

CDescriptionDice::CDescriptionDice(QPlainTextEdit* edit, RollHandler roll)
    : QObject(edit), m_edit(edit), m_roll(std::move(roll)) {
    // The text cursor moves with the arrows inside the read-only text, so
    // that Enter can roll the link it stands on; Tab still leaves.
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setUndoRedoEnabled(false);
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    // The pointer shows a hand over the links.
    edit->viewport()->setMouseTracking(true);
}

void CDescriptionDice::SetText(const QString& text) {
    m_links.clear();
    m_pressedLink = -1;
    // New text takes the format at the text cursor, which may stand on a
    // link of the text before: it starts plain.
    m_edit->setCurrentCharFormat(QTextCharFormat());
    m_edit->setPlainText(text);
    const std::string bytes = FinderBytes(text);
    std::vector<DiceSpan> found = FindDiceInText(bytes);
    if (found.empty()) return;
    if (found.size() > kMaxLinks) found.resize(kMaxLinks);

    QTextCharFormat format;
    format.setAnchor(true);
    format.setForeground(m_edit->palette().link());
    format.setFontUnderline(true);
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    m_links.reserve(found.size());
    for (const DiceSpan& l : found) {
        const int start = static_cast<int>(l.start);
        const int length = static_cast<int>(l.length);
        Link link{start, length, text.mid(start, length)};
        format.setAnchorHref(link.expression);
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
        m_links.push_back(std::move(link));
    }
    cursor.endEditBlock();
    // The format of a link does not carry on into text typed after it, nor
    // does the text cursor start on one.
    m_edit->moveCursor(QTextCursor::Start);
}

const CDescriptionDice::Link* CDescriptionDice::LinkAtCursor(int position) const {
    auto it = std::upper_bound(m_links.begin(), m_links.end(), position,
                               [](int p, const Link& l) { return p < l.start; });
    if (it == m_links.begin()) return nullptr;
    --it;
    return position <= it->start + it->length ? &*it : nullptr;
}

void CDescriptionDice::RollLinkAt(int start) {
    const Link* link = LinkAtCursor(start);
    if (!link || !m_roll) return;
    // The tip stands just below the end of the link.
    QTextCursor end(m_edit->document());
    end.setPosition(link->start + link->length);
    const QRect r = m_edit->cursorRect(end);
    m_roll(link->expression, m_edit->viewport()->mapToGlobal(r.bottomLeft()));
}

void CDescriptionDice::SelectLink(const Link& link) {
    QTextCursor c(m_edit->document());
    c.setPosition(link.start);
    c.setPosition(link.start + link.length, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
    m_edit->ensureCursorVisible();
}

bool CDescriptionDice::StepLink(bool back) {
    const QTextCursor at = m_edit->textCursor();
    if (back) {
        const int before = at.selectionStart();
        auto it = std::find_if(m_links.rbegin(), m_links.rend(),
                               [&](const Link& l) { return l.start < before; });
        if (it == m_links.rend()) return false;
        SelectLink(*it);
        return true;
    }
    const int after = at.hasSelection() ? at.selectionEnd() : at.position();
    auto it = std::find_if(m_links.begin(), m_links.end(), [&](const Link& l) {
        return l.start >= after || (!at.hasSelection() && l.start + l.length > after);
    });
    if (it == m_links.end()) return false;
    SelectLink(*it);
    return true;
}

void CDescriptionDice::ShowMenu(const QPoint& global, const Link* link) {
    QMenu menu(m_edit);
    menu.setObjectName(QStringLiteral("descriptionmenu"));
    QAction* copy = menu.addAction(ToQt(_("&Copy")), m_edit, &QPlainTextEdit::copy);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_edit->textCursor().hasSelection());
    QAction* all = menu.addAction(ToQt(_("Select All")), m_edit, &QPlainTextEdit::selectAll);
    all->setObjectName(QStringLiteral("selectall"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_edit->document()->isEmpty());
    if (link) {
        menu.addSeparator();
        const int start = link->start;
        QAction* roll =
            menu.addAction(PlainMenuText(ToQt(Fill(_("Roll \"%1\""), {FromQt(link->expression)}))),
                           this, [this, start] { RollLinkAt(start); });
        roll->setObjectName(QStringLiteral("roll"));
    }
    menu.exec(global);
}

bool CDescriptionDice::eventFilter(QObject* watched, QEvent* e) {
    // Only the events handled here look at the text: others come while it
    // is being destroyed as well.
    switch (e->type()) {
        case QEvent::ContextMenu:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
            break;
        default:
            return false;
    }
    const bool onViewport = watched == m_edit->viewport();
    switch (e->type()) {
        case QEvent::ContextMenu: {
            auto* c = static_cast<QContextMenuEvent*>(e);
            // From the keyboard the menu is about the text cursor's place,
            // from the mouse about the place pointed at.
            const Link* link = nullptr;
            if (c->reason() == QContextMenuEvent::Mouse && onViewport)
                link = LinkAtCursor(m_edit->cursorForPosition(c->pos()).position());
            else
                link = LinkAtCursor(m_edit->textCursor().position());
            if (link && c->reason() == QContextMenuEvent::Mouse &&
                m_edit->anchorAt(c->pos()).isEmpty())
                link = nullptr;
            ShowMenu(c->globalPos(), link);
            return true;
        }
        case QEvent::MouseMove: {
            if (!onViewport) break;
            const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
            m_edit->viewport()->setCursor(m_edit->anchorAt(at).isEmpty() ? Qt::IBeamCursor
                                                                         : Qt::PointingHandCursor);
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            m_pressedLink = -1;
            if (!onViewport || m->button() != Qt::LeftButton) break;
            if (m_edit->anchorAt(m->position().toPoint()).isEmpty()) break;
            if (const Link* link =
                    LinkAtCursor(m_edit->cursorForPosition(m->position().toPoint()).position()))
                m_pressedLink = link->start;
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            const int pressed = m_pressedLink;
            m_pressedLink = -1;
            if (!onViewport || m->button() != Qt::LeftButton || pressed < 0) break;
            // A drag that selected text is no click.
            if (m_edit->textCursor().hasSelection()) break;
            const QString under = m_edit->anchorAt(m->position().toPoint());
            const Link* link = LinkAtCursor(pressed);
            if (link && under == link->expression) RollLinkAt(pressed);
            break;
        }
        case QEvent::FocusIn: {
            // Tab comes in at the first link, Shift+Tab at the last.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (onViewport || m_links.empty()) break;
            if (why == Qt::TabFocusReason) SelectLink(m_links.front());
            if (why == Qt::BacktabFocusReason) SelectLink(m_links.back());
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (onViewport) break;
            // Tab and Shift+Tab go from link to link, and past the last one
            // on to the next control.
            const bool plain = !(k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
            if (plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
                const bool back =
                    k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
                if (StepLink(back)) return true;
                break;
            }
            if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) break;
            if (k->modifiers() & ~Qt::KeypadModifier) break;
            if (const Link* link = LinkAtCursor(m_edit->textCursor().position())) {
                RollLinkAt(link->start);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return false;
}

QString RolledLinkResult(const QString& result) {
    return TableSession().HidesRolls() ? QStringLiteral("?") : result;
}

std::function<void(const QString&)> MakeDescriptionLinks(QPlainTextEdit* edit,
                                                         CDescriptionDice::RollHandler roll) {
    auto* dice = new CDescriptionDice(edit, std::move(roll));
    return [dice](const QString& text) { dice->SetText(text); };
}
