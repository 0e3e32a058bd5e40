#pragma once
// What a player sees of a level in play, read afresh each frame for the
// autoplayer: the body under the stick or at the wheel, the objective line,
// the buttons on screen that offer something to do, the zones drawn on the
// ground and their labels, the footprint trails, the goal markers the arrows
// point at, the countdown, and whether the level is over. Nothing here
// knows how any level goes; it knows what the game's screens mean to a
// player (which panel says "well done", which buttons leave the level).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/handle.h"
#include "platform/physics/physics_world.h"

namespace hs {

class GameHost;
class GameObject;

enum class LevelOutcome { Playing, Completed, Failed };

// A button a player would press now: shown, interactable, the topmost
// thing under its middle, and not one that pauses, skips or leaves.
struct PromptButton {
    Ref<GameObject> object;
    std::string label;
    glm::vec2 point{0};  // reference pixels: where a finger lands on it
    bool hold = false;   // its label asks to hold it ("Hold to cook")
};

// A trigger zone drawn on the ground.
struct GroundZone {
    Ref<GameObject> object;
    std::string label;  // what is written on it, often empty
    std::string tag;
    ShapeOutline outline;
};

// A footprint trail, its shown steps in walking order.
struct FootTrail {
    Ref<GameObject> object;
    std::vector<glm::vec2> steps;
};

// A goal marker on the ground (what the arrows point at).
struct GoalMarker {
    Ref<GameObject> object;
    glm::vec2 position{0};
};

// The ball on its spot, to be swiped from towards the goal (football).
struct ShotSpot {
    Ref<GameObject> pad;
    glm::vec2 point{0};      // reference pixels: the ball
    float full_swipe = 420;  // a swipe this long is the hardest shot
    bool ready = false;      // the ball is back on the spot and takes a swipe
};

struct LevelView {
    std::string mode;  // "family", "day"; empty when no level is in play
    int level = -1;
    GameObject* level_root = nullptr;
    GameObject* body = nullptr;  // what the player moves now
    bool driving = false;        // the body is a car
    float body_radius = 0.35f;   // of its solid shape (a car: half its width)
    float body_reach = 0.35f;    // how far its shape reaches from its middle (a car: half its length)
    glm::vec2 body_position{0};
    std::string objective;       // the objective line at the top of the screen
    std::vector<PromptButton> prompts;
    std::vector<GroundZone> zones;
    std::vector<FootTrail> trails;
    std::vector<GoalMarker> markers;
    std::vector<ShotSpot> shots;
    std::string shot_result;          // "GOAL!", "Saved!", "Missed!" while it shows
    bool stick_shown = false;         // a move stick or the driving controls are up
    std::size_t screen_elements = 0;  // how many things the screen layers show
    bool ad_on_screen = false;
    LevelOutcome outcome = LevelOutcome::Playing;
    bool finishing = false;           // "Level Completed" is up; the panel follows
    std::string outcome_text;         // "Time's up", ...
    bool countdown_running = false;
    float time_left = 0;              // seconds on the countdown
    float countdown = 0;              // the level's whole countdown

    // A short fingerprint of what changed for the player: the objective,
    // the zones, the prompts, the body and the panels on screen.
    std::string signature() const;
};

// Reads the level view frame after frame; what could be on screen is
// gathered again only when the scene's structure or its screen layers change.
// A zone or marker that blinks stays in view between its flashes.
class LevelReader {
public:
    static constexpr double k_blink_memory = 1.2;  // seconds

    LevelReader();
    ~LevelReader();
    // `now`: seconds on the reader's own clock, for blinking things.
    LevelView read(GameHost& host, double now);
    long gathers() const { return m_gathers; }

private:
    struct Candidates;
    bool stale() const;
    void gather(GameHost& host);
    void read_prompts(LevelView& v) const;
    void read_world(LevelView& v, GameHost& host, double now);
    bool seen(const GameObject& o, double now);
    std::unique_ptr<Candidates> m_candidates;
    struct Drawn {
        Ref<GameObject> object;  // empty once it is gone, so a new object at its address is not it
        double at = 0;
    };
    std::map<const GameObject*, Drawn> m_last_drawn;
    long m_gathers = 0;
};

// Words of a text, lower case, for matching a label against the objective.
std::vector<std::string> words_of(const std::string& text);

}  // namespace hs
