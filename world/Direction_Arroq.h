#pragma once
// An arrow that points at whichever shown object carries the tag "target".
#include "platform/script.h"

namespace hs {

class Direction_Arroq : public Script {
public:
    Ref<GameObject> target;
    Ref<GameObject> _target;  // its placement, kept between frames

    void start() override;
    void update() override;

    static void describe(ComponentType<Direction_Arroq>& t);
};

}  // namespace hs
