#pragma once

namespace hs {

// Registers every household-object, pick-up and countdown script.
void register_world_types();

}  // namespace hs
