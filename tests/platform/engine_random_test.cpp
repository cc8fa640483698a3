/*
 * Checks that the random generator repeats its draws for a seed and keeps to its bounds. The
 * generator's state is shared by the whole process, so each test sets a seed first.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/engine/Random.h"

namespace {

TEST(RandomTest, ASeedReplaysTheSameDraws) {
    auto draw = [] {
        std::vector<int32_t> v;
        for (int i = 0; i < 50; ++i) {
            v.push_back(Random::Range(0, 1000));
        }
        return v;
    };
    Random::InitState(1234);
    auto first = draw();
    Random::InitState(1234);
    // Seeding again rewinds the sequence, so the same 50 draws must come back in the same order.
    EXPECT_EQ(draw(), first);
    Random::InitState(1235);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, IntegerDrawsExcludeTheUpperBoundUnlessInclusive) {
    Random::InitState(7);
    std::set<int32_t> seen;
    std::set<int32_t> seenInclusive;
    // Enough rounds for each of the five or six possible values to turn up, so the sets can be
    // compared exactly.
    for (int i = 0; i < 2000; ++i) {
        seen.insert(Random::Range(-2, 3));
        seenInclusive.insert(Random::RangeInclusive(-2, 3));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(seenInclusive, (std::set<int32_t>{-2, -1, 0, 1, 2, 3}));
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(0, 1), 0);
}

TEST(RandomTest, FloatDrawsStayWithinBothEnds) {
    Random::InitState(9);
    // Start values that fail the closing checks by themselves, so the draws have to come near both
    // ends.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(0.5f, 1.5f);
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 1.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.51f);
    EXPECT_GT(hi, 1.49f);
}

}  // namespace
