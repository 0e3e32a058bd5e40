/*
 * Feeds named input axes from a finger on the screen or from four direction keys. TouchStick keeps
 * the press point and the latest point: in Stick mode each drag writes the axes, while in LookPad
 * mode drags just move the point and update writes the movement once a frame. KeyboardStick
 * collects key states through set_key and passes them on when apply is called. Both write zeros
 * when let go and then leave the axes alone, which lets the two share them.
 */
#include "platform/kits/touch_stick.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace hs {

namespace {
bool finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

bool TouchStick::accepts_input() const { return is_active_and_enabled() && screen_layer_enabled(game_object()); }

void TouchStick::write(glm::vec2 v) const {
    Input& in = Input::get();
    if (mode == StickMode::Stick) {
        in.set_axis(horizontal_axis, v.x);
        in.set_axis(vertical_axis, v.y);
    } else {
        in.set_axis(look_x_axis, v.x);
        in.set_axis(look_y_axis, v.y);
    }
}

glm::vec2 TouchStick::stick_value(glm::vec2 offset) const {
    const float r = std::max(radius, 1e-3f);
    // Stopping at 0.99 keeps the divisor 1 - dz above zero.
    const float dz = std::clamp(dead_zone, 0.0f, 0.99f);
    glm::vec2 v{offset.x / r, -offset.y / r};  // screen y runs down, the stick's up is +
    float len = glm::length(v);
    // This also catches a zero offset, which the division by len below could not take.
    if (len <= dz) return glm::vec2{0.0f};
    if (len > 1.0f) {
        v /= len;
        len = 1.0f;
    }
    // With radius 80 and dead zone 0.1, an offset of 40 pixels has length 0.5 and comes out as 0.4
    // / 0.9, about 0.44, in the same direction.
    return v * ((len - dz) / (1.0f - dz) / len);
}

glm::vec2 TouchStick::knob_offset() const {
    if (!m_held) return glm::vec2{0.0f};
    glm::vec2 d = m_point - m_press;
    const float r = std::max(radius, 0.0f);
    const float len = glm::length(d);
    // The dead zone is not applied here, so the knob follows the finger even where the value still
    // reads 0.
    return len > r && len > 0 ? d * (r / len) : d;
}

bool TouchStick::press(glm::vec2 screen_point) {
    if (!finite(screen_point) || !accepts_input()) return false;
    m_held = true;
    // Starting m_look_from at the press keeps the first look frame from jumping by the distance
    // from the previous touch.
    m_press = m_point = m_look_from = screen_point;
    m_value = glm::vec2{0.0f};
    write(m_value);
    return true;
}

bool TouchStick::drag(glm::vec2 screen_point) {
    if (!m_held || !finite(screen_point)) return false;
    m_point = screen_point;
    if (mode == StickMode::Stick) {
        m_value = stick_value(m_point - m_press);
        write(m_value);
    }
    return true;
}

bool TouchStick::release() {
    // An idle stick must return here, or hiding it would zero axes the keyboard is driving.
    if (!m_held) return false;
    m_held = false;
    m_value = glm::vec2{0.0f};
    write(m_value);
    return true;
}

void TouchStick::update() {
    if (!m_held || mode != StickMode::LookPad) return;
    const glm::vec2 d = m_point - m_look_from;
    m_look_from = m_point;
    // With sensitivity 0.1, a move of 30 pixels right and 10 up writes (3, 1). A still finger
    // writes 0, which ends the previous frame's turn.
    write({d.x * sensitivity, -d.y * sensitivity});
}

void TouchStick::on_disable() { release(); }

void TouchStick::describe(ComponentType<TouchStick>& t) {
    t.field("mode", &TouchStick::mode)
        .field("horizontal_axis", &TouchStick::horizontal_axis)
        .field("vertical_axis", &TouchStick::vertical_axis)
        .field("look_x_axis", &TouchStick::look_x_axis)
        .field("look_y_axis", &TouchStick::look_y_axis)
        .field("radius", &TouchStick::radius)
        .field("dead_zone", &TouchStick::dead_zone)
        .field("sensitivity", &TouchStick::sensitivity)
        .operation("release", [](TouchStick& s) { s.release(); });
}

// ---- keyboard ------------------------------------------------------------------

KeyboardStick::KeyboardStick(std::string horizontal_axis, std::string vertical_axis)
    : m_horizontal(std::move(horizontal_axis)), m_vertical(std::move(vertical_axis)) {}

void KeyboardStick::set_key(Direction direction, KeyState state) {
    m_held[static_cast<std::size_t>(direction)] = state == KeyState::Held;
}

// Writes no axis itself; the next apply sees the change through m_was_held and sends the zeros.
void KeyboardStick::release_all() { m_held.fill(false); }

bool KeyboardStick::any_held() const {
    return std::any_of(m_held.begin(), m_held.end(), [](bool h) { return h; });
}

glm::vec2 KeyboardStick::axes() const {
    auto held = [&](Direction d) { return m_held[static_cast<std::size_t>(d)] ? 1.0f : 0.0f; };
    glm::vec2 v{held(Direction::Right) - held(Direction::Left), held(Direction::Up) - held(Direction::Down)};
    const float len = glm::length(v);
    // Up and Right together give (0.71, 0.71); opposite keys give length 0 and skip the division.
    return len > 1.0f ? v / len : v;
}

void KeyboardStick::apply(Input& input) {
    const bool held = any_held();
    auto key = [&](Direction d) { return m_held[static_cast<std::size_t>(d)] ? 1.0f : 0.0f; };
    // The raw directions are not scaled to length 1 and are sent on every call, before the early
    // return, so that Input also learns when no key is held.
    input.set_keys({key(Direction::Right) - key(Direction::Left), key(Direction::Up) - key(Direction::Down)}, held);
    if (!held && !m_was_held) return;
    const glm::vec2 v = axes();
    input.set_axis(m_horizontal, v.x);
    input.set_axis(m_vertical, v.y);
    m_was_held = held;
}

}  // namespace hs
