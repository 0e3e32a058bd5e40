#pragma once
// A splash of water that flickers (its sprite mirrored ten times a second)
// and is gone four seconds after it is shown.
#include "platform/media.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace hs {

class WaterSplashing : public Script {
public:
    Ref<SpriteRenderer> watersprite;  // its own, taken on the first frame

    void on_enable() override;
    void start() override;
    void splashing();
    Routine Water_Off();

    static void describe(ComponentType<WaterSplashing>& t);
};

}  // namespace hs
