#pragma once
// The wrong-way warning: shown and hidden in turn, half a second each,
// for as long as its object is shown.
#include "platform/script.h"

namespace hs {

class WrongWayAlert : public Script {
public:
    Ref<GameObject> AlertText;
    bool isOn = false;

    void start() override;
    void colorChange();

    static void describe(ComponentType<WrongWayAlert>& t);
};

}  // namespace hs
