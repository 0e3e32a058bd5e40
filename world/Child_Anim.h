#pragma once
// A child whose animation buttons, events and animation events choose by name.
#include <string>

#include "platform/media.h"
#include "platform/script.h"

namespace hs {

class Child_Anim : public Script {
public:
    Ref<Animator> anim;  // the object's own, taken on the first frame

    void start() override;
    void Anim_Play(const std::string& name);

    static void describe(ComponentType<Child_Anim>& t);
};

}  // namespace hs
