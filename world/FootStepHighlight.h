#pragma once
// A footstep trail: one footprint after another lights up green, in walking
// order, to lead the player.
#include <vector>

#include "platform/media.h"
#include "platform/script.h"

namespace hs {

class FootStepHighlight : public Script {
public:
    std::vector<Ref<Renderer>> footsprite;  // in walking order
    float directionspeed = 0.5f;            // seconds per step
    int n = 0;                              // the step lit now

    void start() override;
    void pointing();

    static void describe(ComponentType<FootStepHighlight>& t);
};

}  // namespace hs
