/*
 * Runs shots at a goal through a cycle of ready, in play and judged. start() records the resting
 * places in the goal's own frame, aim() previews a kick, kick() creates a ShotFlight, and update()
 * advances it, shows its ball and keeper, judges the outcome once and, after a delay, calls
 * reset_shot(). Positions are worked out in goal coordinates, with the goal line at z 0 and the
 * field at negative z, and to_world() converts them when objects are placed. Preview and kick both
 * build their Kick with kick_for(), so they agree on its values.
 */
#include "platform/kits/football.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/kits/goalkeeper.h"
#include "platform/log.h"
#include "platform/script_lookup.h"
#include "platform/visual.h"

namespace hs {

namespace {

constexpr float k_pi = 3.14159265358979f;

float clamped(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

glm::vec2 visual_size(const Ref<GameObject>& o) {
    if (GameObject* g = o.get())
        if (Visual* v = g->get_component<Visual>()) return v->size;
    return glm::vec2(0);
}

void set_visual_size(const Ref<GameObject>& o, glm::vec2 size) {
    if (GameObject* g = o.get())
        if (Visual* v = g->get_component<Visual>()) v->size = size;
}

// The aim marker reaches this far past the ball at full power (metres).
constexpr float k_marker_reach = 4.0f;

}  // namespace

void GoalFrame::describe(ComponentType<GoalFrame>& t) {
    t.field("width", &GoalFrame::width)
        .field("height", &GoalFrame::height)
        .field("post_radius", &GoalFrame::post_radius)
        .field("depth", &GoalFrame::depth);
}

void FieldCounter::describe(RecordType<FieldCounter>& t) {
    t.field("script", &FieldCounter::script).field("field", &FieldCounter::field);
}

// ---- frames -----------------------------------------------------------------------

glm::quat ShotSequence::goal_rotation() const { return goal ? goal->game_object().rotation() : glm::quat(1, 0, 0, 0); }

glm::vec3 ShotSequence::to_world(glm::vec3 in_goal) const {
    const glm::vec3 origin = goal ? goal->game_object().position() : glm::vec3(0);
    return origin + goal_rotation() * in_goal;
}

glm::vec3 ShotSequence::to_goal(glm::vec3 world) const {
    const glm::vec3 origin = goal ? goal->game_object().position() : glm::vec3(0);
    return glm::inverse(goal_rotation()) * (world - origin);
}

Goalkeeper* ShotSequence::live_keeper() const {
    Goalkeeper* k = keeper.get();
    return k && k->game_object().active_in_hierarchy() ? k : nullptr;
}

// ---- lifecycle ----------------------------------------------------------------------

void ShotSequence::start() {
    if (!goal || !ball) {
        debug_log().error("ShotSequence on " + game_object().path() + ": " + (goal ? "no ball" : "no goal") +
                          " set; no shots can be taken");
        return;
    }
    m_spot = to_goal(ball->position());
    // The ball's centre rests one radius above the ground, whatever height the scene gave it.
    m_spot.y = BallPhysics{}.radius;
    if (Goalkeeper* k = keeper.get()) m_keeper_spot = to_goal(k->game_object().position());
    else m_keeper_spot = {0, 0, -0.4f};
    m_keeper_spot.z = std::min(m_keeper_spot.z, -0.2f);  // in front of the line, whatever the scene says
    // Sizes are kept once as a base, because show_ball() and show_aim_line() overwrite the live
    // ones and scaling those again would build up.
    m_ball_size = visual_size(ball);
    m_shadow_size = visual_size(shadow);
    if (GameObject* line = aim_line.get(); line && line->child_count() > 0)
        if (Visual* v = line->child(0)->get_component<Visual>()) m_dot_size = v->size;
    // Must be set before reset_shot(), which puts ball and keeper in place only when the spots are
    // known.
    m_placed = true;
    reset_shot();
}

void ShotSequence::update() {
    if (!m_flight) return;
    m_flight->advance(float(engine().time().delta_time));
    show_ball(m_flight->position());
    if (m_flight->has_keeper()) place_keeper(m_flight->keeper_x());
    // judge() moves the phase on, so it runs once per shot, while the flight keeps advancing and
    // the ball keeps moving until the reset.
    if (phase == ShotPhase::InPlay && m_flight->outcome() != ShotOutcome::InPlay) judge();
    // Unscaled time keeps the wait at next_shot_delay real seconds even in slow motion.
    if (phase == ShotPhase::Judged && engine().time().unscaled_time - m_judged_at >= next_shot_delay) reset_shot();
}

// ---- the shot -------------------------------------------------------------------------

Kick ShotSequence::kick_for(float direction, float power, float curve) const {
    const float p = clamped(power, 0, 1);
    Kick k;
    k.from = m_spot;
    k.direction = clamped(direction, -max_direction, max_direction);
    k.speed = lerp(min_speed, max_speed, p);
    k.elevation = lerp(min_elevation, max_elevation, p);
    k.curve = clamped(curve, -1, 1) * max_curve;
    return k;
}

bool ShotSequence::kick(float direction, float power, float curve) {
    if (!ready()) return false;
    std::optional<KeeperSkill> skill;
    if (Goalkeeper* k = live_keeper()) {
        keeper_level = k->current_level();
        skill = k->skill();
    }
    m_flight.emplace(kick_for(direction, power, curve), goal->shape(), BallPhysics{}, skill, m_keeper_spot.z,
                     m_keeper_spot.x, time_limit);
    phase = ShotPhase::InPlay;
    ++shots;
    stop_aiming();
    Engine& e = engine();
    // Slow motion starts only from normal speed, so a scale set elsewhere is left alone; m_slowed
    // records that reset_shot() has something to restore.
    if (e.time().time_scale == 1.0) {
        e.set_time_scale(slow_motion);
        m_slowed = true;
    }
    return true;
}

void ShotSequence::judge() {
    phase = ShotPhase::Judged;
    m_judged_at = engine().time().unscaled_time;
    switch (m_flight->outcome()) {
        case ShotOutcome::Goal: outcome = "goal"; break;
        case ShotOutcome::Saved: outcome = "saved"; break;
        default: outcome = "missed"; break;
    }
    if (m_flight->outcome() == ShotOutcome::Goal) {
        ++goals;
        // Totals go up before the bindings fire, so whatever on_goal runs already finds the new
        // counts.
        count_goal();
        fire_bindings(on_goal, *this);
        if (!goal_log.empty()) debug_log().info(goal_log);
    }
    if (!shot_log.empty()) debug_log().info(shot_log);
    if (Text* t = result_text.get()) {
        const ShotOutcome o = m_flight->outcome();
        t->text = o == ShotOutcome::Goal ? goal_text : o == ShotOutcome::Saved ? save_text : miss_text;
        t->game_object().set_active(true);
    }
    fire_bindings(on_shot_end, *this);
}

// Adds 1 to a whole-number field of another script, found by name at run time. An empty script
// name means no counter; a missing instance, or a field of another kind, only logs a warning, so
// the shot is judged as usual. The codec reads and writes the value at the address locate() gives
// for that instance.
void ShotSequence::count_goal() {
    if (goal_counter.script.empty()) return;
    const std::string what = "ShotSequence: the goal counter " + goal_counter.script + "." + goal_counter.field;
    Component* c = live_script(goal_counter.script);
    if (!c) {
        debug_log().warning(what + " has no live instance");
        return;
    }
    const FieldInfo* f = c->type().find_field(goal_counter.field);
    if (!f || f->codec->kind() != ValueKind::Int) {
        debug_log().warning(what + " is not a whole-number field");
        return;
    }
    void* at = f->locate(c);
    f->codec->set(at, Value::of_int(f->codec->get(at).i + 1));
}

void ShotSequence::reset_shot() {
    m_flight.reset();
    phase = ShotPhase::Ready;
    stop_aiming();
    if (Text* t = result_text.get()) t->game_object().set_active(false);
    if (m_placed) {
        show_ball(m_spot);
        place_keeper(m_keeper_spot.x);
    }
    Engine& e = engine();
    // Normal speed returns only if the scale is still the one kick() set; when something else has
    // changed it since, for example to 0, that value stays. The tolerance allows for the float to
    // double conversion.
    if (m_slowed && std::abs(e.time().time_scale - double(slow_motion)) < 1e-6) e.set_time_scale(1);
    m_slowed = false;
}

// ---- looks ------------------------------------------------------------------------------

void ShotSequence::show_ball(glm::vec3 p) {
    // h is the ball's height off the ground, 0 at rest. It scales the ball, shifts the shadow and
    // shrinks it: at h 2 the shadow has 0.8 of its size, and from h 5 on it stays at 0.5.
    const float h = std::max(0.0f, p.y - BallPhysics{}.radius);
    if (GameObject* b = ball.get()) b->set_position(to_world(p));
    set_visual_size(ball, m_ball_size * (1 + height_scale * h));
    if (GameObject* s = shadow.get()) s->set_position(to_world({p.x + shadow_shift.x * h, 0, p.z + shadow_shift.y * h}));
    set_visual_size(shadow, m_shadow_size * std::max(0.5f, 1 - 0.1f * h));
}

void ShotSequence::place_keeper(float x) {
    if (Goalkeeper* k = keeper.get()) k->game_object().set_position(to_world({x, m_keeper_spot.y, m_keeper_spot.z}));
}

void ShotSequence::aim(float direction, float power, float curve) {
    if (!ready()) return;
    const Kick k = kick_for(direction, power, curve);
    const glm::vec3 drawn{direction, power, curve};
    // Drawing the line plays out a whole flight, so it is redone only when the aim values change;
    // stop_aiming() clears the remembered ones, so the next aim draws again.
    if (aim_line && m_aim_drawn != drawn) show_aim_line(k);
    m_aim_drawn = drawn;
    GameObject* m = aim_marker.get();
    if (!m) return;
    // The angle from the spot to the goal's centre, plus the kick's own direction in radians. From
    // straight in front, x 0, the first part is 0.
    const float d = std::atan2(-k.from.x, -k.from.z) + k.direction * k_pi / 180.0f;
    // At power 0.5 the length is 2.5 and the centre lies 1.55 from the spot, so the marker spans
    // 0.3 to 2.8; its near end stays at 0.3 whatever the power.
    const float length = 0.5f + clamped(power, 0, 1) * k_marker_reach;
    const glm::vec3 along{std::sin(d), 0, std::cos(d)};
    m->set_position(to_world(glm::vec3(k.from.x, 0, k.from.z) + along * (0.3f + length / 2)));
    m->set_rotation(goal_rotation() * glm::angleAxis(d, glm::vec3(0, 1, 0)));
    if (Visual* v = m->get_component<Visual>()) v->size.y = length;
    m->set_active(true);
}

void ShotSequence::stop_aiming() {
    if (GameObject* m = aim_marker.get()) m->set_active(false);
    if (GameObject* l = aim_line.get()) l->set_active(false);
    m_aim_drawn.reset();
}

// The course over the ground, played out by the flight itself with no
// keeper, cut where the ball crosses the goal line, strikes the frame or
// stops; the dots go evenly along it, the last at its end.
void ShotSequence::show_aim_line(const Kick& kick) {
    GameObject* line = aim_line.get();
    if (!line || line->child_count() == 0) return;
    ShotFlight f(kick, goal->shape(), BallPhysics{}, std::nullopt, m_keeper_spot.z, m_keeper_spot.x, time_limit);
    std::vector<glm::vec3> course{kick.from};
    // Ground distance run up to the course point of the same index; height is left out, so the
    // dots are spaced by what is seen on the ground.
    std::vector<float> along{0};
    constexpr float k_sample = 1.0f / 60.0f;
    while (f.outcome() == ShotOutcome::InPlay && f.time() < time_limit && f.post_hits() + f.bar_hits() == 0) {
        f.advance(k_sample);
        glm::vec3 p = f.position();
        if (auto c = f.crossing()) p = {c->x, c->y + BallPhysics{}.radius, 0};
        along.push_back(along.back() + glm::length(glm::vec2(p.x, p.z) - glm::vec2(course.back().x, course.back().z)));
        course.push_back(p);
        if (f.crossing() || glm::length(f.velocity()) < 1e-3f) break;
    }
    const std::size_t dots = line->child_count();
    for (std::size_t i = 0; i < dots; ++i) {
        // On an 8 m course four dots go to 2, 4, 6 and 8 m; the dot is then interpolated between
        // the samples on either side of that distance.
        const float at = along.back() * float(i + 1) / float(dots);
        std::size_t j = 1;
        while (j + 1 < along.size() && along[j] < at) ++j;
        const float span = along[j] - along[j - 1];
        // Two samples at the same place give a span of 0, which must not be divided by.
        const float t = span > 0 ? std::clamp((at - along[j - 1]) / span, 0.0f, 1.0f) : 1.0f;
        const glm::vec3 p = glm::mix(course[j - 1], course[j], t);
        GameObject* dot = line->child(i);
        dot->set_position(to_world({p.x, 0, p.z}));
        if (Visual* v = dot->get_component<Visual>())
            v->size = m_dot_size * (1 + height_scale * std::max(0.0f, p.y - BallPhysics{}.radius));
    }
    line->set_active(true);
}

void ShotSequence::describe(ComponentType<ShotSequence>& t) {
    using S = ShotSequence;
    // phase, shots, goals, outcome and keeper_level are results written during play, exposed
    // beside the settings. aim() and kick() take arguments and are not registered as operations.
    t.field("ball", &S::ball)
        .field("shadow", &S::shadow)
        .field("aim_marker", &S::aim_marker)
        .field("aim_line", &S::aim_line)
        .field("goal", &S::goal)
        .field("keeper", &S::keeper)
        .field("min_speed", &S::min_speed)
        .field("max_speed", &S::max_speed)
        .field("min_elevation", &S::min_elevation)
        .field("max_elevation", &S::max_elevation)
        .field("max_direction", &S::max_direction)
        .field("max_curve", &S::max_curve)
        .field("slow_motion", &S::slow_motion)
        .field("next_shot_delay", &S::next_shot_delay)
        .field("time_limit", &S::time_limit)
        .field("height_scale", &S::height_scale)
        .field("shadow_shift", &S::shadow_shift)
        .field("goal_counter", &S::goal_counter)
        .field("on_goal", &S::on_goal)
        .field("on_shot_end", &S::on_shot_end)
        .field("goal_log", &S::goal_log)
        .field("shot_log", &S::shot_log)
        .field("result_text", &S::result_text)
        .field("goal_text", &S::goal_text)
        .field("save_text", &S::save_text)
        .field("miss_text", &S::miss_text)
        .field("phase", &S::phase)
        .field("shots", &S::shots)
        .field("goals", &S::goals)
        .field("outcome", &S::outcome)
        .field("keeper_level", &S::keeper_level)
        .operation("reset_shot", &S::reset_shot)
        .operation("stop_aiming", &S::stop_aiming);
}

}  // namespace hs
