#pragma once
// A passer-by that falls when the car hits it and is gone a moment later.
#include "platform/media.h"
#include "platform/script.h"

namespace hs {

class Civilain_Handler : public Script {
public:
    Ref<AudioSource> hitSound;  // its object is shown on the hit; optional

    void on_collision_enter(GameObject& other) override;

    static void describe(ComponentType<Civilain_Handler>& t);
};

}  // namespace hs
