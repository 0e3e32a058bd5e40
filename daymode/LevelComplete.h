#pragma once
// A finish volume of a day-mode level: the player walking (or the car's
// rider driving) into it wins the level.
#include "platform/script.h"

namespace hs {

class LevelComplete : public Script {
public:
    void on_trigger_enter(GameObject& other) override;
};

}  // namespace hs
