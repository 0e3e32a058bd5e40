#pragma once

namespace hs {

// The daily-reward calendar and the gift wheel.
void register_rewards_types();

}  // namespace hs
