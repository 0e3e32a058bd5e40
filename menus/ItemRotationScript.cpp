/*
 * Applies a small turn at each fixed step, scaled by the step's length so the rate does not depend
 * on it.
 */
#include "menus/ItemRotationScript.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace hs {

void ItemRotationScript::fixed_update() {
    // At speed 50, a step of 0.02 s turns the model by 1 degree.
    const double degrees = speed * engine().time().fixed_delta_time;
    const glm::quat turn = glm::angleAxis(glm::radians(static_cast<float>(degrees)), glm::vec3(0, 1, 0));
    // World axis: the turn goes on the left.
    game_object().set_rotation(turn * game_object().rotation());
}

void ItemRotationScript::describe(ComponentType<ItemRotationScript>& t) {
    t.field("speed", &ItemRotationScript::speed);
}

}  // namespace hs
