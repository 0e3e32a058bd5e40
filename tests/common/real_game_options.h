#pragma once
// The real game as tests and benchmarks start it: the project's assets and
// every script type over a data folder of the caller's, and the level the
// level list would have chosen, set by name before the first scene as the
// list sets it.
#include <filesystem>

#include "app/game_types.h"
#include "platform/game_host.h"
#include "platform/reflect.h"

namespace hs::test {

inline GameOptions real_game_options(const std::filesystem::path& data_dir) {
    GameOptions go;
    go.data_dir = data_dir;
    go.assets_dir = std::filesystem::path(HS_SOURCE_DIR) / "assets";
    go.register_types = register_game_types;
    return go;
}

// LevelSelectionHandler.Level_No: the family or football level to play.
inline void choose_level(long long n) {
    if (const TypeInfo* t = TypeRegistry::get().find("LevelSelectionHandler"))
        if (const FieldInfo* f = t->find_static_field("Level_No")) f->codec->set(f->static_address, n);
}

}  // namespace hs::test
