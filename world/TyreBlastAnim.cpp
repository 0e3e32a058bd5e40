/*
 * Runs a timed door scene whenever its object is enabled: the parked car's door opens, closes, and
 * then the level controller flashes and puts the player back at the start for the current level
 * number. The controller and the door are looked up afresh at each step, and a missing one raises
 * an error that names it.
 */
#include "world/TyreBlastAnim.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/media.h"
#include "shell/saved_state.h"
#include "world/StoryHost.h"

namespace hs {

namespace {

StoryHost& host() {
    if (StoryHost* h = story_host()) return *h;
    throw std::runtime_error("no family level controller in the scene");
}

// The driver's door: the dummy car's second child carries its animation.
Animator& door_of_dummy_car() {
    GameObject* car = host().story_car().parked;
    if (!car) throw std::runtime_error("the family level controller has no DummyCar");
    // Children count from 0, so index 1 is the second child.
    GameObject* door = car->child(1);
    Animator* a = door ? door->get_component<Animator>() : nullptr;
    if (!a) throw std::runtime_error("\"" + car->path() + "\" has no second child with an animation controller");
    return *a;
}

}  // namespace

void TyreBlastAnim::on_enable() { start_routine(&TyreBlastAnim::PlayerActive); }

Routine TyreBlastAnim::PlayerActive() {
    co_await wait(6.5);
    door_of_dummy_car().set_bool("LeftDoorOpen", true);
    // The waits add up: the door opens at 6.5 s, and the closing and the handover follow together
    // at 8 s.
    co_await wait(1.5);
    door_of_dummy_car().set_bool("LeftDoorOpen", false);
    host().flash();
    if (GameObject* cam = engine().find("DummyCamera")) cam->set_active(false);
    host().player_back_at_start(saved::LevelSelectionHandler::Level_No);
}

void TyreBlastAnim::describe(ComponentType<TyreBlastAnim>& t) {
    t.routine("PlayerActive", &TyreBlastAnim::PlayerActive);
}

}  // namespace hs
