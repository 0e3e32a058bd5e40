// Random ranges: both ends reachable for floats, either order, and the
// degenerate ranges answer without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/random.h"

namespace hs {
namespace {

TEST(RandomRange, FloatsStayInsideEitherWayRoundAndEmptyRangesGiveTheirEnd) {
    seed_random(7);
    for (auto [a, b] : {std::pair{-800.0f, -1000.0f}, std::pair{2.0f, 3.0f}}) {
        const float lo = std::min(a, b), hi = std::max(a, b);
        for (int i = 0; i < 10000; ++i) {
            const float v = random_range(a, b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    EXPECT_EQ(random_range(5.0f, 5.0f), 5.0f);
    EXPECT_EQ(random_range(1.0f, NAN), 1.0f);
    EXPECT_EQ(random_range(INFINITY, 2.0f), INFINITY);
}

TEST(RandomRange, WholeNumbersLeaveOutTheUpperEnd) {
    seed_random(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(random_range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(random_range(3, 3), 3);
    EXPECT_EQ(random_range(3, -1), 3);
}

// A tiny range of two neighbouring floats takes in both.
TEST(RandomRange, BothEndsOfAFloatRangeCanComeOut) {
    seed_random(7);
    const float a = 1.0f, b = std::nextafter(1.0f, 2.0f);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(random_range(a, b));
    EXPECT_EQ(seen, (std::set<float>{a, b}));
}

}  // namespace
}  // namespace hs
