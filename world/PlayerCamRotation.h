#pragma once
// The player's camera rig, turned by the look axes of the touch controls:
// "Mouse X" turns it about the scene's up axis, "Mouse Y" moves the camera
// kit's vertical look offset, kept within -MinY .. MaxY. The rig never rolls.
#include "platform/script.h"

namespace hs {

class PlayerCamRotation : public Script {
public:
    float rotationSpeed = 0.02f;  // degrees per unit of "Mouse X", each frame
    float MinY = -10;             // the offset stays at or above -MinY
    float MaxY = 40;

    void update() override;

    static void describe(ComponentType<PlayerCamRotation>& t);
};

}  // namespace hs
