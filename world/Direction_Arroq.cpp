#include "world/Direction_Arroq.h"

#include "platform/engine.h"

namespace hs {

void Direction_Arroq::start() {
    target = engine().find_with_tag("target");
    _target = target;
}

void Direction_Arroq::update() {
    // Searched again only while nothing is known, so a target that is
    // hidden stays the target.
    if (!_target)
        if (GameObject* found = engine().find_with_tag("target")) target = found;
    if (GameObject* t = target.get()) {
        _target = t;
        game_object().look_at(*t);
    }
}

void Direction_Arroq::describe(ComponentType<Direction_Arroq>& t) {
    t.field("target", &Direction_Arroq::target).field("_target", &Direction_Arroq::_target);
}

}  // namespace hs
