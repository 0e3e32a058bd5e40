#pragma once

namespace hs {

// Registers every script of the day-mode scene.
void register_daymode_types();

}  // namespace hs
