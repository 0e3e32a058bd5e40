/*
 * Turns stick input into movement once per physics step. fixed_update takes the stick vector,
 * rotates it into the world, lets through_doorway bend it for a dynamic body, then sets the body's
 * velocity or moves the transform, and last turns the character and feeds the animator. The wall
 * normal and its age carry over between steps, so the doorway search can still act shortly after
 * contact is lost. on_disable stops the motion, and shortest_turn also serves the follow camera.
 */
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
    // fmod keeps the sign and leaves d between -360 and 360, so one correction is enough. From 350
    // to 10 gives -340, then 20; a half turn of 180 comes out as -180.
    float d = std::fmod(to_degrees - from_degrees, 360.0f);
    if (d < -180.0f) d += 360.0f;
    if (d >= 180.0f) d -= 360.0f;
    return d;
}

glm::vec2 CharacterMotor::stick() const {
    glm::vec2 s{0.0f};
    if (m_override) s = *m_override;
    else if (input_enabled) s = {Input::get().axis("Horizontal"), Input::get().axis("Vertical")};
    // One bad component discards the whole input, since NaN would otherwise spread into velocity
    // and heading.
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return glm::vec2{0.0f};
    float len = glm::length(s);
    if (len > 1.0f) s /= len;
    return s;
}

namespace {

constexpr float k_wall_memory = 0.25f;  // seconds a pushed-against wall is remembered
constexpr float k_probe_step = 0.1f;    // metres between the probes of an opening
constexpr float k_probe_shrink = 0.03f; // a probe a little smaller than her, so touching is not blocked

glm::vec2 turned_towards(glm::vec2 from, glm::vec2 to, float t) {
    glm::vec2 v = glm::mix(from, to, t);
    float len = glm::length(v);
    // Nearly opposite directions cancel out halfway, leaving no length to divide by, so the target
    // direction is taken.
    return len > 1e-4f ? v / len : to;
}

}  // namespace

void CharacterMotor::on_enable() {
    // Her own solid shapes do not grip walls: she slides along them.
    for (Collider* c : game_object().get_components<Collider>())
        if (!c->is_trigger && c->friction != 0) {
            c->friction = 0;
            c->refresh();
        }
}

glm::vec3 CharacterMotor::through_doorway(glm::vec3 direction) {
    Physics& physics = engine().physics();
    const BodyId id = physics.body_of(game_object());
    const glm::vec2 d = glm::normalize(plane_point(direction));
    // The age grows first and drops to 0 on a contact she pushes against; its huge starting value
    // means no wall is remembered before the first contact.
    m_wall_age += float(time_state().fixed_delta_time);
    for (glm::vec2 n : physics.world().contact_normals(id))
        if (glm::dot(d, n) < -0.05f) {
            m_wall_normal = n;
            m_wall_age = 0;
        }
    // A remembered wall counts only while she still pushes into it: its normal points back at her,
    // so the dot product must be clearly negative.
    if (m_wall_age > k_wall_memory || glm::dot(d, m_wall_normal) >= -0.05f) return direction;

    float radius = 0;
    for (Collider* c : game_object().get_components<Collider>())
        if (!c->is_trigger && c->is_active_and_enabled())
            if (auto* circle = dynamic_cast<CircleCollider*>(c)) radius = std::max(radius, circle->radius);
    if (radius <= k_probe_shrink) return direction;
    const glm::vec2 at = plane_point(game_object().position());
    auto open_way = [&](glm::vec2 way) {
        // With the default door_depth of 0.8 this tests eight circles, 0.1 to 0.8 ahead; the small
        // tolerance keeps rounding in the summed step from dropping the last.
        for (float s = k_probe_step; s <= door_depth + 1e-4f; s += k_probe_step)
            if (physics.world().circle_hits_solid(at + way * s, radius - k_probe_shrink, id)) return false;
        return true;
    };
    if (open_way(d)) return direction;
    // Straight in first, then less and less turned from her push.
    for (float t : {1.0f, 0.75f, 0.5f, 0.25f}) {
        const glm::vec2 way = turned_towards(d, -m_wall_normal, t);
        // The turned way has length 1, so scaling by the push's length keeps a half-pressed stick
        // at half speed.
        if (open_way(way)) return glm::vec3(way.x, 0, way.y) * glm::length(direction);
    }
    return direction;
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
        // Needs a non-zero direction, as through_doorway normalises it.
        if (amount > 0) m_move_direction = through_doorway(m_move_direction);
        body->set_velocity(m_move_direction * move_speed);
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
        // The last step takes just the remaining angle, so she does not swing past it: at 540
        // degrees per second and a 0.02 s step she turns 10.8 degrees at most.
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
        .field("door_depth", &CharacterMotor::door_depth)
        .operation("clear_input", &CharacterMotor::clear_input);
}

}  // namespace hs
