/*
 * Starts one routine on the first frame, which waits and then switches the target object on or off
 * a single time.
 */
#include "world/AutoActivateWithDelay.h"

namespace hs {

void AutoActivateWithDelay::start() { start_routine(&AutoActivateWithDelay::DoAction); }

Routine AutoActivateWithDelay::DoAction() {
    co_await wait(Delay);
    // ActionType and _Object are read after the wait, so a change made to them meanwhile still
    // counts.
    switch (ActionType) {
        case Type::Activate: _Object.require()->set_active(true); break;
        case Type::DeActivate: _Object.require()->set_active(false); break;
    }
}

void AutoActivateWithDelay::describe(ComponentType<AutoActivateWithDelay>& t) {
    t.field("ActionType", &AutoActivateWithDelay::ActionType)
        .field("Delay", &AutoActivateWithDelay::Delay)
        .field("_Object", &AutoActivateWithDelay::_Object)
        .routine("DoAction", &AutoActivateWithDelay::DoAction);
}

}  // namespace hs
