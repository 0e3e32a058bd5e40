/*
 * Places a third-person camera each frame in three stages: look input changes the orbit,
 * wanted_yaw() and the target's position give the goal, and the stored yaw and focus ease towards
 * it before place() sets the transform. Orbit angles go through clamp_pitch() after a change, so
 * they stay finite and within the limits. on_enable only clears m_placed, which makes the next
 * late_update with a target jump rather than ease.
 */
#include "platform/kits/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/kits/character.h"
#include "platform/physics/ground_plane.h"
#include "platform/transform_math.h"

namespace hs {

namespace {
// Straight overhead or underneath the look direction is degenerate.
constexpr float k_pitch_limit = 89.0f;
}  // namespace

namespace {
void pitch_limits(float min_pitch, float max_pitch, float& lo, float& hi) {
    lo = std::clamp(min_pitch, -k_pitch_limit, k_pitch_limit);
    hi = std::clamp(max_pitch, -k_pitch_limit, k_pitch_limit);
    // Limits given the wrong way round are exchanged, because std::clamp needs its lower bound not
    // above the upper one.
    if (hi < lo) std::swap(lo, hi);
}
}  // namespace

void FollowCamera::clamp_pitch() {
    float lo, hi;
    pitch_limits(min_pitch, max_pitch, lo, hi);
    // This check must come first: NaN passes through std::clamp unchanged.
    if (!std::isfinite(m_orbit_pitch)) m_orbit_pitch = 0;
    m_orbit_pitch = std::clamp(m_orbit_pitch, lo, hi);
    if (!std::isfinite(m_orbit_yaw)) m_orbit_yaw = 0;
    m_orbit_yaw = normalize_degrees(m_orbit_yaw);
}

void FollowCamera::set_orbit(float yaw_degrees, float pitch_degrees) {
    m_orbit_yaw = yaw_degrees;
    m_orbit_pitch = pitch_degrees;
    clamp_pitch();
}

void FollowCamera::reset_orbit() { set_orbit(0, 0); }

float FollowCamera::pitch() const {
    float lo, hi;
    pitch_limits(min_pitch, max_pitch, lo, hi);
    const bool rigged = rig && rig->active_in_hierarchy();
    // The offset is added here and not stored in m_orbit_pitch, so it vanishes as soon as the rig
    // is hidden. An orbit of 50 plus an offset of 20 is held at the default limit of 60.
    const float offset = rigged && std::isfinite(look_offset) ? look_offset : 0.0f;
    return std::clamp(m_orbit_pitch + offset, lo, hi);
}

float FollowCamera::wanted_yaw() const {
    float base = follow_heading && target ? y_heading(target->rotation()) : 0.0f;
    if (rig && rig->active_in_hierarchy()) base += y_heading(rig->rotation());
    return normalize_degrees(base + m_orbit_yaw);
}

glm::vec3 FollowCamera::rest_position() const {
    if (!target) return game_object().position();
    const float p = glm::radians(pitch());
    return target->position() + glm::vec3(0, height, 0) +
           y_rotation(wanted_yaw()) * glm::vec3(0, distance * std::sin(p), -distance * std::cos(p));
}

void FollowCamera::place() {
    // Only the yaw and focus are smoothed; pitch takes effect at once.
    const float p = glm::radians(pitch());
    GameObject& me = game_object();
    me.set_position(m_focus + glm::vec3(0, height, 0) +
                    y_rotation(m_yaw) * glm::vec3(0, distance * std::sin(p), -distance * std::cos(p)));
    me.look_at(m_focus);
}

void FollowCamera::snap() {
    reset_orbit();
    if (!target) return;
    m_yaw = wanted_yaw();
    m_focus = target->position();
    m_placed = true;
    place();
}

void FollowCamera::on_enable() { m_placed = false; }

void FollowCamera::late_update() {
    if (!target) return;
    const float dt = static_cast<float>(time_state().delta_time);
    const Input& in = Input::get();
    m_orbit_yaw += in.axis("Mouse X") * orbit_speed * dt;
    m_orbit_pitch -= in.axis("Mouse Y") * orbit_speed * dt;
    clamp_pitch();

    const float yaw = wanted_yaw();
    const glm::vec3 focus = target->position();
    if (!m_placed || smoothing <= 0 || !std::isfinite(smoothing)) {
        m_yaw = yaw;
        m_focus = focus;
        m_placed = true;
    } else {
        // The exponential makes the easing independent of frame rate: with smoothing 0.15, a frame
        // of 0.05 s closes about 28% of the gap, and three such frames 63%, as one frame of 0.15 s
        // would.
        const float k = 1.0f - std::exp(-dt / smoothing);
        // Easing along the shortest turn takes a yaw of 170 to -170 through 20 degrees and not
        // 340.
        m_yaw = normalize_degrees(m_yaw + shortest_turn(m_yaw, yaw) * k);
        m_focus += (focus - m_focus) * k;
    }
    place();
}

void FollowCamera::describe(ComponentType<FollowCamera>& t) {
    t.static_field("look_offset", &FollowCamera::look_offset)
        .field("target", &FollowCamera::target)
        .field("rig", &FollowCamera::rig)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing)
        .field("orbit_speed", &FollowCamera::orbit_speed)
        .field("min_pitch", &FollowCamera::min_pitch)
        .field("max_pitch", &FollowCamera::max_pitch)
        .field("follow_heading", &FollowCamera::follow_heading)
        .field("orbit_yaw", &FollowCamera::m_orbit_yaw)
        .after_set(&FollowCamera::clamp_pitch)
        .field("orbit_pitch", &FollowCamera::m_orbit_pitch)
        .after_set(&FollowCamera::clamp_pitch)
        .operation("snap", &FollowCamera::snap)
        .operation("reset_orbit", &FollowCamera::reset_orbit);
}

}  // namespace hs
