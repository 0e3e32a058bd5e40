#include "app/autoplayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "app/pointer_input.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace hs {

namespace {

constexpr double k_reaction = 0.3;      // seconds before a new button is pressed
constexpr double k_retap = 2.0;         // seconds between presses of a button that stays
constexpr double k_hold_longest = 20;   // seconds a "Hold to ..." button is held at most
constexpr double k_settle = 2.5;        // seconds in a goal with nothing happening
constexpr double k_park_settle = 6.0;   // the same in a parking bay, whose bar fills first
constexpr double k_progress_every = 2.0;
constexpr float k_headway = 0.3f;       // metres of progress expected per check
constexpr int k_replans = 4;            // replans without headway before a goal is given up
constexpr int k_tries = 3;              // arrivals with nothing happening before a zone is given up
constexpr float k_trail_reach = 2.5f;   // a zone this near a trail's end is where it leads
constexpr float k_marker_reach = 2.0f;
constexpr double k_watch = 1.2;         // seconds of standing still after a press
constexpr double k_no_level = 1.0;      // seconds to wait for a level's controller
constexpr int k_shot_frame_width = 1280;  // the reference frame swipes are made on
constexpr int k_shot_frame_height = 720;
constexpr double k_shot_longest = 8;    // seconds to wait for what became of a shot
constexpr float k_widest_aim = 32;      // degrees off the middle
constexpr float k_narrowest_aim = 8;
constexpr double k_look = 0.25;         // seconds to take in a change on screen
constexpr double k_plan_pause = 1.0;    // seconds before planning again after no way was found
constexpr double k_no_way_for = 4.0;    // seconds a goal out of reach is left alone

std::string fixed1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

std::vector<glm::vec2> polygon_of(const ShapeOutline& s) {
    if (s.kind == ShapeDef::Kind::Circle) return NavGoal::circle(s.centre, s.radius).polygon;
    return s.corners;
}

// How many words of the label the objective line names ("wash" in "wash
// your hands", "kids" in "wake the kids").
int named_in(const std::string& label, const std::vector<std::string>& objective) {
    int n = 0;
    for (const std::string& w : words_of(label)) {
        for (const std::string& o : objective) {
            const std::size_t common = std::min(w.size(), o.size());
            if (common >= 3 && w.compare(0, common, o, 0, common) == 0 && (common >= 4 || w == o)) {
                ++n;
                break;
            }
        }
    }
    return n;
}

std::string lower_text(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

RouteGoal point_goal(ObjectKey key, glm::vec2 p, float reach, std::string name) {
    RouteGoal g;
    g.key = key;
    g.name = std::move(name);
    g.area = {p};
    g.point = p;
    g.reach = reach;
    return g;
}

}  // namespace

Autoplayer::Autoplayer(GameHost& host, AutoplayOptions options)
    : m_host(host), m_options(options), m_pointer(std::make_unique<PointerRouter>(host)) {}

Autoplayer::~Autoplayer() { let_go(); }

void Autoplayer::set_axes(glm::vec2 a) {
    Input::get().set_axis("Horizontal", a.x);
    Input::get().set_axis("Vertical", a.y);
}

void Autoplayer::let_go() {
    set_axes({0, 0});
    if (m_pointer) m_pointer->let_go();
    m_swing.reset();
    if (GameObject* h = m_holding.get())
        if (auto* b = h->get_component<Button>(); b && b->pressed()) b->release();
    m_holding = {};
}

RouteGoal Autoplayer::zone_goal(const GroundZone& z, const LevelView& v) const {
    RouteGoal g;
    g.key = key_of(z.object);
    g.zone = z.object;
    g.name = z.label.empty() ? (z.object ? z.object->path() : std::string("a zone")) : "\"" + z.label + "\" (" + z.object->path() + ")";
    g.area = polygon_of(z.outline);
    g.point = z.outline.centre;
    // A marked zone on the road is a route mark, driven through; on foot it
    // is a place to go.
    g.pass_through = v.driving && z.tag == "target";
    return g;
}

std::string Autoplayer::where(const LevelView& v) const {
    std::string s = "at (" + fixed1(v.body_position.x) + ", " + fixed1(v.body_position.y) + ")";
    if (m_goal) s += ", going to " + m_goal->name;
    if (m_countdown_started >= 0) s += ", " + fixed1(std::max(0.0f, v.time_left)) + " s left on the countdown";
    s += ", after " + fixed1(m_clock) + " s";
    if (!v.objective.empty()) s += ", objective \"" + v.objective + "\"";
    if (!m_last_trouble.empty()) s += " (" + m_last_trouble + ")";
    return s;
}

std::string Autoplayer::status() const {
    switch (m_state) {
        case AutoplayState::Completed: return m_level_name + " completed";
        case AutoplayState::Failed: return m_level_name + " failed";
        case AutoplayState::Playing: break;
    }
    if (m_swing || m_kicked_at >= 0) return m_level_name + ": shooting";
    if (m_goal) return m_level_name + ": going to " + m_goal->name;
    return m_level_name + ": watching";
}

void Autoplayer::finish(const LevelView& v) {
    m_state = AutoplayState::Completed;
    m_report = v.mode + " level " + std::to_string(v.level) + " completed";
    if (m_countdown_started >= 0)
        m_report += " in " + fixed1(m_countdown_used) + " s of its " + fixed1(m_countdown) + " s countdown";
    m_report += " (" + fixed1(m_clock) + " s in all)";
    debug_log().info("autoplay: " + m_report);
    let_go();
}

void Autoplayer::fail(const LevelView& v, const std::string& why) {
    m_state = AutoplayState::Failed;
    m_report = (v.mode.empty() ? std::string() : v.mode + " level " + std::to_string(v.level) + ": ") + why + ", " + where(v);
    debug_log().warning("autoplay: " + m_report);
    let_go();
}

void Autoplayer::before_frame(double real_dt) {
    if (m_state != AutoplayState::Playing) return;
    m_clock += real_dt;
    const LevelView v = m_reader.read(m_host, m_clock);
    if (v.mode.empty()) {
        // A level scene has its controller from its first frame.
        set_axes({0, 0});
        if (m_clock > k_no_level) fail(v, "no level is in play");
        return;
    }
    m_level_name = v.mode + " level " + std::to_string(v.level);
    if (v.countdown_running && m_countdown_started < 0) {
        m_countdown_started = m_clock;
        m_countdown = v.countdown > 0 ? v.countdown : v.time_left;
    }
    if (m_countdown_started >= 0) m_countdown_used = std::max(0.0, m_countdown - double(v.time_left));
    if (v.outcome == LevelOutcome::Completed) return finish(v);
    if (v.outcome == LevelOutcome::Failed) return fail(v, v.outcome_text.empty() ? "the level was failed" : v.outcome_text);
    if (m_options.limit_seconds > 0 && m_clock > m_options.limit_seconds)
        return fail(v, "not done within " + fixed1(m_options.limit_seconds) + " s");
    if (m_options.limit_seconds <= 0 && m_countdown_started < 0 && m_clock > k_opening_seconds)
        return fail(v, "the countdown never started");
    if (v.ad_on_screen || v.finishing) {
        set_axes({0, 0});
        return;
    }

    if (const std::string sig = v.signature(); sig != m_signature) {
        // Something changed for the player: the next goal is chosen afresh.
        if (m_goal && m_goal->key && m_goal->zone && touching(v, *m_goal)) m_used[m_goal->key] = true;
        m_signature = sig;
        m_changed_at = m_clock;
        m_plan_after = std::max(m_plan_after, m_clock + k_look);  // a moment to see what changed
        m_goal.reset();
        m_route.reset();
        m_arrived_at = -1;
    }

    const PromptState prompts = handle_prompts(v);
    if (prompts == PromptState::Pressed) {
        m_still_until = m_clock + k_watch;
        if (m_arrived_at >= 0) m_arrived_at = m_clock;  // what the press does is what happens here
    }
    if (m_holding || prompts == PromptState::Noticed || m_clock < m_still_until) {
        set_axes({0, 0});
        return;
    }
    if (!v.shots.empty() || m_swing) return shoot(v);
    move(v, real_dt);
}

Autoplayer::PromptState Autoplayer::handle_prompts(const LevelView& v) {
    if (GameObject* held = m_holding.get()) {
        bool still = false;
        for (const PromptButton& p : v.prompts) still = still || p.object.get() == held;
        if (still && m_clock - m_hold_since < k_hold_longest) return PromptState::Pressed;
        if (auto* b = held->get_component<Button>(); b && b->pressed()) b->release();
        m_holding = {};
    }
    // A button pressed once and back again later is pressed again only
    // when there is nothing else to do (a player does not wash twice).
    for (auto& [key, t] : m_taps) t.shown = false;
    for (const PromptButton& p : v.prompts) {
        Tap& t = m_taps.try_emplace(key_of(p.object), Tap{m_clock, -1e9, 0, false, false}).first->second;
        if (!t.was_shown) t.first_seen = m_clock;
        t.shown = true;
    }
    for (auto& [key, t] : m_taps) t.was_shown = t.shown;

    const bool idle = m_nothing_to_do || (m_goal && m_arrived_at >= 0);
    const PromptButton* pick = nullptr;
    double newest = -1e9;
    bool noticed = false;  // a new button, not pressed yet: she stops to look
    for (const PromptButton& p : v.prompts) {
        const Tap& t = m_taps[key_of(p.object)];
        if (t.taps == 0) noticed = true;
        // Pressed again only while there is nothing else to do (another blow
        // at the snake, the next line of a talk).
        const bool ready = t.taps == 0 ? m_clock - t.first_seen >= k_reaction : idle && m_clock - t.last_tap >= k_retap;
        if (ready && t.first_seen > newest) {
            newest = t.first_seen;
            pick = &p;
        }
    }
    if (!pick) return noticed ? PromptState::Noticed : PromptState::None;
    Tap& t = m_taps[key_of(pick->object)];
    ++t.taps;
    t.last_tap = m_clock;
    auto* b = pick->object->get_component<Button>();
    if (!b) return PromptState::None;
    debug_log().info("autoplay: " + std::string(pick->hold ? "hold" : "tap") + " \"" + pick->label + "\" (" + pick->object->path() + ")");
    if (pick->hold) {
        if (b->press()) {
            m_holding = pick->object;
            m_hold_since = m_clock;
        }
    } else {
        b->press();
        b->release();
        b->click();
    }
    return PromptState::Pressed;
}

std::optional<RouteGoal> Autoplayer::choose_goal(const LevelView& v) {
    auto tries_of = [&](ObjectKey key) {
        auto it = m_tries.find(key);
        return it == m_tries.end() ? 0 : it->second;
    };
    auto tries = [&](const GroundZone& z) { return tries_of(key_of(z.object)); };
    auto out_of_play = [&](ObjectKey key) {
        auto it = m_no_way.find(key);
        return (it != m_no_way.end() && m_clock - it->second < k_no_way_for) || tries_of(key) >= k_tries;
    };
    auto given_up = [&](const GroundZone& z) { return out_of_play(key_of(z.object)); };
    auto zone_near = [&](glm::vec2 p, float within) -> const GroundZone* {
        const GroundZone* best = nullptr;
        float best_d = within;
        for (const GroundZone& z : v.zones) {
            if (given_up(z) || m_used.count(key_of(z.object)) || (!v.driving && z.tag == "Parking")) continue;
            float d = distance_to_polygon(p, polygon_of(z.outline));
            if (d <= best_d) {
                best_d = d;
                best = &z;
            }
        }
        return best;
    };
    auto nearest_tagged = [&](const char* tag) -> const GroundZone* {
        const GroundZone* best = nullptr;
        float best_d = std::numeric_limits<float>::infinity();
        for (const GroundZone& z : v.zones) {
            if (z.tag != tag || given_up(z)) continue;
            float d = distance_to_polygon(v.body_position, polygon_of(z.outline));
            if (d < best_d) {
                best_d = d;
                best = &z;
            }
        }
        return best;
    };

    if (v.driving) {
        // The route mark the arrows point at: the first one shown.
        const GroundZone* mark = nullptr;
        for (const GroundZone& z : v.zones) {
            if (z.tag != "target" || given_up(z)) continue;
            if (!mark) {
                mark = &z;
                continue;
            }
            RouteGoal g = zone_goal(*mark, v);
            g.then = z.outline.centre;
            return g;
        }
        if (mark) return zone_goal(*mark, v);
        if (const GroundZone* z = nearest_tagged("Parking")) return zone_goal(*z, v);
    }
    // A trail leads somewhere: the nearest trail, to its end; one that
    // leads to a place where something happened already leads nowhere new.
    std::vector<std::pair<float, const FootTrail*>> trails;
    for (const FootTrail& t : v.trails) {
        if (out_of_play(key_of(t.object))) continue;
        float near = std::numeric_limits<float>::infinity();
        for (glm::vec2 step : t.steps) near = std::min(near, glm::length(step - v.body_position));
        trails.push_back({near, &t});
    }
    std::sort(trails.begin(), trails.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [near, trail] : trails) {
        const glm::vec2 end = trail->steps.back();
        const GroundZone* led_to = nullptr;
        float led_d = k_trail_reach;
        for (const GroundZone& z : v.zones)
            if (float d = distance_to_polygon(end, polygon_of(z.outline)); d <= led_d && !given_up(z)) {
                led_d = d;
                led_to = &z;
            }
        if (led_to && m_used.count(key_of(led_to->object))) continue;
        if (const GroundZone* z = zone_near(end, k_trail_reach)) return zone_goal(*z, v);
        if (glm::length(end - v.body_position) > 0.6f)
            return point_goal(key_of(trail->object), end, 0.3f, "the end of " + trail->object->path());
    }
    // A marker the arrows point at.
    const GoalMarker* marker = nullptr;
    float marker_d = std::numeric_limits<float>::infinity();
    for (const GoalMarker& m : v.markers)
        if (float d = glm::length(m.position - v.body_position); d < marker_d && !out_of_play(key_of(m.object))) {
            marker_d = d;
            marker = &m;
        }
    if (marker) {
        if (const GroundZone* z = zone_near(marker->position, k_marker_reach)) return zone_goal(*z, v);
        if (marker_d > 0.8f) return point_goal(key_of(marker->object), marker->position, 0.5f, "the marker " + marker->object->path());
    }
    // Else a zone on the ground: one the objective names, one not yet
    // tried, a labelled one, the nearest.
    const std::vector<std::string> objective = words_of(v.objective);
    const GroundZone* best = nullptr;
    std::tuple<int, int, int, float> best_score{};
    for (const GroundZone& z : v.zones) {
        if (given_up(z) || (!v.driving && z.tag == "Parking")) continue;
        // Where something happened already, nothing on screen sends her back.
        if (m_used.count(key_of(z.object))) continue;
        const float d = distance_to_polygon(v.body_position, polygon_of(z.outline));
        // Higher is better throughout.
        auto score = std::make_tuple(named_in(z.label, objective), -tries(z), z.label.empty() ? 0 : 1, -d);
        if (!best || score > best_score) {
            best = &z;
            best_score = score;
        }
    }
    if (best) return zone_goal(*best, v);
    return std::nullopt;
}

void Autoplayer::shoot(const LevelView& v) {
    const glm::ivec2 frame{k_shot_frame_width, k_shot_frame_height};
    if (m_swing) {
        Swing& s = *m_swing;
        ++s.frame;
        const glm::vec2 p = glm::mix(s.from, s.to, float(s.frame) / float(s.frames));
        if (s.frame < s.frames) {
            m_pointer->move(0, p, frame);
        } else {
            m_pointer->move(0, s.to, frame);
            m_pointer->up(0, s.to, frame);
            m_swing.reset();
            m_kicked_at = m_clock;
        }
        return;
    }
    if (m_kicked_at >= 0) {
        // What became of it: wider after a save, narrower after a miss.
        if (v.shot_result.empty() && m_clock - m_kicked_at < k_shot_longest) return;
        const std::string r = lower_text(v.shot_result);
        float& aim = m_aim[m_last_side];
        if (r.find("save") != std::string::npos) aim = std::min(k_widest_aim, aim + 3);
        else if (r.find("miss") != std::string::npos) aim = std::max(k_narrowest_aim, aim - 3);
        m_kicked_at = -1;
    }
    const ShotSpot* spot = nullptr;
    for (const ShotSpot& s : v.shots)
        if (s.ready) spot = &s;
    if (!spot) return;
    // Straight up the screen is the middle of the goal; the swipe's length is the power.
    const float angle = glm::radians(m_side == 0 ? -m_aim[0] : m_aim[1]);
    const float length = m_power * spot->full_swipe;
    Swing s;
    s.from = spot->point;
    s.to = spot->point + length * glm::vec2(std::sin(angle), -std::cos(angle));
    m_pointer->down(0, s.from, frame);
    if (!m_pointer->holding(0)) return;
    debug_log().info("autoplay: shoot " + std::string(m_side == 0 ? "left" : "right") + " " + fixed1(m_aim[m_side]) + " degrees");
    m_swing = s;
    m_last_side = m_side;
    m_side = 1 - m_side;
}

void Autoplayer::move(const LevelView& v, double dt) {
    if (!v.body || !v.stick_shown) {
        set_axes({0, 0});
        return;
    }
    if (m_stepping_out > 0) {
        m_stepping_out -= dt;
        glm::vec2 away = m_goal ? v.body_position - m_goal->point : glm::vec2(0, -1);
        if (glm::length(away) < 0.05f) away = {0, -1};
        set_axes(v.driving ? glm::vec2(0, -0.5f) : stick_towards(v, glm::normalize(away)));
        return;
    }
    if (!m_goal) {
        if (m_clock < m_plan_after) {
            set_axes({0, 0});
            return;
        }
        m_goal = choose_goal(v);
        m_route.reset();
        m_driver.reset();
        m_arrived_at = -1;
        m_replans = 0;
        m_nothing_to_do = !m_goal;
        if (!m_goal) {
            set_axes({0, 0});
            return;
        }
        if (m_goal->name != m_last_goal_name) debug_log().info("autoplay: on to " + m_goal->name + " at " + fixed1(m_clock) + " s");
        m_last_goal_name = m_goal->name;
    }
    const ObjectKey zone = m_goal->key;
    if (reached(v, *m_goal)) {
        if (m_goal->pass_through) {
            // A route mark: on to the next while it goes.
            m_used[zone] = true;
            m_tries[zone] = k_tries;
            m_goal.reset();
            m_route.reset();
            return;
        }
        if (m_arrived_at < 0) m_arrived_at = m_clock;
        if (v.driving && m_route) set_axes(m_driver.steer(v, *m_route, *m_goal, dt).axes);
        else set_axes({0, 0});
        // A parking bay takes its time to fill; anywhere else something
        // happens at once or not at all.
        const double settle = m_goal->zone && m_goal->zone->compare_tag("Parking") ? k_park_settle : k_settle;
        if (m_clock - m_arrived_at > settle && m_changed_at < m_arrived_at) {
            // Here, and nothing happens: out of the zone and in again, then
            // elsewhere; at a point (no zone to enter) once is enough.
            if (zone) m_tries[zone] += m_goal->zone ? 1 : k_tries;
            m_last_trouble = "nothing happened at " + m_goal->name;
            debug_log().info("autoplay: " + m_last_trouble);
            m_arrived_at = -1;
            if (!v.driving && zone && m_tries[zone] < k_tries) m_stepping_out = 0.5;
            else m_goal.reset();
            m_route.reset();
        }
        return;
    }
    m_arrived_at = -1;
    if (!m_route) {
        m_route = plan_route(m_host, v, *m_goal);
        if (m_route && !m_route->path.complete && m_near_since < 0)
            debug_log().info("autoplay: no way all the way to " + m_goal->name + ", as near as it goes");
        if (!m_route) {
            m_last_trouble = "no way from here to " + m_goal->name;
            debug_log().info("autoplay: " + m_last_trouble);
            if (zone) m_no_way[zone] = m_clock;
            m_goal.reset();
            m_plan_after = m_clock + k_plan_pause;
            set_axes({0, 0});
            return;
        }
        m_progress_check = m_clock;
        m_progress_remaining = m_route->remaining;
    }
    if (!m_route->path.complete && m_route->remaining < 0.3f) {
        // As near as the way goes: wait a little for a door to open, looking
        // again now and then, then try something else.
        set_axes({0, 0});
        if (m_near_since < 0) m_near_since = m_clock;
        if (m_clock - m_near_since > k_settle && m_changed_at < m_near_since) {
            m_last_trouble = "no way on to " + m_goal->name;
            debug_log().info("autoplay: " + m_last_trouble + " " + where(v));
            if (zone) m_no_way[zone] = m_clock;
            m_goal.reset();
            m_near_since = -1;
        } else if (m_clock - m_progress_check > 1.0) {
            m_route.reset();
        }
        return;
    }
    m_near_since = -1;
    if (v.driving) {
        DriveInput in = m_driver.steer(v, *m_route, *m_goal, dt);
        set_axes(in.axes);
        if (m_driver.wants_replan()) m_route.reset();
    } else {
        set_axes(walk_stick(v, *m_route));
    }
    if (m_route && m_clock - m_progress_check > k_progress_every) {
        if (m_route->remaining > m_progress_remaining - k_headway) {
            m_last_trouble = "no headway towards " + m_goal->name;
            debug_log().info("autoplay: " + m_last_trouble + " " + where(v));
            m_route.reset();
            if (++m_replans > k_replans) {
                if (zone) m_no_way[zone] = m_clock;
                m_goal.reset();
            }
        } else {
            m_replans = 0;
        }
        m_progress_check = m_clock;
        m_progress_remaining = m_route ? m_route->remaining : std::numeric_limits<float>::infinity();
    }
}

}  // namespace hs
