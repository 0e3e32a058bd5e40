#pragma once
// The physics world lives in the scene's ground plane. A 3D point (x, y, z)
// is the plane point (x, z); height is not simulated.
//
// Turning: the engine turns objects about +y (glm::angleAxis, +z forward), so
// +90 degrees about y takes forward +z to +x (x -> x cos t + z sin t). In the
// plane, with z as Box2D's second axis, that is a clockwise turn, so
//
//     plane angle (Box2D radians) = -radians(y degrees)
//
//     y degrees   plane angle   forward (+z) goes to
//          0          0            +z
//         90        -pi/2          +x
//        180        -pi            -z
//        -90 (270)  +pi/2          -x
//
// The same sign flip holds for spin rates (degrees/s about y <-> Box2D rad/s)
// and for torques about y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hs {

inline glm::vec2 plane_point(const glm::vec3& p) { return {p.x, p.z}; }
inline glm::vec3 world_point(glm::vec2 p, float height) { return {p.x, height, p.y}; }

// Angles and spin rates. Linear, no wrapping, so they serve for rates too.
inline float plane_angle(float y_degrees) { return -glm::radians(y_degrees); }
inline float y_degrees(float plane_angle) { return -glm::degrees(plane_angle); }

// Torque about +y <-> Box2D torque; the map is its own inverse.
inline float plane_torque(float y_torque) { return -y_torque; }

// Heading about y of a 3D rotation, in [0, 360): the direction its forward
// (+z) points in the ground plane. Tilt is ignored; straight up or down reads
// from its up axis instead.
float y_heading(const glm::quat& rotation);

// The rotation of an object turned by y_degrees about +y and nothing else.
inline glm::quat y_rotation(float y_degrees) {
    return glm::angleAxis(glm::radians(y_degrees), glm::vec3(0, 1, 0));
}

}  // namespace hs
