#include "world/NPCFollow.h"

namespace hs {

void NPCFollow::place() {
    game_object().set_position(_player->position() + glm::vec3(x, y, z));
    game_object().set_rotation(_player->rotation());
}

void NPCFollow::on_enable() {
    if (!_player) return;
    // A child moves with the player even when it is not re-placed.
    game_object().set_parent(_player.get());
    place();
}

// After the frame's movement, so the follower never lags a frame behind.
void NPCFollow::late_update() {
    if (_player && IsFollowing) place();
}

void NPCFollow::describe(ComponentType<NPCFollow>& t) {
    t.field("_player", &NPCFollow::_player)
        .field("IsFollowing", &NPCFollow::IsFollowing)
        .field("x", &NPCFollow::x)
        .field("y", &NPCFollow::y)
        .field("z", &NPCFollow::z);
}

}  // namespace hs
