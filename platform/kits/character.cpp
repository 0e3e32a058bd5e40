#include "platform/kits/character.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/physics/ground_plane.h"

namespace hs {

float shortest_turn(float from_degrees, float to_degrees) {
    float d = std::fmod(to_degrees - from_degrees, 360.0f);
    if (d < -180.0f) d += 360.0f;
    if (d >= 180.0f) d -= 360.0f;
    return d;
}

glm::vec2 CharacterMotor::stick() const {
    glm::vec2 s{0.0f};
    if (m_override) s = *m_override;
    else if (input_enabled) s = {Input::get().axis("Horizontal"), Input::get().axis("Vertical")};
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return glm::vec2{0.0f};
    float len = glm::length(s);
    if (len > 1.0f) s /= len;
    return s;
}

void CharacterMotor::fixed_update() {
    const glm::vec2 s = stick();
    const float amount = glm::length(s);
    const float dt = static_cast<float>(time_state().fixed_delta_time);
    GameObject& me = game_object();

    // Camera-relative: the stick's forward is where the camera looks in the plane.
    const float basis = camera ? y_heading(camera->rotation()) : 0.0f;
    m_move_direction = amount > 0 ? y_rotation(basis) * glm::vec3(s.x, 0, s.y) : glm::vec3(0.0f);
    m_move_direction.y = 0;
    const glm::vec3 velocity = m_move_direction * move_speed;

    Rigidbody* body = me.get_component<Rigidbody>();
    if (body && body->is_active_and_enabled() && !body->is_kinematic()) {
        body->set_velocity(velocity);
        // The motor owns her heading; contacts must not spin her.
        body->set_angular_velocity(glm::vec3(0.0f));
    } else {
        if (!body && !m_warned_no_body) {
            debug_log().warning("CharacterMotor on " + me.path() + ": no Rigidbody, moving the transform (walls will not stop it)");
            m_warned_no_body = true;
        }
        if (amount > 0) me.translate(velocity * dt);
    }

    if (amount > 0) {
        const float heading = y_heading(me.rotation());
        const float wanted = glm::degrees(std::atan2(m_move_direction.x, m_move_direction.z));
        const float turn = shortest_turn(heading, wanted);
        const float step = std::max(0.0f, turn_speed) * dt;
        const float applied = std::fabs(turn) <= step ? turn : std::copysign(step, turn);
        if (applied != 0.0f) me.set_rotation(y_rotation(heading + applied));
    }
    drive_animator(amount);
}

void CharacterMotor::on_disable() {
    // A switched-off motor must not leave her sliding on the last velocity.
    m_move_direction = glm::vec3(0.0f);
    if (!owner()) return;
    if (Rigidbody* body = get_component<Rigidbody>(); body && body->is_active_and_enabled() && !body->is_kinematic())
        body->set_velocity(glm::vec3(0.0f));
    drive_animator(0);
}

void CharacterMotor::drive_animator(float amount) const {
    Animator* anim = game_object().get_component_in_children<Animator>(true);
    if (!anim) return;
    anim->set_bool("Walk", amount > 0);
    anim->set_float("Speed", amount);
}

void CharacterMotor::describe(ComponentType<CharacterMotor>& t) {
    t.field("move_speed", &CharacterMotor::move_speed)
        .field("turn_speed", &CharacterMotor::turn_speed)
        .field("camera", &CharacterMotor::camera)
        .field("input_enabled", &CharacterMotor::input_enabled)
        .operation("clear_input", &CharacterMotor::clear_input);
}

}  // namespace hs
