#include "platform/physics/ground_plane.h"

#include <cmath>

namespace hs {

float y_heading(const glm::quat& rotation) {
    const glm::quat q = glm::normalize(rotation);
    glm::vec3 dir = q * glm::vec3(0, 0, 1);
    if (std::hypot(dir.x, dir.z) < 1e-5f) {
        // Facing straight down, the top of the object points where it was
        // heading; facing straight up, the bottom does.
        const glm::vec3 up = q * glm::vec3(0, 1, 0);
        dir = dir.y < 0 ? up : -up;
    }
    float degrees = glm::degrees(std::atan2(dir.x, dir.z));
    if (degrees < 0) degrees += 360.0f;
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees;
}

}  // namespace hs
