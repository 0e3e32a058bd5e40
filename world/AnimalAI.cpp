/*
 * Plays two clips in turn from a repeating timer, with n remembering which comes next. From n = 0,
 * entry 0 plays at 2 s, entry 1 at 6 s and entry 0 again at 10 s.
 */
#include "world/AnimalAI.h"

#include <stdexcept>

namespace hs {

namespace {
constexpr double k_first_after = 2, k_every = 4;  // game seconds
}

const std::string& AnimalAI::clip(std::size_t i) const {
    if (i >= _animtion.size())
        throw std::runtime_error("_animtion has no entry " + std::to_string(i) + " (it holds " +
                                 std::to_string(_animtion.size()) + ")");
    return _animtion[i];
}

void AnimalAI::start() {
    Anim = game_object().get_component<Animation>();
    invoke_repeating(&AnimalAI::Animal_AI, k_first_after, k_every);
}

// n changes only after clip() has succeeded, so a missing entry throws and leaves the turn as it
// was.
void AnimalAI::Animal_AI() {
    if (n == 0) {
        Anim->play(clip(0));
        n = 1;
    } else if (n == 1) {
        Anim->play(clip(1));
        n = 0;
    }
}

void AnimalAI::describe(ComponentType<AnimalAI>& t) {
    t.field("Anim", &AnimalAI::Anim)
        .field("n", &AnimalAI::n)
        .field("_animtion", &AnimalAI::_animtion)
        .operation("Animal_AI", &AnimalAI::Animal_AI);
}

}  // namespace hs
