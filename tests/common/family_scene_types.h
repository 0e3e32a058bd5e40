#pragma once
// Every script type the family scene uses: the app's list without its demo
// scripts, for tests that load the real family scene or build one like it.
#include "family/family_types.h"
#include "menus/menus_types.h"
#include "platform/platform_types.h"
#include "services/services_types.h"
#include "shell/shell_types.h"
#include "world/world_types.h"

namespace hs::test {

inline void register_family_scene_types() {
    register_platform_types();
    register_menus_types();
    register_shell_types();
    register_services_types();
    register_world_types();
    register_family_types();
}

}  // namespace hs::test
