#include "shell/PlayerPrefKeys.h"

#include "platform/engine.h"

namespace hs {

void PlayerPrefKeys::awake() { engine().scenes().dont_destroy_on_load(&game_object()); }

void PlayerPrefKeys::describe(ComponentType<PlayerPrefKeys>&) {}

}  // namespace hs
