/*
 * Ties each day-mode component class to its string name; a new script needs its own line here.
 */
#include "daymode/daymode_types.h"

#include "daymode/LevelComplete.h"
#include "daymode/ZombieManager.h"
#include "daymode/skipbuttonoff.h"
#include "platform/reflect.h"

namespace hs {

void register_daymode_types() {
    register_component<ZombieManager>("ZombieManager");
    register_component<LevelComplete>("LevelComplete");
    register_component<skipbuttonoff>("skipbuttonoff");
}

}  // namespace hs
