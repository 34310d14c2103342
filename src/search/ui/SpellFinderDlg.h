// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ChangeWatcher.h"
#include "platform/Dialog.h"
#include "search/SpellIndex.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
struct SpellRef;

// The Spell Finder: one search field over the whole library, filters beside
// it, the spells found listed best first as the user types, and the chosen
// one shown below. Keyboard first: Down goes into the results, Enter opens
// the spell in the Spell View, Ctrl+B adds it to the open book, Escape clears
// the field and then closes. A modeless tool; one at a time. The library is
// read into an index when the window opens and followed while it is open.
class CSpellFinderDlg : public CDialog {
    Q_OBJECT
  public:
    // Rolls a dice text of the description: the expression and where its
    // link ends on screen.
    using RollHandler = std::function<void(const QString& expression, const QPoint& global)>;
    // Makes the description's dice links, as the Spell View has them, and
    // gives what sets its text: handed by the opener, which has the Spell
    // View's description. Without it the description is plain text.
    using DescriptionLinks =
        std::function<std::function<void(const QString&)>(QPlainTextEdit*, RollHandler)>;

    // Opens the finder, or brings up the one open; check IsDestroyed() of a
    // new one (a configuration that does not load closes it).
    static CSpellFinderDlg* Open(QWidget* parent, DescriptionLinks links = {});
    // The finder open, or null.
    static CSpellFinderDlg* Current();

    CSpellFinderDlg(QWidget* parent, DescriptionLinks links);
    ~CSpellFinderDlg() override;

    // The query or a filter changed: the results follow.
    void OnQueryChanged();
    void OnResultChanged();
    // The chosen spell into the Spell View, into the open book.
    void OnOpenSpell();
    void OnAddToBook();
    // Ctrl+M: the chosen spell memorized (or prepared) for today from the
    // book of the book filter; what came of it in the status line.
    void OnMemorize();
    // The library changed on disk below these folders.
    void OnLibraryChanged(const CChangeWatcher::Changes& changes);
    void OnRollDescriptionDice(const QString& expression, const QPoint& global);
    // Escape: an empty field closes the window; otherwise it is cleared.
    void OnCancel() override;
    void Retranslate() override;

    const CSpellIndex& Index() const { return *m_index; }
    // The spell the results have chosen, or null.
    const IndexedSpell* ChosenSpell() const;
    const QString& LastDiceTip() const { return m_strLastDiceTip; }

  protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void BuildControls();
    void SetTexts();
    void FillFilters();
    void FillBooks();
    // The spells of the book the filter names.
    void LoadBookSpells();
    void Watch();
    // Reads the configuration again; true when the casters changed.
    bool ReloadCasters();
    FindFilters Filters() const;
    void ShowSpell(const IndexedSpell* spell);
    bool MakeRef(SpellRef& ref) const;

    DescriptionLinks m_links;
    std::function<void(const QString&)> m_setDescription;
    std::unique_ptr<CSpellIndex> m_index;
    std::vector<std::string> m_casters;
    // The spells of the book chosen as a filter.
    std::set<BookSpellKey> m_bookSpells;
    // Its spells memorized or prepared today.
    std::set<BookSpellKey> m_daySpells;
    // What the results show, in their order.
    std::vector<std::string> m_resultPaths;
    CChangeWatcher* m_watcher = nullptr;
    std::string m_bookFolder;
    QString m_strLastDiceTip;
    // What the last Memorize came to, shown in place of the count.
    QString m_note;

    QLineEdit* m_query = nullptr;
    QComboBox* m_caster = nullptr;
    QComboBox* m_level = nullptr;
    QComboBox* m_school = nullptr;
    QComboBox* m_book = nullptr;
    QCheckBox* m_reversible = nullptr;
    QCheckBox* m_verbal = nullptr;
    QCheckBox* m_somatic = nullptr;
    QCheckBox* m_material = nullptr;
    QCheckBox* m_memorized = nullptr;
    QTreeWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_addToBook = nullptr;
    QPushButton* m_memorize = nullptr;
};
