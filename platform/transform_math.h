#pragma once
// Rotation helpers in the engine's convention: left-handed, +z forward, +y up,
// Euler angles in degrees applied z, then x, then y, read back in 0..360.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hs {

glm::quat quat_from_euler(const glm::vec3& degrees);
glm::vec3 euler_from_quat(const glm::quat& q);   // each component in [0, 360)
glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
float normalize_degrees(float degrees);           // to [0, 360)

inline const glm::vec3 k_forward{0, 0, 1};
inline const glm::vec3 k_right{1, 0, 0};
inline const glm::vec3 k_up{0, 1, 0};

}  // namespace hs
