/*
 * Switches a text object on and off from a repeating half-second timer.
 */
#include "world/WrongWayAlert.h"

namespace hs {

void WrongWayAlert::start() { invoke_repeating(&WrongWayAlert::colorChange, 0.5, 0.5); }

void WrongWayAlert::colorChange() {
    // The state is applied before it is flipped: with isOn false at first, the text is hidden at
    // 0.5 s and shown at 1 s.
    AlertText.require()->set_active(isOn);
    isOn = !isOn;
}

void WrongWayAlert::describe(ComponentType<WrongWayAlert>& t) {
    t.field("AlertText", &WrongWayAlert::AlertText)
        .field("isOn", &WrongWayAlert::isOn)
        .operation("colorChange", &WrongWayAlert::colorChange);
}

}  // namespace hs
