#pragma once
// Turns a displayed model slowly about the world's up axis.
#include "platform/script.h"

namespace hs {

class ItemRotationScript : public Script {
public:
    int speed = 50;  // degrees per second of game time

    void fixed_update() override;

    static void describe(ComponentType<ItemRotationScript>& t);
};

}  // namespace hs
