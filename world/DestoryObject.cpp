/*
 * Switches off matching objects that enter instead of destroying them, so they can be shown again.
 */
#include "world/DestoryObject.h"

namespace hs {

void DestoryObject::on_trigger_enter(GameObject& other) {
    if (other.compare_tag(TagName)) other.set_active(false);
}

void DestoryObject::describe(ComponentType<DestoryObject>& t) { t.field("TagName", &DestoryObject::TagName); }

}  // namespace hs
