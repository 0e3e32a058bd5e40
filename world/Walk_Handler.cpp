/*
 * Walks a character towards a target by a fixed step per frame and, on touching the object named
 * "DummyCar", swaps the walking set-up for the driving one. The static IsMove joins the two
 * halves: update moves only while it is set, and the arrival clears it.
 */
#include "world/Walk_Handler.h"

#include <glm/glm.hpp>

#include "platform/media.h"
#include "platform/physics.h"
#include "platform/show.h"
#include "world/StoryHost.h"

namespace hs {

bool Walk_Handler::IsMove = false;

// A static outlives the scene, so a walk left on earlier has to be cleared here.
void Walk_Handler::start() { IsMove = false; }

void Walk_Handler::update() {
    if (!IsMove) return;
    GameObject* goal = target.get();
    if (!goal) return;
    GameObject& me = game_object();
    const glm::vec3 from = me.position();
    const glm::vec3 to = goal->position();
    // Face the car on the level, not tilted towards its centre.
    if (glm::vec3 flat{to.x, from.y, to.z}; flat != from) me.look_at(flat);
    if (auto* anim = me.get_component<Animator>()) anim->set_bool("Walk", true);
    const glm::vec3 gap = to - from;
    const float distance = glm::length(gap);
    // Within one step of the goal it lands exactly on it instead of overshooting. With Speed 0.005
    // and a distance of 2 it covers 0.0025 of the gap. The test for 0 keeps a negative Speed from
    // dividing by zero.
    me.set_position(distance <= Speed || distance == 0 ? to : from + gap * (Speed / distance));
}

void Walk_Handler::on_trigger_enter(GameObject& other) {
    if (other.name() != "DummyCar" || !IsMove) return;
    // Cleared first, so a second contact with the car does not repeat the handover.
    IsMove = false;
    StoryHost* story = story_host();
    // Without a level controller the rig is empty and just the two object lists below take effect.
    const StoryCar rig = story ? story->story_car() : StoryCar{};
    GameObject* car = rig.car;
    GameObject* dummy = rig.parked;
    // The drivable car takes the parked one's place before it is shown, so it appears where the
    // dummy stood.
    if (car && dummy) car->copy_placement(*dummy);
    show_if_set(car);
    // The pick-up zone froze the car to let her walk over; the controls come
    // back now, so the car must be able to move again.
    if (Rigidbody* body = car ? car->get_component<Rigidbody>() : nullptr) body->set_kinematic(false);
    hide_if_set(dummy);
    show_if_set(rig.controls);
    if (story) story->set_car_active(true);
    show_if_set(rig.camera);
    hide_if_set(story ? story->cutscene_camera() : nullptr);
    for (auto& o : Obj_Active) show_if_set(o.get());
    for (auto& o : ObjectDiactive) hide_if_set(o.get());
}

void Walk_Handler::describe(ComponentType<Walk_Handler>& t) {
    t.static_field("IsMove", &Walk_Handler::IsMove)
        .field("target", &Walk_Handler::target)
        .field("Speed", &Walk_Handler::Speed)
        .field("Obj_Active", &Walk_Handler::Obj_Active)
        .field("ObjectDiactive", &Walk_Handler::ObjectDiactive);
}

}  // namespace hs
