#pragma once
// Plays a state on its object's animation controller every time the object
// is shown.
#include <string>

#include "platform/media.h"
#include "platform/script.h"

namespace hs {

class AnimationOnStart : public Script {
public:
    std::string AnimationName;
    Ref<Animator> animator;  // its own, taken when created

    void awake() override;
    void on_enable() override;

    static void describe(ComponentType<AnimationOnStart>& t);
};

}  // namespace hs
