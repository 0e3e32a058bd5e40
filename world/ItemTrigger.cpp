/*
 * Filters trigger events by the other object's tag and fires the binding list that belongs to the
 * event. An entry must also pass zone_entry_counts, while stay and exit need just the tag.
 * SetTargetTag and DestroyObject are registered as operations so that a binding can call them.
 */
#include "world/ItemTrigger.h"

#include "platform/engine.h"
#include "world/ZoneDispatcher.h"

namespace hs {

void ItemTrigger::on_trigger_enter(GameObject& other) {
    // The tag is tested first, so zone_entry_counts is not asked about objects with another tag.
    if (other.compare_tag(TargetTag) && zone_entry_counts(game_object(), other)) fire_bindings(onTriggerEnter, *this);
}

void ItemTrigger::on_trigger_stay(GameObject& other) {
    if (other.compare_tag(TargetTag)) fire_bindings(onTriggerStay, *this);
}

void ItemTrigger::on_trigger_exit(GameObject& other) {
    if (other.compare_tag(TargetTag)) fire_bindings(onTriggerExit, *this);
}

void ItemTrigger::SetTargetTag(std::string tag) { TargetTag = std::move(tag); }

void ItemTrigger::DestroyObject(GameObject* object) { engine().destroy(object, 0.5); }

void ItemTrigger::describe(ComponentType<ItemTrigger>& t) {
    t.field("TargetTag", &ItemTrigger::TargetTag)
        .field("onTriggerEnter", &ItemTrigger::onTriggerEnter)
        .field("onTriggerStay", &ItemTrigger::onTriggerStay)
        .field("onTriggerExit", &ItemTrigger::onTriggerExit)
        .operation("SetTargetTag", &ItemTrigger::SetTargetTag)
        .operation("DestroyObject", &ItemTrigger::DestroyObject);
}

}  // namespace hs
