/*
 * Passes a "Player"-tagged entry on to the live ZombieManager, whose levelOver flag absorbs repeat
 * entries.
 */
#include "daymode/LevelComplete.h"

#include "daymode/ZombieManager.h"

namespace hs {

void LevelComplete::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Player")) return;
    if (ZombieManager* z = ZombieManager::instance.get()) z->levelcomplete();
}

}  // namespace hs
