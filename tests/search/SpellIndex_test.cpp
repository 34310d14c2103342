// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SpellIndex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "search/FindQuery.h"
#include "support/TempTree.h"

namespace {

// Lays a spell out as title, school, optional marker, blank line, six field lines, blank line and
// description. The parentheses around the school are added here, so a spell with two schools is
// passed without the outer pair: "Necromancy)(Healing" becomes "(Necromancy)(Healing)".
std::string Spell(const std::string& title, const std::string& school, bool reversible,
                  const std::string& components, const std::string& description) {
    return title + "\n(" + school + ")\n" + (reversible ? "Reversible\n" : "") +
           "\nRange: 30 yards\nComponents: " + components +
           "\nDuration: 1 round\nCasting Time: 1\nArea of Effect: one creature\nSaving "
           "Throw: None\n\n" +
           description + "\n";
}

// Six Wizard and two Priest spells, worded to suit the queries below: Pyrotechnics has "fireballs"
// only in its text, and the text of Fireball holds the phrase "ball of fire", which is also
// another spell's name. A spell added here shifts expected lists and the totals of 8, 9 and 10.
TempTree::Files Library() {
    return {
        {"Wizard/1st Level/Magic Missile.txt",
         Spell("Magic Missile", "Evocation", false, "V, S", "Darts of force strike for 1d4+1.")},
        {"Wizard/1st Level/Magic Mouth.txt",
         Spell("Magic Mouth", "Alteration", false, "V, S, M", "A mouth appears and speaks.")},
        {"Wizard/3rd Level/Fireball.txt",
         Spell("Fireball", "Evocation", false, "V, S, M", "A ball of fire bursts at range.")},
        {"Wizard/3rd Level/Fireball Barrage.txt",
         Spell("Fireball Barrage", "Evocation", false, "V, S", "Many small spheres.")},
        {"Wizard/2nd Level/Ball of Fire.txt",
         Spell("Ball of Fire", "Conjuration/Summoning", false, "V", "Summons a burning sphere.")},
        {"Wizard/2nd Level/Pyrotechnics.txt", Spell("Pyrotechnics", "Alteration", true, "V, S, M",
                                                    "Uses a fire to make fireballs of smoke.")},
        {"Priest/1st Level/Cure Light Wounds.txt",
         Spell("Cure Light Wounds", "Necromancy)(Healing", true, "V, S",
               "Heals 1d8 hit points; the reverse causes light wounds.")},
        {"Priest/3rd Level/Hold Person.txt",
         Spell("Hold Person", "Enchantment/Charm)(Charm", false, "V, S, M",
               "Holds one to four persons rooted where they stand.")},
    };
}

class SpellIndexTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the files exist before the index is made, and
    // Build runs once both stand. The tree must stay declared before the index.
    SpellIndexTest() : tree(Library()), index({"Wizard", "Priest"}, 2) { index.Build(); }

    // Keeps the order of the hits, so comparing the result with a list checks the ranking as well
    // as the set of spells found.
    std::vector<std::string> Names(const std::string& query, const FindFilters& filters = {}) {
        std::vector<std::string> names;
        for (const FindHit& hit : index.Find(ParseFindQuery(query), filters).hits)
            names.push_back(hit.spell->name);
        return names;
    }

    TempTree tree;
    CSpellIndex index;
};

using List = std::vector<std::string>;

struct QueryCase {
    const char* query;
    List expected;
};

// Adds the parameter to the fixture by a second base, so SpellIndexTest itself stays
// unparameterized and the TEST_F cases below can use it.
class SpellIndexQueries : public SpellIndexTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SpellIndexQueries, FindsAndRanks) {
    EXPECT_EQ(Names(GetParam().query), GetParam().expected) << GetParam().query;
}

// The order inside each expected list matters. For "ball fire", Ball of Fire leads because both
// words stand in its name, while Fireball matches through its text, "A ball of fire bursts". In
// the typo cases "firebal" still reaches Pyrotechnics, being a true start of "fireballs", but
// "fierball" does not, since typos are forgiven in names alone. "heels" is one letter from
// "heals", yet finds nothing for the same reason. "magixmisslle" has twelve letters and two wrong
// ones, so it passes; "magixmxsslle" has three and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpellIndexQueries,
    ::testing::Values(
        // Name equal, name prefix, name words, then text.
        QueryCase{"fireball", {"Fireball", "Fireball Barrage", "Pyrotechnics"}},
        QueryCase{"fire", {"Fireball", "Fireball Barrage", "Ball of Fire", "Pyrotechnics"}},
        QueryCase{"ball fire", {"Ball of Fire", "Fireball"}},
        // All words must match, in any field, any order, as word starts.
        QueryCase{"wounds heals", {"Cure Light Wounds"}}, QueryCase{"eals", {}},
        QueryCase{"HOLD   person", {"Hold Person"}},
        // name: looks in the name alone.
        QueryCase{"name:fire", {"Fireball", "Fireball Barrage", "Ball of Fire"}},
        QueryCase{"name:person", {"Hold Person"}}, QueryCase{"name:persons", {"Hold Person"}},
        // Quoted phrases stand in order, words whole but the last.
        QueryCase{"\"ball of fire\"", {"Ball of Fire", "Fireball"}}, QueryCase{"\"fire ball\"", {}},
        QueryCase{"\"light wou", {"Cure Light Wounds"}},
        QueryCase{"name:\"of fire\"", {"Ball of Fire"}},
        // Typos: one per five letters of a word, names only.
        QueryCase{"firebal", {"Fireball", "Fireball Barrage", "Pyrotechnics"}},
        QueryCase{"magic misile", {"Magic Missile"}},
        QueryCase{"fierball", {"Fireball", "Fireball Barrage"}},
        QueryCase{"preson", {"Hold Person"}}, QueryCase{"presno", {}}, QueryCase{"mgic", {}},
        QueryCase{"magicmisile", {"Magic Missile"}}, QueryCase{"magixmisslle", {"Magic Missile"}},
        QueryCase{"magixmxsslle", {}}, QueryCase{"heels", {}}));

TEST_F(SpellIndexTest, EmptyQueryListsByNameAndStopsOnlyAreANote) {
    const FindResult all = index.Find(ParseFindQuery("  "), {});
    ASSERT_EQ(all.total, 8u);
    EXPECT_EQ(all.hits.front().spell->name, "Ball of Fire");
    EXPECT_EQ(all.hits.back().spell->name, "Pyrotechnics");
    EXPECT_FALSE(all.onlyStops);

    // This query has characters but no word to look for, so it finds nothing and sets the flag,
    // unlike the blank query above, which lists all eight spells. One real word, as in "?! fire",
    // is enough to clear the flag.
    const FindResult stops = index.Find(ParseFindQuery("?! -- \"\""), {});
    EXPECT_TRUE(stops.onlyStops);
    EXPECT_EQ(stops.total, 0u);
    EXPECT_FALSE(index.Find(ParseFindQuery("?! fire"), {}).onlyStops);
}

TEST_F(SpellIndexTest, AFindOnThreadsFindsWhatOneThreadFinds) {
    const char* queries[] = {"", "fire", "magic misile", "\"ball of fire\"", "v", "zzz"};
    std::vector<List> alone;
    // The reference answers are taken before the threshold changes, because the same index serves
    // both rounds and keeps the new setting.
    for (const char* q : queries) alone.push_back(Names(q));
    index.SetThreadedFindFrom(1);
    for (std::size_t i = 0; i < std::size(queries); ++i)
        EXPECT_EQ(Names(queries[i]), alone[i]) << queries[i];
}

TEST_F(SpellIndexTest, LimitKeepsTheBestAndCountsAll) {
    // Three spells match, but the limit leaves room for two: Pyrotechnics, the text match, is
    // dropped from the hits and still counted in the total.
    const FindResult r = index.Find(ParseFindQuery("fireball"), {}, 2);
    EXPECT_EQ(r.total, 3u);
    ASSERT_EQ(r.hits.size(), 2u);
    EXPECT_EQ(r.hits[0].rank, FindRank::NameEqual);
    EXPECT_EQ(r.hits[1].rank, FindRank::NamePrefix);
}

TEST_F(SpellIndexTest, EachFilter) {
    // Keys are caster, level folder and spell name. The filters hold a pointer to this set, so it
    // has to outlive the cases. It serves as both the book and the memorized spells.
    const std::set<BookSpellKey> book{{"Wizard", "3rd Level", "Fireball"},
                                      {"Priest", "3rd Level", "Hold Person"}};
    struct Case {
        const char* what;
        FindFilters filters;
        List expected;
    };
    // The component filter asks that the given components be present, not that others be absent:
    // Pyrotechnics has V, S, M and still passes the V case. A level without a caster spans both
    // casters, so level 3 also brings in Hold Person.
    const Case cases[] = {
        {"caster", {.caster = "priest"}, {"Cure Light Wounds", "Hold Person"}},
        {"level", {.level = 3}, {"Fireball", "Fireball Barrage", "Hold Person"}},
        {"school", {.school = "evocation"}, {"Fireball", "Fireball Barrage", "Magic Missile"}},
        {"school before its slash", {.school = "Conjuration/Summoning"}, {"Ball of Fire"}},
        {"school of a sphere", {.school = "Healing"}, {"Cure Light Wounds"}},
        {"reversible", {.onlyReversible = true}, {"Cure Light Wounds", "Pyrotechnics"}},
        {"components",
         {.components = kComponentM},
         {"Fireball", "Hold Person", "Magic Mouth", "Pyrotechnics"}},
        {"components V only",
         {.level = 2, .components = kComponentV},
         {"Ball of Fire", "Pyrotechnics"}},
        {"book", {.book = &book}, {"Fireball", "Hold Person"}},
        {"memorized", {.memorized = &book}, {"Fireball", "Hold Person"}},
        {"two at once",
         {.caster = "Wizard", .school = "Evocation", .components = kComponentM},
         {"Fireball"}},
    };
    // With an empty query the filter alone decides, and the hits come in name order.
    for (const Case& c : cases) EXPECT_EQ(Names("", c.filters), c.expected) << c.what;
    EXPECT_EQ(Names("fire", {.level = 2}), (List{"Ball of Fire", "Pyrotechnics"}));
}

TEST_F(SpellIndexTest, FollowsFilesAddedChangedAndRemoved) {
    tree.Write("Wizard/1st Level/Sleep.txt", Spell("Sleep", "Enchantment", false, "V", "Zzz."));
    tree.Write("Wizard/3rd Level/Fireball.txt",
               Spell("Fireball", "Evocation", false, "V", "Now it freezes instead."));
    tree.Remove("Wizard/1st Level/Magic Mouth.txt");
    tree.MakeDir("Wizard/4th Level/Deep");
    tree.Write("Wizard/4th Level/Deep/Ice Storm.txt",
               Spell("Ice Storm", "Evocation", false, "V", "Hail."));
    EXPECT_EQ(Names("sleep"), List{}) << "nothing is read until it is told of";

    // The new folder is named only by its top path, so Ice Storm, one folder deeper, shows that
    // Update reads a folder with all that lies below it.
    index.Update({"Wizard/1st Level/Sleep.txt", "Wizard/3rd Level/Fireball.txt",
                  "Wizard/1st Level/Magic Mouth.txt", "Wizard/4th Level"});
    EXPECT_EQ(Names("sleep"), List{"Sleep"});
    EXPECT_EQ(Names("freezes"), List{"Fireball"});
    EXPECT_EQ(Names("fire"),
              (List{"Fireball", "Fireball Barrage", "Ball of Fire", "Pyrotechnics"}));
    EXPECT_EQ(Names("mouth"), List{});
    EXPECT_EQ(Names("ice", {.level = 4}), List{"Ice Storm"});
    // Eight at the start, plus Sleep and Ice Storm, less Magic Mouth. The rewritten Fireball
    // replaces its old entry and adds nothing.
    EXPECT_EQ(index.Size(), 9u);
    const std::vector<std::string> folders = index.Folders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), "Wizard/4th Level/Deep"), folders.end());

    // A folder that goes takes its spells with it; a path outside every
    // caster folder is none of the index's business.
    tree.Remove("Wizard/4th Level/Deep/Ice Storm.txt");
    // Removed from the inside out, the file first and its two folders after it.
    tree.Remove("Wizard/4th Level/Deep");
    tree.Remove("Wizard/4th Level");
    index.Update({"Wizard/4th Level", "SpellBook/x.bk", "arvendo.cfg"});
    EXPECT_EQ(Names("ice"), List{});
    EXPECT_EQ(index.Size(), 8u);
}

TEST_F(SpellIndexTest, AnUnreadableFileIsLeftOutAndCountedOnce) {
    // A link to nothing lists as a file and cannot be opened, even by root.
    ASSERT_EQ(symlink("Nowhere.txt", "Wizard/1st Level/Lost.txt"), 0);
    // A second index is needed because the fixture built its own before the link existed.
    CSpellIndex fresh({"Wizard", "Priest"}, 2);
    fresh.Build();
    EXPECT_EQ(fresh.Size(), 8u);
    EXPECT_EQ(fresh.UnreadableCount(), 1u);
    // Names the broken link twice, by itself and through its folder. The count must stay at 1, so
    // it follows files and not failed attempts.
    fresh.Update({"Wizard/1st Level/Lost.txt", "Wizard/1st Level"});
    EXPECT_EQ(fresh.UnreadableCount(), 1u);
    // Creating the target makes the link readable too. Both paths then count as spells, which
    // takes the size from 8 to 10.
    tree.Write("Wizard/1st Level/Nowhere.txt", Spell("Lost", "Abjuration", false, "V", "x"));
    fresh.Update({"Wizard/1st Level/Lost.txt", "Wizard/1st Level/Nowhere.txt"});
    EXPECT_EQ(fresh.UnreadableCount(), 0u);
    EXPECT_EQ(fresh.Size(), 10u);
}

TEST(FindQuery, TyposAllowedByLength) {
    struct Case {
        const char* a;
        const char* b;
        bool within;
    };
    const Case cases[] = {
        {"mgic", "magic", false},  // four letters: none
        {"magc", "magic", false},
        {"magik", "magic", true},  // five: one
        {"amgic", "magic", true},  // a swap is one
        {"mgaik", "magic", false},
        {"fireblal", "fireball", true},
        {"fierblal", "fireball", false},  // eight: still one
        {"magicmisile", "magicmissile", true},
        {"magixmisile", "magicmissile", true},  // eleven: two
        {"magixmisle", "magicmissile", false},
    };
    // The allowance comes from the length of the first word, the typed one. "magixmisile" has
    // eleven letters and may have two errors: x for c and a missing s. "magixmisle" has ten and
    // the same allowance, but also lacks an i, which makes three.
    for (const Case& c : cases)
        EXPECT_EQ(WithinEdits(c.a, c.b, TypoAllowance(std::string_view(c.a).size())), c.within)
            << c.a << " / " << c.b;
}

}  // namespace
