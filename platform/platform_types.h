#pragma once
namespace hs {
// Registers every component type of the engine (widgets, media, physics,
// kits). Idempotent; the app and tests call it before loading scenes.
void register_platform_types();
}  // namespace hs
