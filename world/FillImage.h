#pragma once
// A bar that fills once, at a steady rate, and stays full.
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class FillImage : public Script {
public:
    bool isFill = false;  // set once full
    Ref<Image> img;       // its own, taken on the first frame
    float Speed = 0;      // fill per second

    void start() override;
    void update() override;

    static void describe(ComponentType<FillImage>& t);
};

}  // namespace hs
