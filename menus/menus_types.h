#pragma once
namespace hs {
// Registers the menu scene's script types. Idempotent.
void register_menus_types();
}  // namespace hs
