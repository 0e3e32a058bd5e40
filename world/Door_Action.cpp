/*
 * Entering the trigger sets _this, without which Open() does nothing. Open() turns the player to
 * the knob and switches the two object lists at once, while a routine moves the door one second
 * later and then hides this trigger object.
 */
#include "world/Door_Action.h"

#include "platform/engine.h"
#include "platform/show.h"
#include "world/PlayerHud.h"
#include "world/StoryHost.h"

namespace hs {

void Door_Action::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Player")) return;
    _this = true;
    if (PlayerHud* hud = player_hud()) hud->show_door_button(true);
}

void Door_Action::on_trigger_exit(GameObject& other) {
    if (!other.compare_tag("Player")) return;
    if (PlayerHud* hud = player_hud()) hud->show_door_button(false);
}

void Door_Action::Open() {
    if (!_this) return;
    start_routine(&Door_Action::Open_Delay);
    StoryHost* story = story_host();
    // With no story host there is no player to turn, but the door still opens.
    if (GameObject* player = story ? story->played_character() : nullptr) {
        if (GameObject* knob = door_knob.get()) player->look_at(*knob);
        // Facing a knob above or below tilts the player: stand upright again.
        glm::vec3 e = player->euler_angles();
        // Keeps the heading and drops pitch and roll: (20, 90, 0) becomes (0, 90, 0).
        if (e.x > 0) player->set_euler_angles({0, e.y, 0});
    }
    show_all(ActiveObjs);
    hide_all(DeactiveObjs);
}

Routine Door_Action::Open_Delay() {
    co_await wait(1);
    // Hiding the trigger comes after this, once the door has been told to move.
    _door->play(innertriger ? "DoorInside" : "DoorOutside");
    game_object().set_active(false);
}

void Door_Action::describe(ComponentType<Door_Action>& t) {
    t.field("_door", &Door_Action::_door)
        .field("door_knob", &Door_Action::door_knob)
        .field("innertriger", &Door_Action::innertriger)
        .field("ActiveObjs", &Door_Action::ActiveObjs)
        .field("DeactiveObjs", &Door_Action::DeactiveObjs)
        .field("_this", &Door_Action::_this)
        .operation("Open", &Door_Action::Open)
        .routine("Open_Delay", &Door_Action::Open_Delay);
}

}  // namespace hs
