#include "shell/shell_types.h"

#include "shell/ClassFields.h"
#include "shell/LoadScene.h"
#include "shell/SplashScreen.h"
#include "shell/saved_state.h"
#include "shell/splash.h"

namespace hs {

void register_shell_types() {
    register_component<PlayerPrefKeys>("PlayerPrefKeys");
    register_component<splash>("splash");
    register_component<SplashScreen>("SplashScreen");
    register_component<LoadScene>("LoadScene");
    // MainMenu, LevelSelectionHandler and Character_Selection register their
    // class-level fields themselves (menus/); these owners have no screen
    // yet (saved_state.h tells how one takes over).
    register_class_fields<saved::GlobalScripts>("GlobalScripts");
    register_class_fields<SaveLoadTimeData>("SaveLoadTimeData");
}

}  // namespace hs
