/*
 * A repeating timer moves n along the footprints and recolours them, so that one is green and the
 * rest white.
 */
#include "world/FootStepHighlight.h"

namespace hs {

namespace {
const glm::vec4 k_white{1, 1, 1, 1};
const glm::vec4 k_green{0, 1, 0, 1};
}  // namespace

void FootStepHighlight::start() {
    n = 0;
    invoke_repeating(&FootStepHighlight::pointing, 0.5, directionspeed);
}

void FootStepHighlight::pointing() {
    const int count = static_cast<int>(footsprite.size());
    if (count == 0) return;
    // Advances before lighting: with three footprints the first tick lights 1, then 2, then 0. An
    // n past the end also returns to 0.
    n = n >= count - 1 ? 0 : n + 1;
    for (auto& s : footsprite) s->color = k_white;
    footsprite[static_cast<std::size_t>(n)]->color = k_green;
}

void FootStepHighlight::describe(ComponentType<FootStepHighlight>& t) {
    t.field("footsprite", &FootStepHighlight::footsprite)
        .field("directionspeed", &FootStepHighlight::directionspeed)
        .field("n", &FootStepHighlight::n)
        .operation("pointing", &FootStepHighlight::pointing);
}

}  // namespace hs
