#pragma once
// The player's walk: stick input to a planar velocity on the object's
// dynamic Rigidbody, and a turn towards where she walks.
//
// Each physics step the motor reads the move axes ("Horizontal" right,
// "Vertical" forward; together clamped to length 1), turns them into a world
// direction (relative to the camera's heading when a camera is set, else the
// world's x and z), sets velocity = direction × move_speed with y 0 and turns
// the object about y towards the direction at turn_speed. No input gives a
// velocity of exactly 0, so she never drifts.
//
// Animator (on the object or a child, if any): bool "Walk" is true while the
// stick is off centre, float "Speed" is the stick's length (0..1).
//
// Walls: her own solid colliders are made frictionless when the motor is
// switched on, so pushed along or into a wall at a slant she slides along
// it rather than sticking. A doorway in a wall she has just been pushed
// against takes her in: when the way she is pushed is blocked within
// door_depth but the way into the wall (turned from her push towards the
// wall, at most all the way) is open that far, she walks through the
// opening at full speed. The same push anywhere else is left to the physics
// (a slide).
//
// Without an active non-kinematic Rigidbody (none, or kinematic) the motor
// moves the transform itself by the same velocity; walls then do not stop
// her, so scenes give her a dynamic body and a collider.
#include <glm/glm.hpp>
#include <optional>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class CharacterMotor : public Component {
public:
    float move_speed = 3;    // metres per second at full stick
    float turn_speed = 540;  // degrees per second
    Ref<GameObject> camera;  // optional: stick input is relative to its heading
    // Off: the player's axes are ignored (she stands still); a code override
    // from set_input() still drives her, for scripted walks.
    bool input_enabled = true;
    float door_depth = 0.8f;  // metres of open way that make an opening a doorway

    // The world direction of the last step's wanted movement, y 0; its
    // length is the stick's (0..1).
    glm::vec3 move_direction() const { return m_move_direction; }
    // Drives the motor from code, over the Input axes, until clear_input().
    void set_input(glm::vec2 stick) { m_override = stick; }
    void clear_input() { m_override.reset(); }
    bool has_input_override() const { return m_override.has_value(); }

    void on_enable() override;
    void fixed_update() override;
    void on_disable() override;
    static void describe(ComponentType<CharacterMotor>& t);

private:
    glm::vec2 stick() const;
    void drive_animator(float amount) const;
    // The way into a doorway beside her, if the wall she was pushed against
    // has one where she stands now; else the direction unchanged.
    glm::vec3 through_doorway(glm::vec3 direction);
    glm::vec3 m_move_direction{0.0f};
    glm::vec2 m_wall_normal{0.0f};  // of the wall she was last pushed into
    float m_wall_age = 1e9f;        // seconds since
    std::optional<glm::vec2> m_override;
    bool m_warned_no_body = false;
};

// Degrees to add to from_degrees to reach to_degrees the short way round, in [-180, 180).
float shortest_turn(float from_degrees, float to_degrees);

}  // namespace hs
