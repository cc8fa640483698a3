/*
 * Checks that sums and differences of signed integers stop at the bounds of their type instead of
 * wrapping round, with one table of cases run for 64-bit and 32-bit values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "economy/SaturatingAdd.h"

namespace {

template <class T>
struct SumCase {
    const char* name;
    T a;
    T b;
    T sum;
    T difference;  // a - b
};

template <class T>
void CheckSums() {
    constexpr T kMax = std::numeric_limits<T>::max();
    constexpr T kMin = std::numeric_limits<T>::min();
    // The last two cases guard against subtracting by adding the negated amount, as -kMin does not
    // fit the type. In 32 bits, 0 - kMin would be 2147483648 and is held at 2147483647, while -1 -
    // kMin is exactly 2147483647 and needs no holding.
    const SumCase<T> cases[] = {
        {"an ordinary gain", 1000, 25, 1025, 975},
        {"a negative amount spends", 1000, -300, 700, 1300},
        {"a gain that reaches the largest value exactly", kMax - 10, 10, kMax, kMax - 20},
        {"a gain past the largest value stays there", kMax - 10, 11, kMax, kMax - 21},
        {"a gain at the largest value stays there", kMax, 1, kMax, kMax - 1},
        {"the largest gain on the largest value", kMax, kMax, kMax, 0},
        {"a spend past the smallest value stays there", kMin + 5, -6, kMin, kMin + 11},
        {"subtracting the smallest value", 0, kMin, kMin, kMax},
        {"subtracting the smallest value from a negative one", -1, kMin, kMin, kMax},
    };
    for (const SumCase<T>& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference);
    }
}

TEST(SaturatingAddTest, SumsHoldAtTheBoundsOfTheirType) {
    {
        SCOPED_TRACE("64-bit: gold, crystals, keys, pieces");
        CheckSums<int64_t>();
    }
    {
        SCOPED_TRACE("32-bit: the rating, levels, reward amounts");
        CheckSums<int32_t>();
    }
}

}  // namespace
