/*
 * Converts between Euler angles, quaternions and look directions. quat_from_euler() and
 * euler_from_quat() depend on the same turn order, so a change to one needs the other changed too.
 */
#include "platform/transform_math.h"

#include <cmath>

namespace hs {

float normalize_degrees(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (d < 0) d += 360.0f;
    // fmod can hand back 360 after the add for tiny negatives.
    if (d >= 360.0f) d -= 360.0f;
    // Snap values within rounding of a whole degree so 90 reads as 90, not 89.99999.
    float r = std::round(d);
    // 359.99995 rounds to 360, which has to read as 0.
    if (std::fabs(d - r) < 1e-4f) d = r >= 360.0f ? 0.0f : r;
    return d;
}

glm::quat quat_from_euler(const glm::vec3& deg) {
    glm::vec3 r = glm::radians(deg);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_from_quat(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    float sx = -R(1, 2);
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // With x near 90 or -90, y and z turn about the same axis, so the whole turn goes to y.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0;
    }
    return {normalize_degrees(glm::degrees(x)), normalize_degrees(glm::degrees(y)),
            normalize_degrees(glm::degrees(z))};
}

glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);  // looking straight up or down
    // Reached when forward and up both run along z.
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace hs
