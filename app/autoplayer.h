#pragma once
// The autoplayer: plays the level in view to its end with what a player
// has (the move stick, the pedals and steering, taps and holds on the
// buttons shown), choosing each next goal from what the screen shows:
//
//   1. at the wheel: the route marks in the order the arrows show them,
//      then a parking bay;
//   2. a footprint trail: the zone at its end (or the end itself);
//   3. a goal marker (what the arrows point at): the zone at it;
//   4. else a zone drawn on the ground, those whose label the objective
//      line names first, then the nearest; zones already tried last.
//
// In football it swipes from the ball towards a corner of the goal, one
// side then the other, wider after a save and narrower after a miss.
//
// A new button on screen is tapped after a moment (a "Hold to ..." one is
// held until it goes); buttons that pause, skip or leave the level are left
// alone. Standing in a goal zone where nothing happens, it steps out and
// comes back in, then tries elsewhere. It gives up where nothing moves it
// on and says where it stood, what it was after and the time left.
//
// Call before_frame() before each frame; it sets the input for that frame.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay_route.h"
#include "app/autoplay_screen.h"

namespace hs {

class GameHost;
class PointerRouter;

enum class AutoplayState { Playing, Completed, Failed };

struct AutoplayOptions {
    // Real seconds allowed; 0: the level's own countdown (and, before it
    // starts, up to k_opening_seconds of opening).
    double limit_seconds = 0;
};

class Autoplayer {
public:
    static constexpr double k_opening_seconds = 150;

    Autoplayer(GameHost& host, AutoplayOptions options = {});
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    void before_frame(double real_dt);
    // Lets go of the stick and of any button held.
    void let_go();

    AutoplayState state() const { return m_state; }
    // "family level 3 completed in 95.2 s of its 240 s countdown", or where
    // and why it stopped.
    const std::string& report() const { return m_report; }
    double seconds() const { return m_clock; }
    // What it is doing, in a few words: "family level 3: going to \"Cook\"".
    std::string status() const;
    double countdown_used() const { return m_countdown_used; }
    double countdown() const { return m_countdown; }

private:
    struct Tap {
        double first_seen = 0;
        double last_tap = -1e9;
        int taps = 0;
        bool shown = false, was_shown = false;
    };
    enum class PromptState { None, Noticed, Pressed };
    void finish(const LevelView& v);
    void fail(const LevelView& v, const std::string& why);
    PromptState handle_prompts(const LevelView& v);
    std::optional<RouteGoal> choose_goal(const LevelView& v);
    void move(const LevelView& v, double dt);
    void set_axes(glm::vec2 a);
    void shoot(const LevelView& v);
    std::string where(const LevelView& v) const;
    RouteGoal zone_goal(const GroundZone& z, const LevelView& v) const;

    GameHost& m_host;
    AutoplayOptions m_options;
    LevelReader m_reader;
    AutoplayState m_state = AutoplayState::Playing;
    std::string m_report;
    double m_clock = 0;
    double m_countdown_started = -1;
    double m_countdown = 0;
    double m_countdown_used = 0;

    // What changed on screen, and when.
    std::string m_signature;
    double m_changed_at = 0;

    // Buttons.
    std::map<ObjectKey, Tap> m_taps;
    Ref<GameObject> m_holding;
    double m_hold_since = 0;

    // The goal and the way to it.
    std::optional<RouteGoal> m_goal;
    std::optional<Route> m_route;
    Driver m_driver;
    double m_arrived_at = -1;
    double m_near_since = -1;  // standing as near an unreachable goal as the way goes
    double m_progress_check = 0;
    float m_progress_remaining = 1e9f;
    int m_replans = 0;
    double m_stepping_out = 0;  // seconds left of stepping out of a dead zone
    std::map<ObjectKey, int> m_tries;  // arrivals at a zone with nothing happening
    std::map<ObjectKey, bool> m_used;  // zones where something happened
    std::map<ObjectKey, double> m_no_way;  // goals out of reach, and since when (a door may open)

    // Football: the swipe being made, and where the next one goes.
    struct Swing {
        glm::vec2 from{0}, to{0};
        int frame = 0, frames = 12;
    };
    std::unique_ptr<PointerRouter> m_pointer;
    std::optional<Swing> m_swing;
    float m_aim[2] = {20, 20};  // degrees off the middle, to the left and to the right
    float m_power = 0.66f;      // of a full swipe
    int m_side = 0;             // the side of the next shot
    int m_last_side = 0;
    double m_kicked_at = -1;    // waiting for what became of the last shot
    std::string m_last_trouble;
    std::string m_last_goal_name;
    std::string m_level_name;  // "family level 3"
    double m_still_until = 0;  // after a press: watch what it does
    double m_plan_after = 0;   // after a failed plan: look again a little later
    bool m_nothing_to_do = false;  // no goal on screen: buttons that stay may be pressed again
};

}  // namespace hs
