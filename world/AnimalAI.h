#pragma once
// A pet that alternates eating and idling.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/script.h"

namespace hs {

class AnimalAI : public Script {
public:
    Ref<Animation> Anim;  // the object's own, taken on the first frame
    int n = 0;            // 0: eating plays next, 1: idle
    std::vector<std::string> _animtion;  // [0] eating, [1] idle

    void start() override;
    void Animal_AI();

    static void describe(ComponentType<AnimalAI>& t);

private:
    const std::string& clip(std::size_t i) const;
};

}  // namespace hs
