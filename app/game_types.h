#pragma once
#include <filesystem>

namespace hs {
// Registers every script type the game's scenes may name: the engine's and
// each game folder's. Idempotent.
void register_game_types();
// The assets folder: --assets, else $HS_ASSETS, else ./assets, else the
// source tree's.
std::filesystem::path default_assets_dir();
}  // namespace hs
