/*
 * Turns a difficulty slider or a set level into the keeper's skill. start and update both run
 * refresh, which stores the current level and then sizes the arms from the skill it gives.
 */
#include "platform/kits/goalkeeper.h"

#include <algorithm>

#include "platform/ui.h"
#include "platform/visual.h"

namespace hs {

int Goalkeeper::current_level() const {
    if (const Slider* s = difficulty.get()) return keeper_level(s->value(), top_level);
    // The inner max keeps the bounds in order, since std::clamp is undefined when the upper one is
    // below the lower.
    return std::clamp(level, 0, std::max(top_level, 0));
}

KeeperRange Goalkeeper::range() const {
    KeeperRange r;
    r.reaction = reaction;
    r.speed = speed;
    r.reach = reach;
    r.jump = jump;
    r.body_half_width = body_half_width;
    return r;
}

KeeperSkill Goalkeeper::skill() const { return keeper_skill(current_level(), top_level, range()); }

void Goalkeeper::refresh() {
    // Stored back, so the last slider level remains if the slider goes away.
    level = current_level();
    // With a half body of 0.3 and a reach of 0.2, the width is 1.0.
    if (GameObject* a = arms.get())
        if (Visual* v = a->get_component<Visual>()) v->size.x = 2 * (body_half_width + skill().reach);
}

void Goalkeeper::start() { refresh(); }
void Goalkeeper::update() { refresh(); }

void Goalkeeper::describe(ComponentType<Goalkeeper>& t) {
    t.field("top_level", &Goalkeeper::top_level)
        .field("difficulty", &Goalkeeper::difficulty)
        .field("level", &Goalkeeper::level)
        .field("reaction", &Goalkeeper::reaction)
        .field("speed", &Goalkeeper::speed)
        .field("reach", &Goalkeeper::reach)
        .field("jump", &Goalkeeper::jump)
        .field("body_half_width", &Goalkeeper::body_half_width)
        .field("arms", &Goalkeeper::arms);
}

}  // namespace hs
