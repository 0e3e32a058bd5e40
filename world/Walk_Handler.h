#pragma once
// A family member who walks to the parked car and, on reaching it, hands the
// game over to driving. The driving controller raises IsMove; arrival at the
// "DummyCar" ends the walk.
#include <vector>

#include "platform/script.h"

namespace hs {

class Walk_Handler : public Script {
public:
    static bool IsMove;  // walking is on

    Ref<GameObject> target;  // where to walk: the waiting car
    float Speed = 0.005f;    // scene units per frame, whatever the frame time
    std::vector<Ref<GameObject>> Obj_Active, ObjectDiactive;  // shown / hidden on arrival

    void start() override;
    void update() override;
    void on_trigger_enter(GameObject& other) override;

    static void describe(ComponentType<Walk_Handler>& t);
};

}  // namespace hs
