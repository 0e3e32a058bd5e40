#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace hs {

namespace {

std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

}  // namespace

float random_range(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return a;
    if (a > b) std::swap(a, b);
    if (a == b) return a;
    // The distribution leaves out its upper end; one step past b takes it in.
    std::uniform_real_distribution<float> d(a, std::nextafter(b, std::numeric_limits<float>::max()));
    return std::min(d(generator()), b);
}

int random_range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(generator());
}

void seed_random(std::uint32_t seed) { generator().seed(seed); }

}  // namespace hs
