/*
 * Passes a state name on to the object's own animator, which start() fetches, so Anim_Play() has
 * to come after it. The name "WakeUp" also moves the child to the bed first.
 */
#include "world/Child_Anim.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace hs {

void Child_Anim::start() { anim = game_object().get_component<Animator>(); }

void Child_Anim::Anim_Play(const std::string& name) {
    if (name == "WakeUp") {
        // Waking starts from the bed, wherever the child stood before.
        if (GameObject* bed = engine().find("ChildsleepPos")) {
            game_object().set_position(bed->position());
            game_object().set_rotation(bed->rotation());
        } else {
            debug_log().warning("Child_Anim on \"" + game_object().path() + "\": no ChildsleepPos in the scene");
        }
    }
    // Reached for "WakeUp" without a bed too: the child then wakes where it stands.
    anim->play(name);
}

void Child_Anim::describe(ComponentType<Child_Anim>& t) {
    t.field("anim", &Child_Anim::anim).operation("Anim_Play", &Child_Anim::Anim_Play);
}

}  // namespace hs
