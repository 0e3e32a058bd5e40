#pragma once
// Food that blinks to draw the player's eye.
#include "platform/script.h"

namespace hs {

class FoodItem : public Script {
public:
    Ref<GameObject> FoodBox;  // its mesh blinks

    void start() override;
    void blinking();

    static void describe(ComponentType<FoodItem>& t);
};

}  // namespace hs
