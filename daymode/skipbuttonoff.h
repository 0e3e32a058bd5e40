#pragma once
// Where a day-mode level stops offering the skip: the player entering the
// volume hides the skip button.
#include "platform/script.h"

namespace hs {

class skipbuttonoff : public Script {
public:
    Ref<GameObject> skipbtn;

    void on_trigger_enter(GameObject& other) override;

    static void describe(ComponentType<skipbuttonoff>& t);
};

}  // namespace hs
