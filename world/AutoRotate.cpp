#include "world/AutoRotate.h"

#include "platform/engine.h"
#include "platform/transform_math.h"

namespace hs {

void AutoRotate::fixed_update() {
    // The frame's real time, so a paused game's fan turns on as it did.
    const glm::vec3 degrees = Axis * speed * float(engine().time().unscaled_delta_time);
    GameObject& o = game_object();
    const glm::quat turn = quat_from_euler(degrees);
    if (_RotSpace == RotationalSpace::Self) o.set_rotation(o.rotation() * turn);
    else o.set_rotation(turn * o.rotation());
}

void AutoRotate::describe(ComponentType<AutoRotate>& t) {
    t.field("_RotSpace", &AutoRotate::_RotSpace).field("Axis", &AutoRotate::Axis).field("speed", &AutoRotate::speed);
}

}  // namespace hs
