#pragma once
// Random numbers for the game's scripts: one generator for the process,
// seeded from the device when it is first used. Tests seed it for a
// repeatable run.
#include <cstdint>

namespace hs {

// Uniform in [a, b], both ends included; the ends may come in either order.
// A range that is not a number gives a.
float random_range(float a, float b);
// Uniform in [lo, hi); lo when the range is empty.
int random_range(int lo, int hi);
void seed_random(std::uint32_t seed);

}  // namespace hs
