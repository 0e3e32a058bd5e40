/*
 * Answers a touch by an object tagged "Hand" by advancing the objective and putting a new texture
 * on the renderers that wear one named material.
 */
#include "world/Uniformchange.h"

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/show.h"
#include "platform/ui.h"
#include "world/PlayerHud.h"
#include "world/StoryHost.h"

namespace hs {

void Uniformchange::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Hand")) return;
    // The controller and the display are both optional: without them the clothes still change.
    if (StoryHost* story = story_host()) story->flash();
    if (PlayerHud* hud = player_hud()) {
        hud->show_pick_button(false);
        hud->write_objective(next_Task);
    }
    show_all(Active_obj);
    // Hiding comes after the list is shown, so the pickup ends hidden even if it is in that list.
    // The method still runs on to the texture change.
    game_object().set_active(false);
    // Hidden models wear the material too.
    for (Renderer* r : engine().find_objects_of_type<Renderer>(true))
        if (r->material == _material) r->set_texture("_MainTex", Uniform);
}

void Uniformchange::describe(ComponentType<Uniformchange>& t) {
    t.field("Uniform", &Uniformchange::Uniform)
        .field("_material", &Uniformchange::_material)
        .field("next_Task", &Uniformchange::next_Task)
        .field("Active_obj", &Uniformchange::Active_obj);
}

}  // namespace hs
