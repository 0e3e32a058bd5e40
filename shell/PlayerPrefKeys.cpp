#include "shell/PlayerPrefKeys.h"

#include "platform/engine.h"

namespace hs {

// On the first frame, not in awake: moving a root out of a scene while that
// scene is going live makes the engine skip the next root.
void PlayerPrefKeys::start() { engine().scenes().dont_destroy_on_load(&game_object()); }

void PlayerPrefKeys::describe(ComponentType<PlayerPrefKeys>&) {}

}  // namespace hs
