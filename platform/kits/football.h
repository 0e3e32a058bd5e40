#pragma once
// The football kit: a ball on its spot in front of a goal, kicked by the shot
// pad (platform/kits/shot_pad.h) and flown by ShotFlight
// (platform/kits/football_flight.h) against the goalkeeper
// (platform/kits/goalkeeper.h), judged, and set up again.
//
//   Kick        a direction (degrees to the right of the line to the goal's
//               middle, within ±max_direction), a power 0..1 and a curve
//               -1..1 become a speed (min_speed..max_speed), an elevation
//               (min_elevation..max_elevation: a harder shot rises more, and
//               the hardest clear the bar) and a sideways pull of
//               curve × max_curve m/s².
//   Slow motion at the kick, when play runs at time scale 1, the time scale
//               goes to slow_motion; the reset puts 1 back, unless someone set
//               a scale of their own meanwhile (a pause menu, the end of the
//               level), which then stands.
//   Judging     on a goal the counter field (`goal_counter`: a whole-number
//               field of a script's live instance) goes up by one, the on_goal
//               bindings run and goal_log is logged; after every shot, goal or
//               not, shot_log is logged and on_shot_end runs.
//   Next shot   next_shot_delay seconds of real time after the shot is judged
//               the ball is back on its spot and the keeper on his.
//   Result      result_text, when set, shows goal_text, save_text or miss_text
//               from the judging to the reset, and its object with it.
//   Looks       the ball object is placed at its height (y); its Visual grows
//               with the height and the shadow object slides away over the
//               ground by shadow_shift per metre, so a lofted ball reads as
//               one from above. While the player aims, the aim marker shows
//               the aim and the power, and the aim line (the children of its
//               object, dots) the ball's course over the ground as the kick
//               would fly it with no keeper: bending with the curve, its dots
//               larger where the ball is higher, ending at the goal line or
//               where the ball would stop or strike the frame.
//
// The goal object stands at the middle of its goal line on the ground,
// facing into the net. The ball's and the keeper's places when the scene
// starts are their spots. The flight advances by the frame's game time in
// fixed sub-steps, so the same kick against the same keeper always ends the
// same way.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/kits/football_flight.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace hs {

class Goalkeeper;

// The goal's size; the object's place is the middle of the goal line.
class GoalFrame : public Component {
public:
    float width = 7.32f;
    float height = 2.44f;
    float post_radius = 0.06f;
    float depth = 2.0f;
    GoalShape shape() const { return {width, height, post_radius, depth}; }
    static void describe(ComponentType<GoalFrame>& t);
};

// A whole-number field of the live instance of a script type, by name.
struct FieldCounter {
    std::string script;
    std::string field;
    static void describe(RecordType<FieldCounter>& t);
};

enum class ShotPhase { Ready, InPlay, Judged };
template <> struct EnumNames<ShotPhase> {
    static constexpr std::array names{"ready", "in_play", "judged"};
};

class ShotSequence : public Component {
public:
    Ref<GameObject> ball, shadow, aim_marker, aim_line;
    Ref<GoalFrame> goal;
    Ref<Goalkeeper> keeper;  // none, or hidden: an empty goal
    float min_speed = 14, max_speed = 30;        // m/s
    float min_elevation = 3, max_elevation = 19; // degrees
    float max_direction = 40;                    // degrees
    float max_curve = 10;                        // m/s² at full curve
    float slow_motion = 0.5f;
    float next_shot_delay = 2;                   // real seconds
    float time_limit = 4;                        // game seconds a shot may last
    float height_scale = 0.15f;                  // ball drawn this much larger per metre up
    glm::vec2 shadow_shift{0.3f, -0.3f};         // shadow's slide (x, z) per metre up
    FieldCounter goal_counter;
    std::vector<Binding> on_goal, on_shot_end;
    std::string goal_log = "Goal";
    std::string shot_log = "hitted";
    Ref<Text> result_text;
    std::string goal_text, save_text, miss_text;

    // Read by scenarios and the HUD.
    ShotPhase phase = ShotPhase::Ready;
    int shots = 0;
    int goals = 0;
    std::string outcome = "none";  // of the last shot: "goal", "saved", "missed"
    int keeper_level = 0;          // the keeper's level at the last kick

    // A kick from the spot; false (nothing happens) unless the ball is ready.
    bool kick(float direction, float power, float curve = 0);
    // What such a kick does to the ball (direction and power clamped).
    Kick kick_for(float direction, float power, float curve = 0) const;
    // The aim marker and line while the player aims; hidden again by stop_aiming.
    void aim(float direction, float power, float curve = 0);
    void stop_aiming();
    // Ball and keeper back on their spots, the time scale back (see above).
    void reset_shot();
    bool ready() const { return phase == ShotPhase::Ready && m_placed; }
    const ShotFlight* flight() const { return m_flight ? &*m_flight : nullptr; }

    void start() override;
    void update() override;
    static void describe(ComponentType<ShotSequence>& t);

private:
    glm::vec3 to_world(glm::vec3 in_goal) const;
    glm::vec3 to_goal(glm::vec3 world) const;
    glm::quat goal_rotation() const;
    Goalkeeper* live_keeper() const;
    void show_ball(glm::vec3 in_goal);
    void show_aim_line(const Kick& kick);
    void place_keeper(float x);
    void judge();
    void count_goal();

    std::optional<ShotFlight> m_flight;
    bool m_placed = false;  // the spots are known
    glm::vec3 m_spot{0}, m_keeper_spot{0};  // in the goal's frame
    glm::vec2 m_ball_size{0}, m_shadow_size{0}, m_dot_size{0};
    bool m_slowed = false;
    double m_judged_at = 0;  // real time
    std::optional<glm::vec3> m_aim_drawn;  // direction, power, curve the aim line shows
};

}  // namespace hs
