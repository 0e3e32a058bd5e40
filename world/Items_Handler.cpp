/*
 * Toggles the item's renderer on a repeating timer and reacts when a collider tagged "Hand"
 * enters. That entry first hides the pick button and switches both object lists, whatever the item
 * is called. Item_Name then decides whether the item itself goes, and which objective line and
 * hand object follow.
 */
#include "world/Items_Handler.h"

#include "platform/media.h"
#include "platform/show.h"
#include "platform/ui.h"
#include "world/Hand_objects.h"
#include "world/PlayerHud.h"

namespace hs {

void Items_Handler::start() { invoke_repeating(&Items_Handler::blinking, 0.5, 0.5); }

void Items_Handler::blinking() {
    // Toggles just the renderer, not the object, so the item stays active while unseen; at 0.5 s
    // per toggle a full blink takes one second.
    if (Renderer* mesh = get_component<Renderer>()) mesh->set_enabled(!mesh->enabled());
}

void Items_Handler::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Hand")) return;
    PlayerHud* hud = player_hud();
    if (hud) hud->show_pick_button(false);
    show_all(nextActiveobjects);
    hide_all(DeactiveObjects);
    auto objective = [hud](const char* line) {
        if (hud) hud->write_objective(line);
    };
    if (Item_Name == "PetFood") {
        game_object().set_active(false);
        objective("Please go to the lawn and feed your pets.");
        Hand_objects::ins->petfood->set_active(true);
    } else if (Item_Name == "Book") {
        game_object().set_active(false);
    } else if (Item_Name == "SnakeCatcher") {
        game_object().set_active(false);
        objective("please go and kill the snake.");
        Hand_objects::ins->cane->set_active(true);
    }
    // Any other name: the item stays and keeps blinking.
}

void Items_Handler::describe(ComponentType<Items_Handler>& t) {
    t.field("Item_Name", &Items_Handler::Item_Name)
        .field("nextActiveobjects", &Items_Handler::nextActiveobjects)
        .field("DeactiveObjects", &Items_Handler::DeactiveObjects)
        .operation("blinking", &Items_Handler::blinking);
}

}  // namespace hs
