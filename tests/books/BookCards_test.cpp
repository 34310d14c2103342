// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookCards.h"

#include <gtest/gtest.h>

#include "support/TempTree.h"

namespace {

std::string Spell(const std::string& title, const std::string& school, bool reversible,
                  const std::string& description) {
    return title + "\n" + school + "\n" + (reversible ? "Reversible\n\n" : "\n") +
           "Range: 0\nComponents: V\nDuration: 1 round\nCasting Time: 1\nArea of Effect: one\n"
           "Saving Throw: None\n\n" +
           description;
}

const TempTree::Files kLibrary = {
    {"Wizard/1/Sleep.txt", Spell("Sleep", "(Enchantment)", false, "They nod off.\r\n")},
    {"Wizard/2/Web.txt", Spell("Web", "(Evocation)", false, "Sticky.\nStrands.\n\n")},
    {"Priest/1/Cure.txt",
     Spell("Cure", "(Necromancy)(Healing)", true, "Wounds close.\nThe reverse opens them.\n")},
};

const std::vector<CGroupSpell> kBook = {
    {"Wizard", "2", {"Web"}},
    {"Wizard", "1", {"Sleep", "Gone"}},
    {"Priest", "1", {"Cure"}},
    {"..", "1", {"Sleep"}},
};

}  // namespace

TEST(BookCards, SpellsInTheBooksOrderWithTheirFields) {
    TempTree tree(kLibrary);
    MemoryProfile profile;
    const BookCards cards = CollectCardSpells(kBook, profile);
    ASSERT_EQ(cards.spells.size(), 5u);
    std::vector<std::string> names;
    for (const CardSpell& s : cards.spells)
        names.push_back(s.caster + "/" + s.level + "/" + s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Wizard/2/Web", "Wizard/1/Sleep", "Wizard/1/Gone",
                                               "Priest/1/Cure", "../1/Sleep"}));

    const CardSpell& web = cards.spells[0];
    EXPECT_TRUE(web.readable);
    EXPECT_EQ(web.school, "Evocation");
    EXPECT_FALSE(web.reversible);
    EXPECT_EQ(web.fields[0], "Range: 0");
    EXPECT_EQ(web.fields[5], "Saving Throw: None");
    // The lines as they stand, an empty one inside kept, none at the end.
    EXPECT_EQ(web.description, "Sticky.\nStrands.");
    EXPECT_EQ(cards.spells[1].description, "They nod off.");

    const CardSpell& cure = cards.spells[3];
    EXPECT_TRUE(cure.reversible);
    EXPECT_EQ(cure.fields[0], "Range: 0");
    EXPECT_EQ(cure.description, "Wounds close.\nThe reverse opens them.");
}

// A missing file, and a caster folder that would lead out of the library:
// both read as "(could not be read)" and are counted.
TEST(BookCards, UnreadableSpellsAreMarkedAndCounted) {
    TempTree tree(kLibrary);
    MemoryProfile profile;
    const BookCards cards = CollectCardSpells(kBook, profile);
    EXPECT_EQ(cards.unreadable, 2);
    for (std::size_t i : {2u, 4u}) {
        EXPECT_FALSE(cards.spells[i].readable) << i;
        EXPECT_EQ(cards.spells[i].description, "(could not be read)") << i;
        EXPECT_TRUE(cards.spells[i].school.empty()) << i;
    }
}

// The school is the one the Spell View shows for the caster: a Priest's
// sphere, or with its "school as Wizard school" switch on, its school; a
// Wizard's school whatever the switches say.
TEST(BookCards, SchoolFollowsTheProfilesSwitch) {
    TempTree tree(kLibrary);
    MemoryProfile profile;
    EXPECT_EQ(CollectCardSpells(kBook, profile).spells[3].school, "Healing");
    profile.WriteProfileInt("Options", "Priest", 1);
    profile.WriteProfileInt("Options", "Wizard", 0);
    const BookCards cards = CollectCardSpells(kBook, profile);
    EXPECT_EQ(cards.spells[3].school, "Necromancy");
    EXPECT_EQ(cards.spells[0].school, "Evocation");
}
