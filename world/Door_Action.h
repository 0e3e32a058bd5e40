#pragma once
// A door trigger on one side of a door. Entering arms it and offers the door
// button; the button opens every armed door still shown (the flag survives
// leaving), each swinging to its own side's state.
#include <vector>

#include "platform/media.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace hs {

class Door_Action : public Script {
public:
    Ref<Animator> _door;         // states "DoorInside" and "DoorOutside"
    Ref<GameObject> door_knob;   // optional: the player turns to face it
    bool innertriger = false;    // the trigger on the inner side
    std::vector<Ref<GameObject>> ActiveObjs, DeactiveObjs;
    bool _this = false;          // armed: the player has entered

    void on_trigger_enter(GameObject& other) override;
    void on_trigger_exit(GameObject& other) override;
    void Open();
    Routine Open_Delay();

    static void describe(ComponentType<Door_Action>& t);
};

}  // namespace hs
