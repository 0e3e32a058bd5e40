#include "world/Uniformchange.h"

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "world/object_lists.h"
#include "world/script_fields.h"

namespace hs {

void Uniformchange::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Hand")) return;
    show_script_object("Game_Controller", "EmptyPanel", true);
    show_script_object("Character_Controller", "PickItemBtn", false);
    if (Text* t = script_component<Text>("Character_Controller", "NextObjective")) t->text = next_Task;
    show_all(Active_obj);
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
