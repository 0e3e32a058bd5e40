/*
 * A collision with the object named exactly "CarDodge" sets the "Dead" flag, shows the hit sound's
 * object and schedules this object's removal.
 */
#include "world/Civilain_Handler.h"

#include "platform/engine.h"

namespace hs {

namespace {
constexpr double k_gone_after = 0.006;  // game seconds: long enough for the fall to start
}

void Civilain_Handler::on_collision_enter(GameObject& other) {
    if (other.name() != "CarDodge") return;
    // A missing animator or sound skips its own step only.
    if (auto* a = game_object().get_component<Animator>()) a->set_bool("Dead", true);
    if (hitSound) hitSound->game_object().set_active(true);
    engine().destroy(&game_object(), k_gone_after);
}

void Civilain_Handler::describe(ComponentType<Civilain_Handler>& t) {
    t.field("hitSound", &Civilain_Handler::hitSound);
}

}  // namespace hs
