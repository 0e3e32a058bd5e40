#pragma once

namespace hs {

// Registers every script of the football scene.
void register_football_types();

}  // namespace hs
