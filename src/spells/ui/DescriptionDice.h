// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QPoint;

// The dice of a spell's description as links. The text stays plain: it is
// put in as characters, and only the dice found in it get a link's format,
// so markup in a spell file shows as what it is. A click on a link, or Enter
// with the text cursor on one, rolls it; the description's context menu is
// Copy, Select All and, over a link, Roll "...".
class CDescriptionDice : public QObject {
    Q_OBJECT
  public:
    // `roll` is handed the expression and where the link ends on screen.
    using RollHandler = std::function<void(const QString& expression, const QPoint& global)>;

    CDescriptionDice(QPlainTextEdit* edit, RollHandler roll);

    // Shows `text` with its dice as links.
    void SetText(const QString& text);

    // Rolls the link at a position of the text (a cursor just after a link
    // is on it too).
    void RollLinkAt(int start);

    struct Link {
        int start;
        int length;
        QString expression;
    };
    const std::vector<Link>& Links() const { return m_links; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    const Link* LinkAtCursor(int position) const;
    // Selects the link after the selection (or before it, `back`); false
    // when there is none, and the focus may leave.
    bool StepLink(bool back);
    void SelectLink(const Link& link);
    void ShowMenu(const QPoint& global, const Link* link);

    // Its parent: it lives no longer than the text it serves.
    QPlainTextEdit* m_edit;
    RollHandler m_roll;
    std::vector<Link> m_links;
    // The press that may become a click on a link.
    int m_pressedLink = -1;
};

// What a rolled link shows beside it: `result`, or "?" for a blind roll
// at the table, whose value only the game master sees.
QString RolledLinkResult(const QString& result);

// The dice links of `edit`, for a window that shows a description as the
// Spell View does (the Spell Finder); gives what sets its text.
std::function<void(const QString&)> MakeDescriptionLinks(QPlainTextEdit* edit,
                                                         CDescriptionDice::RollHandler roll);
