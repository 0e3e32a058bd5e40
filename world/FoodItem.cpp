/*
 * Toggles the renderer of FoodBox every half second, so a full blink takes one second and the
 * object itself stays active.
 */
#include "world/FoodItem.h"

#include "platform/media.h"

namespace hs {

void FoodItem::start() { invoke_repeating(&FoodItem::blinking, 0.5, 0.5); }

void FoodItem::blinking() {
    Renderer* mesh = FoodBox->get_component<Renderer>();
    if (mesh) mesh->set_enabled(!mesh->enabled());
}

void FoodItem::describe(ComponentType<FoodItem>& t) {
    t.field("FoodBox", &FoodItem::FoodBox).operation("blinking", &FoodItem::blinking);
}

}  // namespace hs
