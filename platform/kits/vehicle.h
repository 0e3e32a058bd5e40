#pragma once
// The drivable car: a top-down vehicle on the object's dynamic Rigidbody.
//
// Each physics step the controller reads its inputs, works out new linear and
// angular velocities for the chassis and hands them to the body; Box2D then
// moves it and resolves hits with walls and other bodies.
//
//   Inputs      drive = "Vertical" axis (stick) + gas - brake,
//               steer = "Horizontal" axis + right - left, each kept in -1..1;
//               while a direction key is held the keys stand in for the axes
//               at full strength (Up/W and Left/A together: full throttle and
//               full lock), where the walker's diagonal is kept to length 1.
//               The on-screen panel's buttons press and release gas, brake,
//               left and right through the operations below.
//   Throttle    drive > 0 pushes forward with engine_force (N) × drive,
//               fading to 0 at drive × max_speed (half a stick cruises at
//               half speed); drive < 0 brakes with brake_force while rolling
//               forward and, once stopped, reverses up to reverse_speed. The
//               other way round when backing up.
//   Coasting    no drive: slows by coast_drag (1/s) and rolling_resistance
//               (m/s²); below stop_speed it stands still, velocity exactly 0.
//   Steering    the front wheels turn by steer × the lock angle, which scales
//               from max_steer_angle at rest down to steer_angle_at_speed at
//               max_speed, so a fast car cannot be flicked round. The steer
//               value follows the input at steer_speed (full lock per second).
//   Grip        each wheel kills the sideways slip at its contact point with
//               an impulse, limited by grip × g × (its share of the mass) per
//               step; a front wheel turned across the motion is what turns
//               the car. Over the limit the car slides.
//
// Wheels are the WheelCollider components on the object's descendants, at
// their place relative to the chassis; without any, four wheels stand at
// ±track/2 and ±wheelbase/2. A wheel steers when its axle is Front, or Auto
// and ahead of the chassis centre. The steer angle is that of a wheel midway
// between the front wheels; each front wheel turns a little more or less so
// that all point square to one turning centre on the rear axle's line, and
// their objects are turned to it (what the picture shows).
//
// Kinematic body: the car is frozen and the controller does nothing. The
// Rigidbody's own drag and angular drag should be 0; the controller owns the
// car's slowing down.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class Rigidbody;

enum class WheelAxle { Auto, Front, Rear };
template <> struct EnumNames<WheelAxle> {
    static constexpr std::array names{"auto", "front", "rear"};
};

// One wheel of a VehicleController. Radius and suspension distance are data
// the game sets per car model; the top-down simulation does not read them.
class WheelCollider : public Component {
public:
    float radius = 0.35f;               // metres
    float suspension_distance = 0.2f;   // metres
    WheelAxle axle = WheelAxle::Auto;
    float steer_angle = 0;              // degrees, written by the controller
    static void describe(ComponentType<WheelCollider>& t);
};

enum class DriveControl { Gas, Brake, Left, Right };
enum class ControlState { Released, Pressed };

class VehicleController : public Component {
public:
    float engine_force = 9000;          // N at standstill
    float brake_force = 12000;          // N
    float max_speed = 11;               // m/s forward
    float reverse_speed = 4;            // m/s backward
    float max_steer_angle = 35;         // degrees at rest
    float steer_angle_at_speed = 10;    // degrees at max_speed
    float steer_speed = 5;              // full lock per second
    float grip = 1.2f;                  // sideways friction coefficient
    float coast_drag = 0.4f;            // 1/s, off the throttle
    float rolling_resistance = 0.6f;    // m/s², off the throttle
    float stop_speed = 0.05f;           // m/s
    float wheelbase = 2.6f;             // metres, for the default wheels
    float track = 1.5f;                 // metres, for the default wheels
    bool keyboard_enabled = true;       // read the move axes
    // Written each step for scenarios and the HUD: m/s along the heading
    // (negative backing up) and the steer angle in degrees (positive right).
    float speed = 0;
    float steering = 0;

    // The on-screen panel.
    void set_control(DriveControl control, ControlState state);
    bool control_pressed(DriveControl control) const;
    void release_all();

    // The last step's readings.
    float drive_input() const;   // -1..1
    float steer_input() const;   // -1..1
    float steer() const { return m_steer; }           // smoothed, -1..1
    float steer_angle() const { return m_steer_angle; }  // degrees, positive right
    float forward_speed() const;                      // m/s, negative backing up
    float sideways_speed() const;                     // m/s, positive to the right
    float lock_angle(float speed) const;              // degrees of full lock at that speed

    void fixed_update() override;
    void on_disable() override;
    static void describe(ComponentType<VehicleController>& t);

private:
    struct Wheel {
        glm::vec2 offset;  // chassis space: x right, y forward
        bool steers;
        WheelCollider* collider;
    };
    std::vector<Wheel> wheels() const;
    Rigidbody* driven_body() const;
    std::array<bool, 4> m_pressed{};
    float m_steer = 0;
    float m_steer_angle = 0;
};

}  // namespace hs
