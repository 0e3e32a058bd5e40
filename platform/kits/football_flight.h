#pragma once
// A shot at a goal, and the goalkeeper who guards it: a small exact
// simulation in the goal's own frame with nothing of the engine in it, so the
// same shot comes out the same whenever and at whatever frame rate it plays.
//
// The frame: x across the goal mouth (0 at its middle, + to the shooter's
// right), y up from the ground, z towards the goal (the goal line is z = 0,
// the pitch z < 0, the net z > 0). Metres, seconds, degrees.
//
//   Ball     gravity, air drag growing with the square of the speed, and a
//            sideways pull from spin (curve), square to its course over the
//            ground; it bounces on the ground, losing speed, and rolls out.
//   Frame    the posts (upright cylinders just outside the mouth) and the bar
//            (a cylinder along its top) reflect the ball with some loss.
//   Goal     the ball's centre crosses the goal line between the posts and
//            under the bar.
//   Keeper   stands on a line in front of the goal. After his reaction time
//            he moves across at his speed towards where the ball's present
//            course meets his line (a bending ball fools him until late), and
//            saves what crosses that line within his reach to either side of
//            his body and below his jump. Shots well wide he lets go.
//   Outcome  the first of: a goal; a save; a miss (across the goal line
//            outside the frame, back off the frame, rolling out before the
//            goal, or longer than the time limit in play).
//
// Time moves in fixed sub-steps of 1/240 s; what is left of a step waits for
// the next, so only the total time played decides where the ball is.
#include <glm/glm.hpp>
#include <optional>

namespace hs {

struct GoalShape {
    float width = 7.32f;        // between the posts' inner edges
    float height = 2.44f;       // ground to the bar's underside
    float post_radius = 0.06f;  // posts and bar
    float depth = 2.0f;         // the net behind the line
};

struct BallPhysics {
    float radius = 0.11f;
    float gravity = 9.81f;
    float drag = 0.005f;         // per metre: deceleration = drag × speed²
    float bounce = 0.55f;        // upward speed kept off the ground
    float ground_grip = 0.85f;   // speed over the ground kept at a bounce
    float rolling = 1.5f;        // m/s² of rolling resistance
    float frame_bounce = 0.65f;  // speed kept off a post or the bar
};

struct KeeperSkill {
    float reaction = 0.5f;          // seconds from the kick before he moves
    float speed = 2.0f;             // m/s across
    float reach = 0.5f;             // beyond his body, to either side
    float jump = 1.8f;              // the highest he gets a hand to
    float body_half_width = 0.3f;
};

// The keeper's skill at each level from 0 (weakest) to the top level:
// everything goes linearly from the first value to the second.
struct KeeperRange {
    glm::vec2 reaction{0.55f, 0.15f};
    glm::vec2 speed{1.0f, 4.5f};
    glm::vec2 reach{0.2f, 0.8f};
    glm::vec2 jump{1.6f, 2.35f};
    float body_half_width = 0.3f;
};

KeeperSkill keeper_skill(int level, int top_level, const KeeperRange& range = {});

// The keeper level a difficulty value v (0..1) stands for: the whole part of
// v × top_level, kept within 0..top_level. A hair of tolerance keeps values
// that are whole levels on paper (0.7 × 10) from reading one lower because of
// how floats round.
int keeper_level(float v, int top_level);

enum class ShotOutcome { InPlay, Goal, Saved, Missed };

// How the ball leaves the foot.
struct Kick {
    glm::vec3 from{0, 0.11f, -11};  // the ball's centre at the kick
    float direction = 0;   // degrees to the right of the line to the goal's middle
    float speed = 20;      // m/s
    float elevation = 8;   // degrees above the ground
    float curve = 0;       // m/s² sideways, + bends to the right
};

class ShotFlight {
public:
    static constexpr float k_step = 1.0f / 240.0f;

    // keeper_line: the z of the keeper's line; keeper_x where he stands.
    ShotFlight(const Kick& kick, const GoalShape& goal = {}, const BallPhysics& ball = {},
               std::optional<KeeperSkill> keeper = std::nullopt, float keeper_line = -0.4f, float keeper_x = 0,
               float time_limit = 4.0f);

    // Plays dt seconds. The ball goes on after the outcome (into the net, off
    // the keeper) until the caller stops stepping.
    void advance(float dt);
    // Plays until the outcome is known (or the time limit).
    ShotOutcome play_out();

    ShotOutcome outcome() const { return m_outcome; }
    float outcome_time() const { return m_outcome_time; }
    glm::vec3 position() const { return m_p; }
    glm::vec3 velocity() const { return m_v; }
    float height() const { return m_p.y - m_ball.radius; }  // of the ball's underside
    float time() const { return m_time; }
    float keeper_x() const { return m_keeper_x; }
    float keeper_line() const { return m_keeper_line; }
    bool has_keeper() const { return m_keeper.has_value(); }
    int post_hits() const { return m_post_hits; }
    int bar_hits() const { return m_bar_hits; }
    // Where the ball crossed the goal line (x, y), once it has.
    std::optional<glm::vec2> crossing() const { return m_crossing; }

private:
    void sub_step();
    void move_keeper(float dt);
    void hit_frame();
    bool reflect_off(glm::vec3 centre);
    void hold_in_net();
    void settle(ShotOutcome o);

    GoalShape m_goal;
    BallPhysics m_ball;
    std::optional<KeeperSkill> m_keeper;
    float m_keeper_line, m_keeper_x;
    float m_time_limit;
    glm::vec3 m_p, m_v;
    float m_curve;
    float m_time = 0;
    float m_pending = 0;  // time not yet played, under one sub-step
    ShotOutcome m_outcome = ShotOutcome::InPlay;
    float m_outcome_time = 0;
    int m_post_hits = 0, m_bar_hits = 0;
    bool m_touched_frame = false;
    std::optional<glm::vec2> m_crossing;
};

// The ball's velocity at the kick.
glm::vec3 launch_velocity(const Kick& kick);

}  // namespace hs
