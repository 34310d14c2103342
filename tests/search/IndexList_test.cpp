// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/IndexList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reads back through GetAt over the range 0 to Size() - 1, so comparing the result checks count,
// order and values together, but not spare capacity.
std::vector<int> Entries(const IndexList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Size(); ++i) out.push_back(list.GetAt(i));
    return out;
}

TEST(IndexList, GrowsInStepsOfFive) {
    IndexList list;
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.GetAt(0), -1);
    // Capacity after each Add: the first goes from 0 to 5, the sixth entry makes it 10, the
    // eleventh 15.
    const int expectedCapacity[] = {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15};
    for (int i = 0; i < 11; ++i) {
        list.Add(i * 3);
        EXPECT_EQ(list.Capacity(), expectedCapacity[i]) << i;
        EXPECT_EQ(list.Size(), i + 1);
    }
    EXPECT_EQ(Entries(list), (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
    EXPECT_EQ(list.GetAt(-1), -1);
    EXPECT_EQ(list.GetAt(list.Size()), -1);
}

TEST(IndexList, ReceivesPositionsStraightIntoTheBlock) {
    IndexList list;
    list.Add(9);
    // Drops the 9 already stored and sets the capacity to exactly 3, not rounded up to a step of
    // five.
    list.Reallocate(3);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_EQ(list.GetAt(0), -1);
    // SetCount makes the three slots count as entries at once; their values are then written
    // through the span, without Add.
    const std::span<int> block = list.SetCount(3);
    ASSERT_EQ(block.size(), 3u);
    const int selected[] = {1, 4, 7};
    std::copy(std::begin(selected), std::end(selected), block.begin());
    EXPECT_EQ(Entries(list), (std::vector<int>{1, 4, 7}));
    list.Add(8);  // full: grows by five
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(Entries(list), (std::vector<int>{1, 4, 7, 8}));

    // SetCount never reaches past the block.
    EXPECT_EQ(list.SetCount(100).size(), 8u);
    EXPECT_EQ(list.Size(), 8);
    EXPECT_EQ(list.SetCount(-2).size(), 0u);
    EXPECT_EQ(list.Size(), 0);
    // A negative size acts as zero. With no block SetCount has nothing to hand out, yet Add can
    // still grow from there.
    list.Reallocate(-1);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.SetCount(1).size(), 0u);
    list.Reallocate(0);
    list.Add(5);
    EXPECT_EQ(list.Capacity(), 5);
}

TEST(IndexList, CopyIsExact) {
    IndexList seven;
    for (int v : {4, 0, 2, 2, 9, 1, 6}) seven.Add(v);
    IndexList copy;
    // Gives the target an entry of its own, so that a Copy that appended would show.
    copy.Add(42);
    copy.Copy(seven);
    EXPECT_EQ(Entries(copy), (std::vector<int>{4, 0, 2, 2, 9, 1, 6}));

    copy.Copy(IndexList());
    EXPECT_EQ(copy.Size(), 0);
    EXPECT_EQ(copy.GetAt(0), -1);

    seven.Copy(seven);
    EXPECT_EQ(Entries(seven), (std::vector<int>{4, 0, 2, 2, 9, 1, 6}));
}

}  // namespace
