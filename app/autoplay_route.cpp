#include "app/autoplay_route.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/kits/character.h"
#include "platform/kits/vehicle.h"
#include "platform/physics.h"
#include "platform/physics/ground_plane.h"
#include "platform/visual.h"

namespace hs {

namespace {

constexpr float k_walk_cell = 0.1f;
constexpr float k_drive_cell = 0.5f;
constexpr float k_zone_cost = 3.0f;      // a walker keeps out of zones it is not going to
constexpr float k_off_road_cost = 4.0f;  // a driver keeps to the road
constexpr float k_wrong_way_cost = 40.0f;
constexpr float k_kerb = 1.2f;           // metres beyond its clearance a car keeps off walls and posts
constexpr float k_kerb_cost = 3.0f;
constexpr float k_cruise = 8.0f;         // m/s on a straight road
constexpr float k_bend_speed = 1.5f;     // m/s round the sharpest bend
constexpr float k_braking = 3.0f;        // m/s² the driver plans to brake at
constexpr float k_look_ahead = 16.0f;    // metres of road ahead the driver reads for bends
constexpr float k_turn_radius = 4.0f;    // metres: the family car's tightest circle, and a little
constexpr float k_mark_speed = 4.5f;     // m/s through a route mark, where the way may turn
constexpr double k_stall = 0.6;          // seconds pressing on without moving before backing off
constexpr float k_walk_ahead = 0.6f;     // metres: where the stick points along the way

std::vector<glm::vec2> polygon_of(const ShapeOutline& s) {
    if (s.kind == ShapeDef::Kind::Circle) return NavGoal::circle(s.centre, s.radius).polygon;
    return s.corners;
}

// The rectangle a ground look covers.
std::vector<glm::vec2> rectangle_of(const WorldLook& look) {
    const glm::vec2 c = plane_point(look.center);
    const glm::vec2 f = look.forward;
    const glm::vec2 r{f.y, -f.x};
    const glm::vec2 hx = r * (look.size.x * 0.5f), hz = f * (look.size.y * 0.5f);
    return {c - hx - hz, c + hx - hz, c + hx + hz, c - hx + hz};
}

bool part_of(const GameObject* o, const GameObject* body) {
    return o && body && (o == body || o->is_descendant_of(body) || body->is_descendant_of(o));
}

float closest_on_segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2& at) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    at = a + ab * t;
    return glm::length(p - at);
}

// Moves the route on to the segment nearest the body (never back), and
// measures what is left of it.
void track(Route& route, glm::vec2 pos) {
    const auto& pts = route.path.points;
    if (pts.size() < 2) {
        route.remaining = pts.empty() ? 0 : glm::length(pts.back() - pos);
        return;
    }
    std::size_t best = route.segment;
    float best_d = 1e9f;
    for (std::size_t i = route.segment; i + 1 < pts.size() && i < route.segment + 4; ++i) {
        glm::vec2 at;
        float d = closest_on_segment(pos, pts[i], pts[i + 1], at);
        if (d < best_d - 1e-3f) {
            best_d = d;
            best = i;
        }
    }
    route.segment = best;
    glm::vec2 at;
    closest_on_segment(pos, pts[best], pts[best + 1], at);
    float rest = glm::length(pts[best + 1] - at);
    for (std::size_t i = best + 1; i + 1 < pts.size(); ++i) rest += glm::length(pts[i + 1] - pts[i]);
    route.remaining = rest;
}

void add_drive_costs(GameHost& host, const LevelView& view, WalkGrid& grid) {
    grid.set_cost_everywhere(k_off_road_cost);
    host.engine().for_each_object([&](GameObject& o) {
        if (!o.compare_tag("Road") || !o.active_in_hierarchy()) return;
        if (auto look = world_look(o)) grid.set_cost(rectangle_of(*look), 1.0f);
    });
    for (const GroundZone& z : view.zones) {
        if (z.tag == "WrongWay") continue;
        grid.set_cost(polygon_of(z.outline), 1.0f);
    }
    host.engine().for_each_object([&](GameObject& o) {
        if (!o.compare_tag("WrongWay") || !o.active_in_hierarchy()) return;
        for (Collider* c : o.get_components<Collider>())
            if (auto s = host.engine().physics().outline(*c)) grid.set_cost(polygon_of(*s), k_wrong_way_cost);
    });
}

void add_walk_costs(const LevelView& view, const RouteGoal& goal, WalkGrid& grid) {
    for (const GroundZone& z : view.zones) {
        if (z.object == goal.zone) continue;
        const auto poly = polygon_of(z.outline);
        // The zone she stands in, or one the goal lies in, is no detour.
        if (distance_to_polygon(view.body_position, poly) <= 0 || distance_to_polygon(goal.point, poly) <= 0) continue;
        grid.set_cost(poly, k_zone_cost);
    }
}

}  // namespace

glm::vec2 point_ahead(const Route& route, glm::vec2 from, float ahead) {
    const auto& pts = route.path.points;
    if (pts.empty()) return from;
    if (pts.size() == 1 || route.segment + 1 >= pts.size()) return pts.back();
    glm::vec2 at;
    closest_on_segment(from, pts[route.segment], pts[route.segment + 1], at);
    glm::vec2 p = at;
    for (std::size_t i = route.segment + 1; i < pts.size(); ++i) {
        float len = glm::length(pts[i] - p);
        if (len >= ahead) return p + (pts[i] - p) * (ahead / std::max(len, 1e-4f));
        ahead -= len;
        p = pts[i];
    }
    return pts.back();
}

std::optional<Route> plan_route(GameHost& host, const LevelView& view, const RouteGoal& goal) {
    if (!view.body || goal.area.empty()) return std::nullopt;
    Physics& physics = host.engine().physics();
    const glm::vec2 from = view.body_position;
    glm::vec2 lo = from, hi = from;
    for (glm::vec2 p : goal.area) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float cell = view.driving ? k_drive_cell : k_walk_cell;
    const std::array<float, 2> margins = view.driving ? std::array<float, 2>{25, 80} : std::array<float, 2>{10, 35};
    // A little room to spare first; then as tight as the body allows.
    const std::array<float, 2> spares = view.driving ? std::array<float, 2>{0.6f, 0.25f} : std::array<float, 2>{0.1f, 0.03f};
    // The way in, if there is one; else as near as the way goes (a shut
    // door between), with a little room to spare.
    for (PathEnd end : {PathEnd::GoalOnly, PathEnd::AsNearAsPossible}) {
        for (float margin : margins) {
            const Aabb area{lo - glm::vec2(margin), hi + glm::vec2(margin)};
            const std::vector<ShapeOutline> shapes = physics.world().solid_shapes(area);
            for (float spare : spares) {
                WalkGrid grid(area, cell);
                if (view.driving) add_drive_costs(host, view, grid);
                else add_walk_costs(view, goal, grid);
                for (const ShapeOutline& s : shapes) {
                    if (part_of(physics.body_object(s.body_key), view.body)) continue;
                    grid.block(s, view.body_radius + spare);
                    if (view.driving) grid.raise_cost_near(s, view.body_radius + spare + k_kerb, k_kerb_cost);
                }
                for (float reach : {goal.reach, goal.reach + view.body_radius * 0.8f}) {
                    auto path = grid.find_path(from, NavGoal{goal.area, reach}, end);
                    if (!path) continue;
                    Route r;
                    r.path = std::move(*path);
                    track(r, from);
                    return r;
                }
                if (end == PathEnd::AsNearAsPossible) break;
            }
            if (end == PathEnd::AsNearAsPossible) break;
        }
    }
    return std::nullopt;
}

bool reached(const LevelView& view, const RouteGoal& goal) {
    // A route mark is passed once any of the car is over it.
    return distance_to_polygon(view.body_position, goal.area) <= goal.reach + (goal.pass_through ? view.body_reach : 0.0f);
}

bool touching(const LevelView& view, const RouteGoal& goal) {
    return distance_to_polygon(view.body_position, goal.area) <= goal.reach + view.body_radius;
}

glm::vec2 stick_towards(const LevelView& view, glm::vec2 d) {
    if (!view.body || glm::length(d) < 1e-4f) return {};
    d = glm::normalize(d);
    // The stick's forward is where the motor's camera looks:
    // world = turn(basis) * stick, so stick = turn(-basis) * world.
    float basis = 0;
    if (auto* motor = view.body->get_component<CharacterMotor>(); motor && motor->camera)
        basis = y_heading(motor->camera->rotation());
    const glm::vec3 s = glm::inverse(y_rotation(basis)) * glm::vec3(d.x, 0, d.y);
    return {s.x, s.z};
}

glm::vec2 walk_stick(const LevelView& view, Route& route) {
    if (!view.body) return {};
    const glm::vec2 pos = view.body_position;
    track(route, pos);
    const glm::vec2 d = point_ahead(route, pos, k_walk_ahead) - pos;
    if (glm::length(d) < 0.03f) return {};
    return stick_towards(view, d);
}

void Driver::reset() {
    m_stalled = 0;
    m_reversing = 0;
    m_reverse_steer = 0;
    m_wants_replan = false;
}

DriveInput Driver::steer(const LevelView& view, Route& route, const RouteGoal& goal, double dt) {
    DriveInput in;
    m_wants_replan = false;
    if (!view.body) return in;
    auto* car = view.body->get_component<VehicleController>();
    if (!car) return in;
    const glm::vec2 pos = view.body_position;
    track(route, pos);
    const glm::vec2 fwd = glm::normalize(plane_point(view.body->forward()));
    const float speed = car->forward_speed();

    const float ahead = std::clamp(3.0f + 0.5f * std::fabs(speed), 3.5f, 9.0f);
    const glm::vec2 target = point_ahead(route, pos, ahead);
    glm::vec2 to = target - pos;
    const float dist = glm::length(to);
    if (dist > 1e-3f) to /= dist;
    // Positive: the target lies to the right.
    const float alpha = std::atan2(-(fwd.x * to.y - fwd.y * to.x), glm::dot(fwd, to));

    if (m_reversing > 0) {
        m_reversing -= dt;
        in.axes = {m_reverse_steer, -1};
        in.reversing = true;
        if (m_reversing <= 0) m_wants_replan = true;
        return in;
    }
    // The way lies behind: back up turning the nose towards it.
    if (std::fabs(alpha) > glm::radians(110.0f) && std::fabs(speed) < 1.5f && route.remaining > 4) {
        m_reversing = 1.5;
        m_reverse_steer = alpha > 0 ? -1.0f : 1.0f;
        in.axes = {m_reverse_steer, -1};
        in.reversing = true;
        return in;
    }

    // Pure pursuit: the arc through the point ahead.
    const float delta = glm::degrees(std::atan2(2.0f * car->wheelbase * std::sin(alpha), std::max(ahead, 1.0f)));
    in.axes.x = std::clamp(delta / std::max(car->lock_angle(std::fabs(speed)), 1.0f), -1.0f, 1.0f);

    // Slower into bends, braking in time for the ones ahead, and to a stop
    // where the goal wants one.
    auto corner_speed = [](float turn) {
        return std::max(k_bend_speed, k_cruise * (1.0f - 0.75f * std::min(1.0f, turn / glm::radians(70.0f))));
    };
    float wanted = corner_speed(std::fabs(alpha));
    for (float at = 2; at <= k_look_ahead && at < route.remaining; at += 2) {
        const glm::vec2 a = point_ahead(route, pos, at), b = point_ahead(route, pos, at + 1);
        if (glm::length(b - a) < 1e-3f) break;
        const glm::vec2 d = glm::normalize(b - a);
        const float turn = std::acos(std::clamp(glm::dot(fwd, d), -1.0f, 1.0f));
        const float v = corner_speed(turn);
        // Slow by the time the turn begins, a turning circle before the bend.
        wanted = std::min(wanted, std::sqrt(v * v + 2.0f * k_braking * std::max(0.0f, at - k_turn_radius)));
    }
    if (!goal.pass_through) wanted = std::min(wanted, std::sqrt(2.0f * k_braking * std::max(0.0f, route.remaining - 0.5f)));
    // A route mark stands where the road turns: not too fast through it.
    // Where the way turns hard after it, slow enough there to make the turn.
    else {
        float at_mark = k_mark_speed;
        if (goal.then && route.remaining > 0.5f) {
            const glm::vec2 in_dir = goal.point - pos, out_dir = *goal.then - goal.point;
            if (glm::length(in_dir) > 1e-3f && glm::length(out_dir) > 1e-3f) {
                const float turn = std::acos(std::clamp(glm::dot(glm::normalize(in_dir), glm::normalize(out_dir)), -1.0f, 1.0f));
                at_mark = std::min(at_mark, corner_speed(turn));
            }
        }
        wanted = std::min(wanted, std::sqrt(at_mark * at_mark + 2.0f * k_braking * route.remaining));
    }
    if (reached(view, goal) && !goal.pass_through) wanted = 0;

    const float error = wanted - speed;
    if (wanted < 0.05f) {
        // Brake while rolling, then let it come to rest: holding the brake
        // at a standstill would back up.
        in.axes.y = speed > 0.4f ? -1.0f : 0.0f;
    } else {
        in.axes.y = std::clamp(error * 0.6f, -1.0f, 1.0f);
        if (in.axes.y < 0 && speed < 0.4f) in.axes.y = 0;
    }

    // Pressing on without moving: something is in the way; back off a little.
    if (in.axes.y > 0.3f && std::fabs(speed) < 0.2f) m_stalled += dt;
    else m_stalled = 0;
    if (m_stalled > k_stall) {
        m_stalled = 0;
        m_reversing = 1.2;
        m_reverse_steer = in.axes.x > 0 ? -1.0f : 1.0f;
    }
    return in;
}

}  // namespace hs
