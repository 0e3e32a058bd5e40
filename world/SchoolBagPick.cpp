/*
 * On contact with a "Hand" collider, flashes the story host if there is one, shows ChildBag and
 * the listed objects, then deactivates its own object.
 */
#include "world/SchoolBagPick.h"

#include "platform/show.h"
#include "world/StoryHost.h"

namespace hs {

void SchoolBagPick::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Hand")) return;
    if (StoryHost* story = story_host()) story->flash();
    ChildBag->set_active(true);
    show_all(Active_obj);
    game_object().set_active(false);
}

void SchoolBagPick::describe(ComponentType<SchoolBagPick>& t) {
    t.field("ChildBag", &SchoolBagPick::ChildBag).field("Active_obj", &SchoolBagPick::Active_obj);
}

}  // namespace hs
