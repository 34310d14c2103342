// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "encounter/EncounterDay.h"
#include "encounter/SpellTiming.h"
#include "platform/Dialog.h"

class QTreeWidgetItem;

// Casts a spell of the library, as the Spell View lists it, or one memorized
// and still ready in a book's day (under the library, a branch for each book
// with a day; the day's caster level comes with it): the spell's Duration line
// read for the caster's level fills the effect's rounds, its Casting Time line
// the caster's segments. A line that does not read leaves its field to be
// typed. A caster named as a book with a day starts on that day's branch.
class CCastDlg : public CDialog {
    Q_OBJECT
  public:
    // `combatants`: who may cast it and whom it may be on; `caster`: the one
    // chosen at first.
    CCastDlg(std::vector<std::string> combatants, std::string caster, QWidget* parent = nullptr);

    // What was chosen, once it ends with OK.
    std::string m_strSpell;
    std::string m_strCaster;  // empty: no one's action changes
    std::string m_strTarget;  // empty: on no one
    int m_nLevel = 1;
    DurationKind m_kind = DurationKind::Unreadable;
    std::optional<int> m_rounds;    // the effect's length; none: no end
    std::optional<int> m_segments;  // the casting time
    // The book whose day's copy it is (to be marked cast); empty: the library.
    std::string m_strBook;
    ReadyCopy m_copy;

    // Selects the spell at caster/level/name of the library, or of the day of
    // `book` (tests, and a spell handed on).
    bool SelectSpell(const std::string& caster, const std::string& level, const std::string& name,
                     const std::string& book = {});

  protected:
    bool OnInitDialog() override;
    void OnOK() override;

  private:
    void FillTree();
    void AddDay(const std::string& book, const std::vector<ReadyCopy>& copies);
    void OnSpellChanged();
    void ReadDuration();

    std::vector<std::string> m_combatants;
    std::string m_initialCaster;
    std::string m_durationLine;
    std::string m_castingLine;
    bool m_haveSpell = false;
    // The ready copies the tree shows, of every day.
    std::vector<ReadyCopy> m_copies;
};
