// SPDX-License-Identifier: GPL-3.0-or-later
// The sample data folder's spell books load, name spells that exist in the
// sample library, and are written back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "books/BookArchive.h"
#include "books/SpellBook.h"
#include "spells/SpellFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

TEST(SampleBooks, LoadAndNameExistingSpells) {
    const std::string sample = SourceDir() + "/data/sample";
    const fs::path old = fs::current_path();
    // The book paths used below, such as "SpellBook/" plus the name, are relative, so the test has
    // to stand in the sample folder before it lists or loads anything.
    fs::current_path(sample);
    ScriptedPrompter prompter;
    CSpellBook book(prompter);
    const std::vector<std::string> names = CSpellBook::ListBooks();
    EXPECT_EQ(names, (std::vector<std::string>{"Elandra", "Thornwick"}));
    std::vector<std::string> casters;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(book.LoadBook(name), LoadOutcome::Loaded);
        std::size_t spells = 0;
        for (const CGroupSpell& g : book.m_aGroups) {
            // Only the last caster noted is compared, so a run of groups of one caster counts
            // once, even across two books. A caster that came back after another would be added
            // again and fail the check on the order.
            if (casters.empty() || casters.back() != g.m_strCaster)
                casters.push_back(g.m_strCaster);
            for (std::string_view spell : g.m_aSpells) {
                ++spells;
                EXPECT_TRUE(fs::is_regular_file(BuildSpellPath(g.m_strCaster, g.m_strLevel, spell)))
                    << spell;
            }
        }
        EXPECT_EQ(spells, 12u);
        std::ifstream in("SpellBook/" + name + ".bk", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(WriteBookArchive(book.m_aGroups), bytes.str());
    }
    EXPECT_EQ(casters, (std::vector<std::string>{"Wizard", "Priest", "Druid"}));
    fs::current_path(old);
    // Neither load showed a box. The second one also replaces a book with no changes, so there was
    // nothing to save first.
    EXPECT_TRUE(prompter.shown().empty());
}
