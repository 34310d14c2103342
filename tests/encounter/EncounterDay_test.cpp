// SPDX-License-Identifier: GPL-3.0-or-later
// The encounter's use of a book's day: the ready copies it offers, and the
// copy marked cast in the day's file.
#include "encounter/EncounterDay.h"

#include <gtest/gtest.h>

#include "books/BookArchive.h"
#include "books/BookDay.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace {

// Bria's book holds Sleep and Light (Wizard/1) and Bless (Priest/1); her day
// has two Sleeps (one cast), a Light, and a Priest's Bless at level 3.
class EncounterDay : public testing::Test {
  protected:
    EncounterDay()
        : m_tree({{"SpellBook/Bria.bk",
                   WriteBookArchive({{"Priest", "1", CStringArray{"Bless"}},
                                     {"Wizard", "1", CStringArray{"Light", "Sleep"}}})},
                  {"SpellBook/Aldo.bk", WriteBookArchive({})}}) {
        std::string error;
        const bool made = ChangeBookDay(
            "Bria", m_prompter,
            [](CSpellDay& day) {
                std::string why = day.SetCaster("Wizard", 5, 0, "", {4});
                if (why.empty()) why = day.Memorize("Wizard", "1", "Sleep", 2);
                if (why.empty()) why = day.Memorize("Wizard", "1", "Light");
                if (why.empty()) why = day.CastSpell("Wizard", "1", "Sleep");
                if (why.empty()) why = day.SetCaster("Priest", 3, 0, "", {1});
                if (why.empty()) why = day.Memorize("Priest", "1", "Bless");
                return why;
            },
            error);
        EXPECT_TRUE(made) << error;
    }

    std::vector<ReadyCopy> Ready(const std::string& book) {
        std::string error;
        const std::optional<std::vector<ReadyCopy>> copies = ReadyCopies(book, m_prompter, error);
        EXPECT_TRUE(copies) << error;
        return copies.value_or(std::vector<ReadyCopy>{});
    }

    TempTree m_tree;
    ScriptedPrompter m_prompter;
};

TEST_F(EncounterDay, OffersTheReadyCopiesAndMarksOneCast) {
    EXPECT_EQ(BooksWithDay(), std::vector<std::string>{"Bria"});
    const std::vector<ReadyCopy> ready = Ready("Bria");
    const std::vector<ReadyCopy> expected = {{"Wizard", "1", "Sleep", 5, 1},
                                             {"Wizard", "1", "Light", 5, 1},
                                             {"Priest", "1", "Bless", 3, 1}};
    ASSERT_EQ(ready, expected);

    std::string error;
    ASSERT_TRUE(CastFromDay("Bria", ready[0], m_prompter, error)) << error;
    EXPECT_EQ(Ready("Bria"), std::vector<ReadyCopy>(expected.begin() + 1, expected.end()));
    // The last copy gone (here or by another program): refused, with why.
    EXPECT_FALSE(CastFromDay("Bria", ready[0], m_prompter, error));
    EXPECT_NE(error.find("no ready copy"), std::string::npos) << error;

    // A book without a day has nothing ready; no book is an error.
    EXPECT_TRUE(Ready("Aldo").empty());
    m_prompter.AllowAny();
    EXPECT_FALSE(ReadyCopies("Nobody", m_prompter, error));
    EXPECT_FALSE(CastFromDay("Nobody", ready[1], m_prompter, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
