/*
 * Moves a kicked ball in fixed sub-steps and decides how the shot ends. advance banks frame time
 * and plays the whole sub-steps in it, while play_out plays them until an outcome is set. Both go
 * through sub_step, which moves the ball, then tests ground, frame, keeper, goal line and giving
 * up, in that order. settle keeps the first outcome, so that order matters. The keeper moves last,
 * from the ball's new state.
 */
#include "platform/kits/football_flight.h"

#include <algorithm>
#include <cmath>

namespace hs {

namespace {

constexpr float k_pi = 3.14159265358979f;
float radians(float degrees) { return degrees * k_pi / 180.0f; }
float lerp(glm::vec2 range, float t) { return range.x + (range.y - range.x) * t; }

// Speed into the ground below which a landing is a roll rather than a bounce.
constexpr float k_settle_speed = 0.6f;
// A ball slower than this over the ground has rolled out.
constexpr float k_rolled_out = 0.3f;
// Shots this far outside the posts the keeper watches go by.
constexpr float k_let_go = 0.5f;
// What a save leaves of the ball's speed towards the goal, and the push the
// keeper's hands give it outwards (m/s at the edge of his reach).
constexpr float k_save_rebound = 0.35f;
constexpr float k_save_push = 3.0f;
// The net takes the pace off the ball.
constexpr float k_net_bounce = 0.2f;

}  // namespace

KeeperSkill keeper_skill(int level, int top_level, const KeeperRange& range) {
    // A top level of 0 or less gives the weakest skill instead of a division by zero. Level 5 of
    // 10 gives t = 0.5, so a reaction range of 0.55 to 0.15 becomes 0.35 s.
    const float t = top_level > 0 ? std::clamp(float(level) / float(top_level), 0.0f, 1.0f) : 0.0f;
    KeeperSkill s;
    s.reaction = lerp(range.reaction, t);
    s.speed = lerp(range.speed, t);
    s.reach = lerp(range.reach, t);
    s.jump = lerp(range.jump, t);
    s.body_half_width = range.body_half_width;
    return s;
}

int keeper_level(float v, int top_level) {
    // NaN or infinity has no defined conversion to int, so it stops here.
    if (top_level <= 0 || !std::isfinite(v)) return 0;
    const int level = int(std::floor(double(v) * top_level + 1e-4));
    return std::clamp(level, 0, top_level);
}

glm::vec3 launch_velocity(const Kick& kick) {
    // The angle is measured from +z towards +x, hence sine for x and cosine for z below. A ball at
    // x = -11, z = -11 gets 45 degrees.
    const float towards_goal = std::atan2(-kick.from.x, -kick.from.z);
    const float d = towards_goal + radians(kick.direction);
    const float e = radians(kick.elevation);
    const float over_ground = kick.speed * std::cos(e);
    return {over_ground * std::sin(d), kick.speed * std::sin(e), over_ground * std::cos(d)};
}

ShotFlight::ShotFlight(const Kick& kick, const GoalShape& goal, const BallPhysics& ball,
                       std::optional<KeeperSkill> keeper, float keeper_line, float keeper_x, float time_limit)
    : m_goal(goal),
      m_ball(ball),
      m_keeper(keeper),
      m_keeper_line(keeper_line),
      m_keeper_x(keeper_x),
      m_time_limit(time_limit),
      m_p(kick.from),
      m_v(launch_velocity(kick)),
      m_curve(kick.curve) {
    m_p.y = std::max(m_p.y, m_ball.radius);
}

void ShotFlight::advance(float dt) {
    // Written this way round so that NaN is refused too; once in m_pending it would stay there.
    if (!(dt > 0)) return;
    m_pending += dt;
    // A frame of 0.01 s plays two sub-steps and leaves about 0.0017 s pending.
    while (m_pending >= k_step) {
        m_pending -= k_step;
        sub_step();
    }
}

// The time limit in sub_step ends this loop for a ball that nothing else settles.
ShotOutcome ShotFlight::play_out() {
    while (m_outcome == ShotOutcome::InPlay) sub_step();
    return m_outcome;
}

void ShotFlight::settle(ShotOutcome o) {
    if (m_outcome != ShotOutcome::InPlay) return;
    m_outcome = o;
    m_outcome_time = m_time;
}

void ShotFlight::sub_step() {
    const float dt = k_step;
    const float r = m_ball.radius;
    // Taken before gravity acts. A ball on the ground rising slower than k_settle_speed also
    // counts as rolling and loses that rise below.
    const bool on_ground = m_p.y <= r + 1e-4f && std::abs(m_v.y) < k_settle_speed;

    glm::vec3 a{0, -m_ball.gravity, 0};
    // One factor of speed is the length, the other the vector, so drag opposes the motion: at 20
    // m/s and 0.005 it is 2 m/s².
    a -= m_ball.drag * glm::length(m_v) * m_v;
    const glm::vec2 course{m_v.x, m_v.z};
    const float course_speed = glm::length(course);
    // (z, -x) is the course turned a quarter to the right, so a ball heading for +z is pulled
    // towards +x. The speed check avoids dividing by almost nothing.
    if (!on_ground && course_speed > 1e-3f) a += glm::vec3(course.y, 0, -course.x) * (m_curve / course_speed);
    m_v += a * dt;

    if (on_ground) {
        m_v.y = 0;
        const float speed = glm::length(glm::vec2(m_v.x, m_v.z));
        // Stops at zero so that rolling resistance can't push the ball backwards.
        const float slower = std::max(0.0f, speed - m_ball.rolling * dt);
        if (speed > 0) {
            m_v.x *= slower / speed;
            m_v.z *= slower / speed;
        }
    }

    const glm::vec3 before = m_p;
    m_p += m_v * dt;
    m_time += dt;

    if (m_p.y < r) {
        m_p.y = r;
        if (m_v.y < 0) {
            // Landing at 4 m/s leaves 2.2 m/s upwards with a bounce of 0.55; at 0.6 m/s or less
            // the ball stays down.
            const bool bounced = -m_v.y > k_settle_speed;
            m_v.y = bounced ? -m_v.y * m_ball.bounce : 0;
            if (bounced) {
                m_v.x *= m_ball.ground_grip;
                m_v.z *= m_ball.ground_grip;
            }
        }
    }

    if (m_outcome != ShotOutcome::Goal) hit_frame();  // once in, the net holds it

    if (m_outcome == ShotOutcome::InPlay && m_keeper && before.z < m_keeper_line && m_p.z >= m_keeper_line) {
        // The two z tests above make the divisor positive. From z = -0.45 to -0.35 with the line
        // at -0.4, f is 0.5.
        const float f = (m_keeper_line - before.z) / (m_p.z - before.z);
        const glm::vec3 at = before + (m_p - before) * f;
        const float side = m_keeper->body_half_width + m_keeper->reach;
        // The ball's radius counts as reach: 0.3 + 0.5 + 0.11 saves a centre up to 0.91 m to
        // either side.
        if (std::abs(at.x - m_keeper_x) <= side + r && at.y <= m_keeper->jump + r) {
            // Set just before the line, moving away from goal.
            m_p = {at.x, at.y, m_keeper_line - 1e-3f};
            m_v.z = -k_save_rebound * std::abs(m_v.z);
            m_v.x = 0.3f * m_v.x + k_save_push * (at.x - m_keeper_x) / side;
            m_v.y *= 0.4f;
            m_curve = 0;
            settle(ShotOutcome::Saved);
        }
    }

    // Uses the position after hit_frame, so a ball the frame pushed back has not crossed. Only the
    // first crossing is recorded.
    if (before.z < 0 && m_p.z >= 0 && !m_crossing) {
        const float f = -before.z / (m_p.z - before.z);
        const glm::vec3 at = before + (m_p - before) * f;
        m_crossing = glm::vec2(at.x, at.y);
        const bool in_mouth = std::abs(at.x) < m_goal.width / 2 && at.y < m_goal.height;
        settle(in_mouth ? ShotOutcome::Goal : ShotOutcome::Missed);
    }

    if (m_outcome == ShotOutcome::InPlay) {
        // Exact zero works because the ground branches assign it.
        const bool rolling = m_p.y <= r + 1e-4f && m_v.y == 0;
        // A ball that clips the frame but still heads for goal stays in play.
        if (m_touched_frame && m_v.z <= 0) settle(ShotOutcome::Missed);
        else if (rolling && glm::length(glm::vec2(m_v.x, m_v.z)) < k_rolled_out) settle(ShotOutcome::Missed);
        else if (m_time >= m_time_limit) settle(ShotOutcome::Missed);
    }

    if (m_outcome == ShotOutcome::Goal) hold_in_net();
    if (m_outcome == ShotOutcome::InPlay) move_keeper(dt);
}

// Reflects the ball off a cylinder of the frame whose nearest axis point is
// centre; true when it struck it (was moving into it).
bool ShotFlight::reflect_off(glm::vec3 centre) {
    const float reach = m_ball.radius + m_goal.post_radius;
    glm::vec3 d = m_p - centre;
    const float dist = glm::length(d);
    // Too close to the axis there is no usable direction to push along.
    if (dist >= reach || dist <= 1e-6f) return false;
    const glm::vec3 n = d / dist;
    // Moved out to the surface even when already leaving, though that is not counted as a hit.
    m_p = centre + n * reach;
    const float into = glm::dot(m_v, n);
    if (into >= 0) return false;
    // With frame_bounce 0.65, 10 m/s into the surface becomes 6.5 m/s out; speed along it is
    // unchanged.
    m_v -= (1 + m_ball.frame_bounce) * into * n;
    m_touched_frame = true;
    return true;
}

void ShotFlight::hit_frame() {
    const float half = m_goal.width / 2 + m_goal.post_radius;  // the posts' axes
    const float top = m_goal.height + m_goal.post_radius;      // the bar's axis
    if (std::abs(m_p.z) > m_ball.radius + m_goal.post_radius) return;
    // Clamping the height gives the nearest point on the post's axis. The bar is tested
    // afterwards, from the corrected position.
    for (float x : {-half, half})
        if (reflect_off({x, std::clamp(m_p.y, 0.0f, top), 0})) ++m_post_hits;
    if (reflect_off({std::clamp(m_p.x, -half, half), top, 0})) ++m_bar_hits;
}

void ShotFlight::hold_in_net() {
    const float r = m_ball.radius;
    auto wall = [](float& p, float& v, float lo, float hi) {
        if (p > hi) {
            p = hi;
            if (v > 0) v = -v * k_net_bounce;
        } else if (p < lo) {
            p = lo;
            if (v < 0) v = -v * k_net_bounce;
        }
    };
    // The lower limit of 0 keeps a scored ball from coming back over the line. Speed is reversed
    // only when it points outwards.
    wall(m_p.z, m_v.z, 0, m_goal.depth - r);
    wall(m_p.x, m_v.x, -m_goal.width / 2 + r, m_goal.width / 2 - r);
    wall(m_p.y, m_v.y, r, m_goal.height - r);
    m_curve = 0;
}

void ShotFlight::move_keeper(float dt) {
    // Requiring v.z above zero also protects the division below.
    if (!m_keeper || m_time < m_keeper->reaction || m_v.z <= 0 || m_p.z >= m_keeper_line) return;
    // Assumes a straight course: 5 m short of the line at 20 m/s, with 2 m/s across, lands 0.5 m
    // to the side.
    const float x = m_p.x + m_v.x * (m_keeper_line - m_p.z) / m_v.z;
    const float half = m_goal.width / 2;
    if (std::abs(x) > half + k_let_go) return;
    const float target = std::clamp(x, -half, half);
    const float step = m_keeper->speed * dt;
    // The clamp limits him to his speed and stops him overshooting the target.
    m_keeper_x += std::clamp(target - m_keeper_x, -step, step);
}

}  // namespace hs
