#pragma once
// The autoplayer's feet and hands on the wheel: plans a way to a goal on a
// walk grid made from the physics world around the body, and turns the plan
// into what a player would hold: the move stick when walking, the pedals and
// the steering (the same stick axes the keyboard drives) at the wheel.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay_screen.h"
#include "platform/nav/walk_grid.h"

namespace hs {

class GameHost;

// What a goal, a tap or a try is remembered by: the object's handle, which
// a later object never shares (an address may be reused once it is gone).
using ObjectKey = std::uint64_t;
template <class T>
ObjectKey key_of(const Ref<T>& r) {
    const HandleTable::Id id = r.raw_id();
    return (ObjectKey(id.generation) << 32) | id.index;
}

// Where to go: an area of the ground (a zone's outline, or a point with a
// reach), and whether to stop there or drive on through it.
struct RouteGoal {
    std::string name;             // for reports: a zone's label or path
    ObjectKey key = 0;            // what it was chosen from: a zone, a trail, a marker
    Ref<GameObject> zone;         // the zone aimed at, when there is one
    std::vector<glm::vec2> area;  // its outline (a point: one corner)
    float reach = 0;              // how near the area counts as there
    bool pass_through = false;    // a route mark: drive on through it
    glm::vec2 point{0};           // a point well inside it
    std::optional<glm::vec2> then;  // a route mark: the one shown after it, where the way turns next
};

// A way found and the place along it the body has got to.
struct Route {
    NavPath path;
    std::size_t segment = 0;  // the segment the body is on
    float remaining = 0;      // metres from the body to the end
};

// Plans for the body in view. Other shown zones are dear ground for a walker
// (it keeps out of places it is not going to); at the wheel the roads
// (objects tagged "Road") are cheap, open ground dear and the wrong way
// dearer still. Nothing when there is no way.
std::optional<Route> plan_route(GameHost& host, const LevelView& view, const RouteGoal& goal);

// Whether the body is in the goal now.
bool reached(const LevelView& view, const RouteGoal& goal);
// Whether the body touches the goal (its zone's trigger sees it).
bool touching(const LevelView& view, const RouteGoal& goal);

// The stick that walks the body along the route, relative to the camera the
// body's motor steers by; advances route.segment. Zero at the end.
glm::vec2 walk_stick(const LevelView& view, Route& route);
// The stick that walks the body in a world direction.
glm::vec2 stick_towards(const LevelView& view, glm::vec2 world_direction);

// Pedals and steering for the car along the route: x steers (-1 left .. 1
// right), y drives (forward positive; negative brakes, and once stopped
// backs up). Stops at the end unless the goal is driven through.
struct DriveInput {
    glm::vec2 axes{0};
    bool reversing = false;
};
class Driver {
public:
    DriveInput steer(const LevelView& view, Route& route, const RouteGoal& goal, double dt);
    void reset();
    bool wants_replan() const { return m_wants_replan; }

private:
    double m_stalled = 0;     // seconds pushing without moving
    double m_reversing = 0;   // seconds left of backing up
    float m_reverse_steer = 0;
    bool m_wants_replan = false;
};

// The point `ahead` metres further along the route from the body.
glm::vec2 point_ahead(const Route& route, glm::vec2 from, float ahead);

}  // namespace hs
