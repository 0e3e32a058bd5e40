#pragma once
// Turns its object steadily every physics step, about its own axes or the
// scene's, by real time: a fan, a wheel, a turning sign.
#include <array>
#include <glm/glm.hpp>

#include "platform/script.h"

namespace hs {

class AutoRotate : public Script {
public:
    enum class RotationalSpace { Self = 0, World = 1 };

    RotationalSpace _RotSpace = RotationalSpace::Self;
    glm::vec3 Axis{0, 1, 0};  // degrees per second per unit of speed, as Euler angles
    float speed = 5;

    void fixed_update() override;

    static void describe(ComponentType<AutoRotate>& t);
};

template <> struct EnumNames<AutoRotate::RotationalSpace> {
    static constexpr std::array names{"Self", "World"};
};

}  // namespace hs
