#pragma once
// The child's school bag: picked up by the player's hand once.
#include <vector>

#include "platform/script.h"

namespace hs {

class SchoolBagPick : public Script {
public:
    Ref<GameObject> ChildBag;
    std::vector<Ref<GameObject>> Active_obj;

    void on_trigger_enter(GameObject& other) override;

    static void describe(ComponentType<SchoolBagPick>& t);
};

}  // namespace hs
