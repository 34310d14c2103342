// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceChart.h"

#include <gtest/gtest.h>

namespace {

DiceStats Stats(const std::string& text) {
    DiceParseError parseError;
    const auto expr = ParseDice(text, parseError);
    EXPECT_TRUE(expr) << parseError.message;
    std::string error;
    return ComputeDiceStats(*expr, error).value_or(DiceStats{});
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(DiceChart, BarsOfEqualRangesThatSumToOne) {
    const DiceStats wide = Stats("100d20");
    const ValueBars bars = GroupValues(wide, kMaxChartBars);
    EXPECT_EQ(bars.width, 10);
    ASSERT_EQ(bars.bars.size(), 191u);  // 100..2000
    EXPECT_EQ(bars.bars.front().from, 100);
    EXPECT_EQ(bars.bars.front().to, 109);
    EXPECT_EQ(bars.bars.back().from, 2000);
    EXPECT_EQ(bars.bars.back().to, 2000);
    double sum = 0;
    for (const ValueBar& bar : bars.bars) sum += bar.probability;
    EXPECT_NEAR(sum, 1, 1e-9);
    // Few values: one bar each, those that cannot come up left out.
    EXPECT_EQ(GroupValues(Stats("2d6*2"), kMaxChartBars).bars.size(), 11u);
    // Over a wider common range, zero bars where the law has nothing.
    const ValueBars common = GroupValues(Stats("1d6"), 1, 18, kMaxChartBars);
    ASSERT_EQ(common.bars.size(), 18u);
    EXPECT_EQ(common.bars[17].probability, 0);

    const DiceStats d20 = Stats("1d20");
    EXPECT_NEAR(ChanceAtLeast(d20, 19), 0.1, 1e-12);
    EXPECT_NEAR(ChanceAtLeast(d20, -5), 1, 1e-12);
    EXPECT_EQ(ChanceAtLeast(d20, 21), 0);
}

TEST(DiceChart, AnSvgOfTwoLawsSideBySide) {
    const std::string svg = DiceChartSvg({
        {"4d6kh3", Stats("4d6kh3")},
        {"3d6[a<b&\"c\"]", Stats("3d6")},
    });
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // 16 bars each, a legend square each, and the background.
    EXPECT_EQ(Count(svg, "<rect "), 16u * 2 + 2 + 1);
    // The mean dashed, a deviation either side dotted, for each.
    EXPECT_EQ(Count(svg, "stroke-dasharray=\"6,3\""), 2u);
    EXPECT_EQ(Count(svg, "stroke-dasharray=\"2,3\""), 4u);
    // Text from the expression is escaped, never markup.
    EXPECT_NE(svg.find("3d6[a&lt;b&amp;&quot;c&quot;]"), std::string::npos);
    EXPECT_EQ(svg.find("a<b"), std::string::npos);
    EXPECT_NE(svg.find("mean 12.24, deviation 2.85 (exact)"), std::string::npos);
    EXPECT_NE(DiceChartSvg({{"4d6!kh3", Stats("4d6!kh3")}}).find("estimated from 100000 rolls"),
              std::string::npos);
}
