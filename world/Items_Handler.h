#pragma once
// An item that blinks until the player's hand picks it up; by its name it
// also fills a hand slot and sets the next objective.
#include <string>
#include <vector>

#include "platform/script.h"

namespace hs {

class Items_Handler : public Script {
public:
    std::string Item_Name;  // "PetFood", "Book", "SnakeCatcher" or empty
    std::vector<Ref<GameObject>> nextActiveobjects, DeactiveObjects;

    void start() override;
    void on_trigger_enter(GameObject& other) override;
    void blinking();

    static void describe(ComponentType<Items_Handler>& t);
};

}  // namespace hs
