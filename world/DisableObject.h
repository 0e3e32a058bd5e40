#pragma once
// A message or panel that hides itself a while after each time it is shown.
#include "platform/script.h"

namespace hs {

class DisableObject : public Script {
public:
    float DisableTime = 0;  // seconds shown

    void on_enable() override;
    void DisablePanel();

    static void describe(ComponentType<DisableObject>& t);
};

}  // namespace hs
