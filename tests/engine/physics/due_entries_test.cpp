// The order a sync visits its entries in: index order, also for entries marked during the visits
// and for an entry that took a removed one's place.

#include "engine/physics/due_entries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::physics_detail::DueEntries;

std::vector<size_t> visitAll(DueEntries& due) {
    std::vector<size_t> seen;
    due.visitInOrder([&](size_t index) { seen.push_back(index); });
    return seen;
}

TEST(DueEntries, VisitsInIndexOrderAcrossWords) {
    DueEntries due;
    EXPECT_FALSE(due.any());
    for (const size_t index : {130u, 3u, 64u, 63u, 3u}) {
        due.mark(index);
    }
    EXPECT_TRUE(due.any());
    EXPECT_EQ(visitAll(due), (std::vector<size_t>{3, 63, 64, 130}));
    EXPECT_FALSE(due.any()) << "a visit unmarks";
    EXPECT_TRUE(visitAll(due).empty());

    due.markAll(65);
    const std::vector<size_t> all = visitAll(due);
    ASSERT_EQ(all.size(), 65u);
    EXPECT_EQ(all.front(), 0u);
    EXPECT_EQ(all.back(), 64u);
    due.markAll(0);
    EXPECT_FALSE(due.any());
}

// A visit that marks others (a body taken apart marks its colliders) reaches the ones ahead in the
// same walk and leaves the ones behind, and itself, for the next.
TEST(DueEntries, MarksMadeDuringAWalkAheadAreVisitedBehindAreKept) {
    DueEntries due;
    due.mark(5);
    due.mark(70);
    std::vector<size_t> seen;
    due.visitInOrder([&](size_t index) {
        seen.push_back(index);
        if (index == 5) {
            due.mark(2);  // behind, same word
            due.mark(5);  // itself
            due.mark(9);  // ahead, same word
            due.mark(63); // the last bit of the word
            due.mark(200);
        }
        if (index == 70) {
            due.mark(66);
        }
    });
    EXPECT_EQ(seen, (std::vector<size_t>{5, 9, 63, 70, 200}));
    EXPECT_EQ(visitAll(due), (std::vector<size_t>{2, 5, 66}));
}

// Removal moves the last entry into the removed one's place, and its mark with it.
TEST(DueEntries, TheLastEntryTakesARemovedOnesPlaceWithItsMark) {
    struct Case {
        const char* what;
        std::vector<size_t> marked;
        size_t removed;
        size_t last;
        std::vector<size_t> expected;
    };
    const Case cases[] = {
        {"the last marked", {99}, 10, 99, {10}},    {"the removed one marked", {10}, 10, 99, {}},
        {"both", {10, 99}, 10, 99, {10}},           {"others stay", {4, 50}, 10, 99, {4, 50}},
        {"the last removed", {4, 99}, 99, 99, {4}},
    };
    for (const Case& c : cases) {
        DueEntries due;
        for (const size_t index : c.marked) {
            due.mark(index);
        }
        due.swapRemoved(c.removed, c.last);
        EXPECT_EQ(visitAll(due), c.expected) << c.what;
    }
}

} // namespace
