/*
 * Each update turns the rig by "Mouse X", shifts FollowCamera's static look offset by "Mouse Y",
 * then clears the rig's roll.
 */
#include "world/PlayerCamRotation.h"

#include "platform/input.h"
#include "platform/kits/follow_camera.h"
#include "platform/transform_math.h"

namespace hs {

void PlayerCamRotation::update() {
    const Input& in = Input::get();
    const float x = in.axis("Mouse X");
    const float y = in.axis("Mouse Y");
    GameObject& rig = game_object();
    // About the scene's up axis through its own position: the position stays.
    rig.set_rotation(quat_from_euler({0, x * rotationSpeed, 0}) * rig.rotation());

    float& offset = FollowCamera::look_offset;
    // With MinY -10 and MaxY 40 the range is 10 to 40: an offset of 38 and y of -0.5 give 43,
    // which is cut to 40.
    if (offset >= -MinY && offset <= MaxY) offset += y * -10;
    if (offset >= MaxY) offset = MaxY;
    if (offset <= -MinY) offset = -MinY;

    const glm::vec3 e = rig.euler_angles();
    rig.set_euler_angles({e.x, e.y, 0});
}

void PlayerCamRotation::describe(ComponentType<PlayerCamRotation>& t) {
    t.field("rotationSpeed", &PlayerCamRotation::rotationSpeed)
        .field("MinY", &PlayerCamRotation::MinY)
        .field("MaxY", &PlayerCamRotation::MaxY);
}

}  // namespace hs
