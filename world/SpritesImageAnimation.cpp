/*
 * Works out the picture index from engine time on each update and keeps no counter.
 */
#include "world/SpritesImageAnimation.h"

#include <cmath>

#include "platform/engine.h"

namespace hs {

namespace {
constexpr double k_pictures_per_second = 10;
}

void SpritesImageAnimation::update() {
    if (AnimatedImage.empty()) return;
    const auto tick = static_cast<long long>(std::floor(engine().time().time * k_pictures_per_second));
    const auto n = static_cast<long long>(AnimatedImage.size());
    // The remainder keeps the sign of tick, so n is added: with 4 pictures, tick -1 gives index 3
    // and tick 12 gives 0.
    animimg.require()->sprite = AnimatedImage[std::size_t(((tick % n) + n) % n)];
}

void SpritesImageAnimation::describe(ComponentType<SpritesImageAnimation>& t) {
    t.field("AnimatedImage", &SpritesImageAnimation::AnimatedImage).field("animimg", &SpritesImageAnimation::animimg);
}

}  // namespace hs
