/*
 * Each enable schedules one hide DisableTime seconds later, so showing the object again starts a
 * new countdown.
 */
#include "world/DisableObject.h"

namespace hs {

void DisableObject::on_enable() { invoke(&DisableObject::DisablePanel, DisableTime); }

void DisableObject::DisablePanel() { game_object().set_active(false); }

void DisableObject::describe(ComponentType<DisableObject>& t) {
    t.field("DisableTime", &DisableObject::DisableTime).operation("DisablePanel", &DisableObject::DisablePanel);
}

}  // namespace hs
