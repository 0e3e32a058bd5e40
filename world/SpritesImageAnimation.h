#pragma once
// A flip-book: ten pictures a second, in step with the game clock, so that
// every copy shows the same picture.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/script.h"

namespace hs {

class SpritesImageAnimation : public Script {
public:
    std::vector<std::string> AnimatedImage;  // the pictures, in order
    Ref<SpriteRenderer> animimg;

    void update() override;

    static void describe(ComponentType<SpritesImageAnimation>& t);
};

}  // namespace hs
