/*
 * Turns a finger's path or two input axes into an aim and a kick on the ShotSequence that shots
 * names. A press starts m_path, each move adds to it and re-aims, and the lift reads the whole
 * path once more to kick or to drop the aim. The keyboard path runs from update and stands aside
 * while a finger is held, since both write the same direction and power. Both paths go through
 * can_shoot, so a sequence that is absent or not ready takes no kick.
 */
#include "platform/kits/shot_pad.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/kits/football.h"

namespace hs {

namespace {

constexpr float k_degrees = 180.0f / 3.14159265358979f;
constexpr std::size_t k_max_points = 1024;  // a very slow drag keeps its first points

// A NaN length would fail the length <= min_swipe test in read_swipe and so count as a shot, which
// is why bad points are turned away before they reach m_path.
bool finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Swipe ShotPad::read_swipe(const std::vector<glm::vec2>& path) const {
    Swipe s;
    if (path.size() < 2) return s;
    const glm::vec2 chord = path.back() - path.front();
    const float length = glm::length(chord);
    // The floor of 1 keeps the division for power valid when full_swipe is set at or below
    // min_swipe.
    const float span = std::max(full_swipe - min_swipe, 1.0f);
    if (length <= min_swipe) return s;
    s.shot = true;
    // With the defaults, a line of 230 pixels gives (230 - 40) / 380 = 0.5.
    s.power = std::clamp((length - min_swipe) / span, 0.0f, 1.0f);
    // The y is negated because up the screen is -y: a chord of (100, -100) gives atan2(100, 100),
    // 45 degrees to the right.
    s.direction = std::atan2(chord.x, -chord.y) * k_degrees;
    // The farthest point off the line, + on its right (the line's right as it
    // runs: screen y grows downwards).
    const glm::vec2 right{-chord.y / length, chord.x / length};
    float bow = 0;
    for (glm::vec2 p : path) {
        const float off = glm::dot(p - path.front(), right);
        if (std::abs(off) > std::abs(bow)) bow = off;
    }
    // Dividing by the length makes the curve independent of swipe size. A bow of 20 on a line of
    // 200 gives 0.1 × 4 = 0.4, and at the default gain a quarter of the length is already full
    // curve.
    s.curve = std::clamp(bow / length * curve_gain, -1.0f, 1.0f);
    return s;
}

bool ShotPad::can_shoot() const {
    const ShotSequence* s = shots.get();
    return accepts_input() && s && s->ready();
}

bool ShotPad::pointer_down(glm::vec2 point) {
    if (!finite(point) || !can_shoot()) return false;
    m_path.assign(1, point);
    held = true;
    // Drops a keyboard charge in progress, so that it cannot kick once the finger lifts.
    m_charging = false;
    direction = 0;
    power = 0;
    return true;
}

void ShotPad::pointer_move(glm::vec2 point) {
    if (!held || !finite(point)) return;
    // A full path overwrites its last point, so the chord still ends at the finger.
    if (m_path.size() < k_max_points) m_path.push_back(point);
    else m_path.back() = point;
    const Swipe s = read_swipe(m_path);
    direction = s.direction;
    power = s.power;
    if (ShotSequence* seq = shots.get()) {
        if (s.shot) seq->aim(s.direction, s.power, s.curve);
        else seq->stop_aiming();
    }
}

void ShotPad::pointer_up(glm::vec2 point) {
    if (!held) return;
    // The lift point joins the path first, while held is still true, because pointer_move ignores
    // a pad that is not held.
    pointer_move(point);
    held = false;
    const Swipe s = read_swipe(m_path);
    m_path.clear();
    ShotSequence* seq = shots.get();
    if (!seq) return;
    // Readiness is asked again, as the sequence may have changed since the press.
    if (s.shot && can_shoot()) seq->kick(s.direction, s.power, s.curve);
    else seq->stop_aiming();
    power = 0;
}

void ShotPad::pointer_cancel() {
    if (!held) return;
    held = false;
    m_path.clear();
    power = 0;
    if (ShotSequence* seq = shots.get()) seq->stop_aiming();
}

void ShotPad::on_disable() {
    pointer_cancel();
    m_charging = false;
}

void ShotPad::update() {
    if (!held) keyboard();
}

void ShotPad::keyboard() {
    ShotSequence* seq = shots.get();
    if (!can_shoot()) {
        // Losing the right to shoot in mid-charge cancels the charge without a kick, and the flags
        // make stop_aiming run once, not every frame.
        if (m_charging || m_keys_aiming) {
            m_charging = m_keys_aiming = false;
            power = 0;
            if (seq) seq->stop_aiming();
        }
        return;
    }
    const Input& in = Input::get();
    const float dt = float(engine().time().unscaled_delta_time);
    const float turn = in.axis(aim_axis);
    if (std::abs(turn) > 0.01f) {
        direction = std::clamp(direction + turn * aim_speed * dt, -max_aim, max_aim);
        m_keys_aiming = true;
    }
    const bool charging = in.axis(power_axis) > 0.5f;
    if (charging) {
        // At the default 1.2 seconds, holding for 0.6 gives half power; the charge then waits at 1
        // until the key is let go.
        power = std::min(1.0f, power + dt / std::max(charge_seconds, 0.01f));
        m_charging = true;
    } else if (m_charging) {
        // The charge is cleared before the kick, so the next frame does not kick again.
        m_charging = m_keys_aiming = false;
        const float p = power;
        power = 0;
        seq->kick(direction, p);
        return;
    }
    if (m_charging || m_keys_aiming) seq->aim(direction, power);
}

void ShotPad::describe(ComponentType<ShotPad>& t) {
    t.field("shots", &ShotPad::shots)
        .field("min_swipe", &ShotPad::min_swipe)
        .field("full_swipe", &ShotPad::full_swipe)
        .field("curve_gain", &ShotPad::curve_gain)
        .field("max_aim", &ShotPad::max_aim)
        .field("aim_speed", &ShotPad::aim_speed)
        .field("charge_seconds", &ShotPad::charge_seconds)
        .field("aim_axis", &ShotPad::aim_axis)
        .field("power_axis", &ShotPad::power_axis)
        .field("held", &ShotPad::held)
        .field("direction", &ShotPad::direction)
        .field("power", &ShotPad::power)
        .operation("pointer_cancel", &ShotPad::pointer_cancel);
}

}  // namespace hs
