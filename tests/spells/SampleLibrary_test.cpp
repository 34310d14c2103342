// SPDX-License-Identifier: GPL-3.0-or-later
// The sample data folder shipped with the program: its configuration loads,
// and every spell is well formed and found under some school of its caster,
// both by its own schools and by the wizard schools.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/Profile.h"
#include "spells/CasterConfigFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace {

using Strings = std::vector<std::string>;

// Runs its tests inside the sample folder, with the configuration already loaded.
class SampleLibraryTest : public testing::Test {
  protected:
    void SetUp() override {
        // The old folder is saved before the change, since the loader and the library calls work
        // with paths relative to the current one. TearDown also runs when the load check fails, so
        // the folder is put back in that case too.
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(SourceDir() + "/data/sample");
        CCasterConfigFile file(prompter);
        ASSERT_TRUE(file.LoadCasters(casters, table, profile));
    }
    void TearDown() override { std::filesystem::current_path(m_old); }

    // Every school index of the caster's row under which the spell is listed.
    Strings SchoolsOf(const std::string& caster, const std::string& line) {
        Strings found;
        // The names come from the first group of the effective row, so with the wizard option set
        // the wizard row is used. A null group ends the loop at once and gives an empty list.
        const CasterSchoolTable::Group* names =
            table.GroupAt(EffectiveRow(caster, casters, profile), 0);
        for (std::size_t i = 0; names && i < names->size(); ++i) {
            if (SpellMatchesSchool(caster, static_cast<int>(i), line, casters, table, profile))
                found.push_back((*names)[i]);
        }
        return found;
    }

    ScriptedPrompter prompter;
    MemoryProfile profile;
    Strings casters;
    CasterSchoolTable table;

  private:
    std::filesystem::path m_old;
};

TEST_F(SampleLibraryTest, ConfigurationHasParallelGroups) {
    EXPECT_EQ(casters, (Strings{"Wizard", "Priest", "Druid"}));
    EXPECT_EQ(table.GroupCount(), 2);
    EXPECT_EQ(table.RowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(table.GroupAt(row, 1), nullptr);
        // One school index is used for both groups of a row, so groups of different length would
        // leave a school without its second name. The null check above must stop the test before
        // this dereference.
        EXPECT_EQ(table.GroupAt(row, 0)->size(), table.GroupAt(row, 1)->size()) << row;
        EXPECT_EQ(ListLevelNames(casters[static_cast<std::size_t>(row)]),
                  (Strings{"1st Level", "2nd Level", "3rd Level"}));
    }
    EXPECT_TRUE(prompter.failures().empty());
}

TEST_F(SampleLibraryTest, EverySpellIsWellFormedAndHasASchool) {
    // Same order as the fields array below, since the two are compared by index.
    const char* const labels[] = {"Range: ",        "Components: ",     "Duration: ",
                                  "Casting Time: ", "Area of Effect: ", "Saving Throw: "};
    int spells = 0, reversible = 0, everySchool = 0;
    for (const LibraryNode& caster : BuildLibraryTree(casters)) {
        for (const LibraryNode& level : caster.children) {
            ASSERT_EQ(level.kind, LibraryNode::Kind::Folder);
            for (const LibraryNode& spell : level.children) {
                SCOPED_TRACE(caster.text + "/" + level.text + "/" + spell.text);
                ASSERT_EQ(spell.kind, LibraryNode::Kind::File);
                // The path is put together again from the texts of the tree nodes, which ties the
                // tree, the path builder and the parser to one another.
                const std::optional<SpellRecord> r =
                    ParseSpellFile(BuildSpellPath(caster.text, level.text, spell.text), prompter);
                ASSERT_TRUE(r.has_value());
                ++spells;
                reversible += r->reversible;
                EXPECT_EQ(r->title, spell.text);
                const std::string* fields[] = {&r->range,       &r->components,   &r->duration,
                                               &r->castingTime, &r->areaOfEffect, &r->savingThrow};
                // Searching backwards from position 0 can match only at the very start, so this is
                // a prefix test.
                for (int i = 0; i < 6; ++i) EXPECT_EQ(fields[i]->rfind(labels[i], 0), 0u) << i;
                EXPECT_GT(r->description.size(), 80u);
                EXPECT_EQ(r->description.find("\r\n\r\n"), std::string::npos);

                const bool isWizard = caster.text == kWizardCaster;
                // The separator must be missing for Wizard and present for the others, because
                // those lines are split there.
                EXPECT_EQ(r->schoolLine.find(kSphereSeparator) == std::string::npos, isWizard);
                // Adds one when the spell is listed under every school of its caster.
                everySchool +=
                    SchoolsOf(caster.text, r->schoolLine).size() ==
                    table.GroupAt(EffectiveRow(caster.text, casters, profile), 0)->size();
                EXPECT_FALSE(SchoolsOf(caster.text, r->schoolLine).empty());
                if (!isWizard) {
                    // The option is set only for this check and then cleared, because the profile
                    // serves the following spells as well.
                    profile.WriteProfileInt("Options", caster.text, 1);
                    EXPECT_FALSE(SchoolsOf(caster.text, r->schoolLine).empty());
                    profile.WriteProfileInt("Options", caster.text, 0);
                }
                // The search returns the first match in the caster's folder, so a spell name used
                // in two levels would fail here for the later one.
                EXPECT_EQ(FindSpellFile(caster.text, spell.text + ".txt", prompter),
                          BuildSpellPath(caster.text, level.text, spell.text));
            }
        }
    }
    // The lower bounds keep the test from passing on an empty or half-read folder, where the loops
    // above would check nothing.
    EXPECT_GE(spells, 60);
    EXPECT_GE(reversible, 6);
    EXPECT_GE(everySchool, 4);
    EXPECT_TRUE(prompter.shown().empty());
}

}  // namespace
