/*
 * On contact with a "Hand" collider, switches both lists, flashes the story host if there is one,
 * then deactivates itself.
 */
#include "world/Objects_Handler.h"

#include "platform/show.h"
#include "world/StoryHost.h"

namespace hs {

void Objects_Handler::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Hand")) return;
    show_all(Active_obj);
    // Hiding runs second, so an object in both lists ends up hidden.
    hide_all(deactive_obj);
    if (StoryHost* story = story_host()) story->flash();
    game_object().set_active(false);
}

void Objects_Handler::describe(ComponentType<Objects_Handler>& t) {
    t.field("Active_obj", &Objects_Handler::Active_obj).field("deactive_obj", &Objects_Handler::deactive_obj);
}

}  // namespace hs
