/*
 * Records on the spinner the last tagged segment to touch the pointer; GiftSpinner reads it once
 * the wheel stands still.
 */
#include "rewards/SpinnerPointer.h"

#include "platform/log.h"
#include "rewards/SpinnerItem.h"

namespace hs {

void SpinnerPointer::on_trigger_enter(GameObject& other) {
    debug_log().info("Pointer collide with : " + other.name());
    if (other.tag() != TargetTag) return;
    // An object without a SpinnerItem leaves the previous segment in place.
    if (SpinnerItem* item = other.get_component<SpinnerItem>()) Spinner->Item = item;
}

void SpinnerPointer::describe(ComponentType<SpinnerPointer>& t) {
    t.field("Spinner", &SpinnerPointer::Spinner).field("TargetTag", &SpinnerPointer::TargetTag);
}

}  // namespace hs
