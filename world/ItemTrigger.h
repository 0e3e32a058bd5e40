#pragma once
// A trigger that raises designer-bound events when a collider with the
// target tag enters, stays or leaves.
#include <string>
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class ItemTrigger : public Script {
public:
    std::string TargetTag = "Player";
    std::vector<Binding> onTriggerEnter, onTriggerStay, onTriggerExit;

    void on_trigger_enter(GameObject& other) override;
    void on_trigger_stay(GameObject& other) override;
    void on_trigger_exit(GameObject& other) override;

    // For binding in the event lists.
    void SetTargetTag(std::string tag);
    void DestroyObject(GameObject* object);  // 0.5 s later

    static void describe(ComponentType<ItemTrigger>& t);
};

}  // namespace hs
