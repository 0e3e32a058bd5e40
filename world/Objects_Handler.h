#pragma once
// A general pick-up: the hand takes it once and it switches two lists.
#include <vector>

#include "platform/script.h"

namespace hs {

class Objects_Handler : public Script {
public:
    std::vector<Ref<GameObject>> Active_obj, deactive_obj;

    void on_trigger_enter(GameObject& other) override;

    static void describe(ComponentType<Objects_Handler>& t);
};

}  // namespace hs
