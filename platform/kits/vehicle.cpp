/*
 * Drives a Rigidbody as a car in the ground plane, one fixed step at a time. A step reads drive
 * and steer, changes the speed along the heading, sets an angle for each wheel, then lets the
 * wheels' sideways grip alter velocity and spin together. The order matters: the lock angle
 * depends on the new forward speed, and the grip depends on the wheel angles. The result goes back
 * to the body and to the speed, steering and wheel fields that others read. Vectors here hold
 * world x and z, with z in the y slot.
 */
#include "platform/kits/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/physics/ground_plane.h"

namespace hs {

namespace {

constexpr float k_gravity = 9.81f;
// Each wheel's impulse changes the slip at the others, so the wheels are solved in several passes
// that close in on a shared answer.
constexpr int k_grip_iterations = 4;
// Below this spin (rad/s) a car at rest with no input stands exactly still.
constexpr float k_rest_spin = 0.02f;

// Keeps a NaN axis out of the sums below, where clamp would pass it through into the body's
// velocity.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// Moves v towards 0 by at most amount, never past it.
float toward_zero(float v, float amount) {
    if (v > 0) return std::max(0.0f, v - amount);
    return std::min(0.0f, v + amount);
}

float move_toward(float from, float to, float step) {
    // Landing exactly on the target stops the value from swinging around it when the step is
    // larger than the gap.
    if (std::fabs(to - from) <= step) return to;
    return from + std::copysign(step, to - from);
}

// The ground-plane (x, z) direction a heading in degrees points in.
glm::vec2 heading_forward(float degrees) {
    // Heading 0 points along +z and 90 along +x, so a growing heading turns right.
    float r = glm::radians(degrees);
    return {std::sin(r), std::cos(r)};
}
glm::vec2 heading_right(float degrees) {
    float r = glm::radians(degrees);
    return {std::cos(r), -std::sin(r)};
}

}  // namespace

void WheelCollider::describe(ComponentType<WheelCollider>& t) {
    t.field("radius", &WheelCollider::radius)
        .field("suspension_distance", &WheelCollider::suspension_distance)
        .field("axle", &WheelCollider::axle)
        .field("steer_angle", &WheelCollider::steer_angle);
}

void VehicleController::set_control(DriveControl control, ControlState state) {
    m_pressed[static_cast<std::size_t>(control)] = state == ControlState::Pressed;
}

bool VehicleController::control_pressed(DriveControl control) const {
    return m_pressed[static_cast<std::size_t>(control)];
}

void VehicleController::release_all() { m_pressed.fill(false); }

float VehicleController::drive_input() const {
    const Input& in = Input::get();
    // A held key replaces the axis instead of adding to it. The pedals then add on top: gas with a
    // stick at -0.5 gives 0.5, and gas with brake cancels to 0, which coasts.
    float d = !keyboard_enabled ? 0.0f : in.keys_held() ? in.keys().y : finite_or_zero(in.axis("Vertical"));
    if (control_pressed(DriveControl::Gas)) d += 1;
    if (control_pressed(DriveControl::Brake)) d -= 1;
    return std::clamp(d, -1.0f, 1.0f);
}

float VehicleController::steer_input() const {
    const Input& in = Input::get();
    float s = !keyboard_enabled ? 0.0f : in.keys_held() ? in.keys().x : finite_or_zero(in.axis("Horizontal"));
    if (control_pressed(DriveControl::Right)) s += 1;
    if (control_pressed(DriveControl::Left)) s -= 1;
    return std::clamp(s, -1.0f, 1.0f);
}

float VehicleController::forward_speed() const {
    Rigidbody* body = driven_body();
    if (!body) return 0;
    glm::vec3 v = body->velocity();
    // Taken from the body as it is now, so after a collision it can differ from the speed field,
    // which holds what the last step asked for.
    return glm::dot(glm::vec2(v.x, v.z), heading_forward(y_heading(game_object().rotation())));
}

float VehicleController::sideways_speed() const {
    Rigidbody* body = driven_body();
    if (!body) return 0;
    glm::vec3 v = body->velocity();
    return glm::dot(glm::vec2(v.x, v.z), heading_right(y_heading(game_object().rotation())));
}

float VehicleController::lock_angle(float speed) const {
    float top = std::max(0.1f, max_speed);
    float k = std::clamp(std::fabs(speed) / top, 0.0f, 1.0f);
    // With the defaults, 5.5 m/s is half of max_speed and gives 35 - 25 × 0.5 = 22.5 degrees. The
    // sign of the speed is ignored, so reversing narrows the lock as well.
    return max_steer_angle + (steer_angle_at_speed - max_steer_angle) * k;
}

// Null means there is nothing to drive: no body, a disabled one or a kinematic one. Callers must
// test for it.
Rigidbody* VehicleController::driven_body() const {
    Rigidbody* body = game_object().get_component<Rigidbody>();
    if (!body || !body->is_active_and_enabled() || body->is_kinematic()) return nullptr;
    return body;
}

// Built anew on each call, so wheels that are added, moved or disabled count from the next step.
// The result is never empty, and fixed_update relies on that when it divides the mass by the wheel
// count.
std::vector<VehicleController::Wheel> VehicleController::wheels() const {
    std::vector<Wheel> out;
    const GameObject& me = game_object();
    for (WheelCollider* w : me.get_components_in_children<WheelCollider>()) {
        if (!w->is_active_and_enabled()) continue;
        // Chassis space keeps the offsets the same whichever way the car points; its z becomes
        // offset.y, the distance ahead of the centre.
        glm::vec3 local = me.inverse_transform_point(w->game_object().position());
        glm::vec2 offset{local.x, local.z};
        bool steers = w->axle == WheelAxle::Front || (w->axle == WheelAxle::Auto && offset.y > 0);
        out.push_back({offset, steers, w});
    }
    if (out.empty()) {
        float x = track / 2, y = wheelbase / 2;
        for (glm::vec2 o : {glm::vec2{-x, y}, glm::vec2{x, y}, glm::vec2{-x, -y}, glm::vec2{x, -y}})
            out.push_back({o, o.y > 0, nullptr});
    }
    return out;
}

void VehicleController::fixed_update() {
    Rigidbody* body = driven_body();
    if (!body) {  // kinematic or hidden: the car is frozen
        speed = 0;
        return;
    }
    GameObject& me = game_object();
    const float dt = static_cast<float>(time_state().fixed_delta_time);
    if (dt <= 0) return;
    const float mass = body->mass > 0 ? body->mass : 1.0f;

    glm::vec3 v3 = body->velocity();
    glm::vec2 v{v3.x, v3.z};
    float spin = body->angular_velocity().y;  // rad/s, positive turns right
    const float heading = y_heading(me.rotation());
    const glm::vec2 fwd = heading_forward(heading);
    const glm::vec2 right = heading_right(heading);

    const float drive = drive_input();
    // At the default steer_speed of 5, a step of 0.02 s moves the value by 0.1, so full lock from
    // straight takes ten steps.
    m_steer = move_toward(m_steer, steer_input(), std::max(0.0f, steer_speed) * dt);

    // Throttle, brake and reverse act along the chassis.
    const float vf = glm::dot(v, fwd);
    const float engine_accel = std::max(0.0f, engine_force) / mass;
    const float brake_accel = std::max(0.0f, brake_force) / mass;
    float vf_new = vf;
    if (drive > 0) {
        // Rolling backwards, the throttle acts as a brake first. toward_zero ends at 0 at the
        // furthest, so the push forward begins in a later step.
        if (vf < -stop_speed) vf_new = toward_zero(vf, brake_accel * drive * dt);
        else vf_new = vf + engine_accel * drive * std::max(0.0f, 1 - vf / std::max(0.1f, max_speed * drive)) * dt;
    } else if (drive < 0) {
        if (vf > stop_speed) vf_new = toward_zero(vf, brake_accel * -drive * dt);
        else vf_new = vf + engine_accel * drive * std::max(0.0f, 1 + vf / std::max(0.1f, reverse_speed * -drive)) * dt;
    } else {
        // At 10 m/s the defaults slow the car by 0.4 × 10 + 0.6 = 4.6 m/s². The constant part is
        // what brings it to a full stop, as the proportional part alone would only fade.
        vf_new = toward_zero(vf, (std::max(0.0f, coast_drag) * std::fabs(vf) + std::max(0.0f, rolling_resistance)) * dt);
    }
    // Only the part along the heading changes; the sideways part is left for the wheels' grip.
    v += fwd * (vf_new - vf);

    m_steer_angle = m_steer * lock_angle(vf_new);

    // Each steering wheel points square to one turning centre on the rear
    // axle's line (Ackermann), so that the wheels agree on the turn.
    std::vector<Wheel> ws = wheels();
    std::vector<float> angles(ws.size(), 0.0f);
    {
        float rear = 0, front = 0;
        int n_rear = 0, n_front = 0;
        for (const Wheel& w : ws) {
            if (w.steers) front += w.offset.y, ++n_front;
            else rear += w.offset.y, ++n_rear;
        }
        const float tan_steer = std::tan(glm::radians(m_steer_angle));
        // Without both a steering and a fixed wheel there is no axle line to turn about, and near
        // straight ahead the centre runs off to infinity. In both cases the steering wheels take
        // the plain angle.
        if (n_front && n_rear && std::fabs(tan_steer) > 1e-5f) {
            rear /= float(n_rear);
            const float base = front / float(n_front) - rear;
            // With a base of 2.6 m and 35 degrees, the centre lies about 3.71 m to the right.
            // Front wheels at x = 0.75 and -0.75 then turn about 41.3 and 30.2 degrees, the inner
            // one more. In a left turn turn_x is negative and the angles come out negative too.
            const float turn_x = base / tan_steer;  // the centre's x in chassis space
            for (std::size_t i = 0; i < ws.size(); ++i)
                if (ws[i].steers)
                    angles[i] = glm::degrees(std::atan((ws[i].offset.y - rear) / (turn_x - ws[i].offset.x)));
        } else {
            for (std::size_t i = 0; i < ws.size(); ++i)
                if (ws[i].steers) angles[i] = m_steer_angle;
        }
    }

    // Sideways grip: an impulse per wheel against the slip at its contact
    // point, through the chassis' mass and turning inertia.
    float length = 4, width = 1.8f;
    // The box collider, scaled to world size, stands for the car's outline; without one the 4 ×
    // 1.8 m default serves. The size affects only how hard the car is to spin.
    if (auto* box = me.get_component<BoxCollider>()) {
        glm::vec3 s = me.lossy_scale();
        length = std::max(0.1f, std::fabs(box->size.z * s.z));
        width = std::max(0.1f, std::fabs(box->size.x * s.x));
    }
    // The inertia of a uniform rectangle about its centre; the default size gives about 1.6 ×
    // mass.
    const float inertia = mass * (length * length + width * width) / 12;
    // The most sideways impulse one wheel may give in this step. With grip 1.2 and a step of 0.02
    // s, all wheels pushing the same way change the car's sideways speed by about 0.24 m/s at
    // most.
    const float limit = std::max(0.0f, grip) * k_gravity * (mass / float(ws.size())) * dt;
    std::vector<float> applied(ws.size(), 0.0f);
    for (int it = 0; it < k_grip_iterations; ++it) {
        for (std::size_t i = 0; i < ws.size(); ++i) {
            const Wheel& w = ws[i];
            const glm::vec2 d = right * w.offset.x + fwd * w.offset.y;  // world offset
            const glm::vec2 n = heading_right(heading + angles[i]);
            // The contact point moves with the chassis plus its turning: a point ahead of the
            // centre swings right when spin is positive.
            const glm::vec2 point_v = v + spin * glm::vec2(d.y, -d.x);
            const float slip = glm::dot(point_v, n);
            const float k_spin = n.x * d.y - n.y * d.x;
            // The slip removed per unit of impulse, by pushing the chassis and by turning it. An
            // unturned wheel 1.3 m ahead on the default box gets about 2.05 / mass, so roughly
            // half of mass × slip cancels its slip.
            const float eff = 1 / mass + k_spin * k_spin / inertia;
            float lambda = -slip / eff;
            // The running total is limited, not each pass; otherwise four passes could give four
            // times the grip. It also lets a later pass take back part of an earlier impulse.
            const float total = std::clamp(applied[i] + lambda, -limit, limit);
            lambda = total - applied[i];
            applied[i] = total;
            // Applied at once, so the next wheel in this pass already sees the changed motion.
            v += n * (lambda / mass);
            spin += lambda * k_spin / inertia;
        }
    }

    // Asks for no drive as well, because the first step of a gentle start may still be slower than
    // stop_speed and would be wiped out each time.
    if (drive == 0 && glm::length(v) < stop_speed && std::fabs(spin) < k_rest_spin) {
        v = glm::vec2(0.0f);
        spin = 0;
    }
    speed = glm::dot(v, fwd);
    steering = m_steer_angle;
    // The y component is written as 0, so the car gains no vertical motion from this step.
    body->set_velocity({v.x, 0, v.y});
    body->set_angular_velocity({0, spin, 0});

    for (std::size_t i = 0; i < ws.size(); ++i) {
        WheelCollider* c = ws[i].collider;
        // The default wheels have no object to turn.
        if (!c) continue;
        c->steer_angle = angles[i];
        // Fixed wheels keep the local rotation they were given, while a steering wheel's is
        // replaced by the yaw alone.
        if (ws[i].steers) c->game_object().set_local_rotation(y_rotation(angles[i]));
    }
}

void VehicleController::on_disable() {
    // Hidden with a pedal held (the panel went away under the finger): the
    // next drive starts from rest.
    release_all();
    // The smoothed steer would otherwise carry its old lock into the next drive. The body's
    // velocity is not touched here.
    m_steer = 0;
    m_steer_angle = 0;
    speed = 0;
    steering = 0;
}

// Each press operation sets a flag that counts in every step until its release, release_all or
// on_disable clears it, so a panel button must send both halves.
void VehicleController::describe(ComponentType<VehicleController>& t) {
    using V = VehicleController;
    t.field("engine_force", &V::engine_force)
        .field("brake_force", &V::brake_force)
        .field("max_speed", &V::max_speed)
        .field("reverse_speed", &V::reverse_speed)
        .field("max_steer_angle", &V::max_steer_angle)
        .field("steer_angle_at_speed", &V::steer_angle_at_speed)
        .field("steer_speed", &V::steer_speed)
        .field("grip", &V::grip)
        .field("coast_drag", &V::coast_drag)
        .field("rolling_resistance", &V::rolling_resistance)
        .field("stop_speed", &V::stop_speed)
        .field("wheelbase", &V::wheelbase)
        .field("track", &V::track)
        .field("keyboard_enabled", &V::keyboard_enabled)
        .field("speed", &V::speed)
        .field("steering", &V::steering)
        .operation("press_gas", [](V& c) { c.set_control(DriveControl::Gas, ControlState::Pressed); })
        .operation("release_gas", [](V& c) { c.set_control(DriveControl::Gas, ControlState::Released); })
        .operation("press_brake", [](V& c) { c.set_control(DriveControl::Brake, ControlState::Pressed); })
        .operation("release_brake", [](V& c) { c.set_control(DriveControl::Brake, ControlState::Released); })
        .operation("press_left", [](V& c) { c.set_control(DriveControl::Left, ControlState::Pressed); })
        .operation("release_left", [](V& c) { c.set_control(DriveControl::Left, ControlState::Released); })
        .operation("press_right", [](V& c) { c.set_control(DriveControl::Right, ControlState::Pressed); })
        .operation("release_right", [](V& c) { c.set_control(DriveControl::Right, ControlState::Released); })
        .operation("release_all", &V::release_all);
}

}  // namespace hs
