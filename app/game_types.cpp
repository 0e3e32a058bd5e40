/*
 * Registers the script types of the engine and of each game folder in one fixed order, and finds
 * the assets folder to start from.
 */
#include "app/game_types.h"

#include <cstdlib>

#include "app/demo_scripts.h"
#include "daymode/daymode_types.h"
#include "family/family_types.h"
#include "football/football_types.h"
#include "menus/menus_types.h"
#include "platform/platform_types.h"
#include "rewards/rewards_types.h"
#include "services/services_types.h"
#include "shell/shell_types.h"
#include "world/world_types.h"

#ifndef HS_SOURCE_DIR
#define HS_SOURCE_DIR "."
#endif

namespace hs {

void register_game_types() {
    register_platform_types();
    register_demo_scripts();
    // Before the shell: the menu classes take over the class-level fields
    // whose stand-ins the shell registers otherwise.
    register_menus_types();
    register_shell_types();
    register_services_types();
    register_world_types();
    register_family_types();
    register_daymode_types();
    register_football_types();
    register_rewards_types();
}

std::filesystem::path default_assets_dir() {
    // An HS_ASSETS that is set but empty counts as unset. The working directory's folder is taken
    // only if it holds scenes/build.json, so another folder that happens to be called assets does
    // not win over the source tree's.
    if (const char* env = std::getenv("HS_ASSETS"); env && *env) return env;
    if (std::filesystem::exists("assets/scenes/build.json")) return std::filesystem::absolute("assets");
    return std::filesystem::path(HS_SOURCE_DIR) / "assets";
}

}  // namespace hs
