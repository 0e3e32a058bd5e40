#pragma once
// Turns its object about its own axes by a fixed amount every frame (not
// scaled by frame time).
#include <glm/glm.hpp>

#include "platform/script.h"

namespace hs {

class Rotate : public Script {
public:
    float speed = 0;
    glm::vec3 Direct{0, 0, 0};  // Euler degrees per frame per unit of speed

    void update() override;

    static void describe(ComponentType<Rotate>& t);
};

}  // namespace hs
