#pragma once

namespace hs {

// Registers every script of the family story scene.
void register_family_types();

}  // namespace hs
