/*
 * Plays the state named by AnimationName on each enable; awake() must have fetched the animator
 * first, because on_enable() requires it.
 */
#include "world/AnimationOnStart.h"

namespace hs {

void AnimationOnStart::awake() { animator = get_component<Animator>(); }

void AnimationOnStart::on_enable() { animator.require()->play(AnimationName); }

void AnimationOnStart::describe(ComponentType<AnimationOnStart>& t) {
    t.field("AnimationName", &AnimationOnStart::AnimationName).field("animator", &AnimationOnStart::animator);
}

}  // namespace hs
