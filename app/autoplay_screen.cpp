/*
 * Turns the running game into a LevelView, a snapshot of what a player could see and act on: level
 * and outcome, time left, prompts, places, trails and shots. LevelReader::read() takes the level's
 * state from whichever mode's controller is present, then picks the controlled body, then reads
 * the screen and the world around it. Searching the whole scene is left to gather(), which stores
 * candidates that read() filters by their present state, and stale() decides when that store must
 * be rebuilt. The body has to be settled before the world is read, because its own parts are left
 * out of the zones and markers.
 */
#include "app/autoplay_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <string_view>

#include "app/renderer.h"
#include "daymode/ZombieManager.h"
#include "family/Game_Controller.h"
#include "football/GamePlay_Football.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/kits/football.h"
#include "platform/kits/shot_pad.h"
#include "platform/kits/touch_stick.h"
#include "platform/kits/vehicle.h"
#include "platform/physics.h"
#include "platform/physics/ground_plane.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/visual.h"
#include "world/FootStepHighlight.h"
#include "world/Timer.h"
#include "world/Timer1.h"

namespace hs {

namespace {

// Buttons a player leaves alone to finish a level: they pause it, skip it
// or its story, leave it, or change the settings.
constexpr std::array<std::string_view, 12> k_hands_off = {"ii",  "pause", "skip",    "skip level", "home",
                                                          "menu", "restart", "resume", "yes",       "no",
                                                          "sound on/off", "music on/off"};
// Words on a button that offer an ad.
constexpr std::array<std::string_view, 3> k_ad_words = {"video", "watch", "2x"};

// Zones that are not places to go: the player's own, the coins on the way,
// and the red strips that say "wrong way".
constexpr std::array<std::string_view, 4> k_not_places = {"Player", "Hand", "Coin", "WrongWay"};

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An unset or vanished reference counts as not shown, so callers can pass panels that a scene
// lacks.
bool shown(const Ref<GameObject>& o) { return o && o->active_in_hierarchy(); }

// The object's own text wins over a child's; with neither, the label is empty.
std::string label_of(const GameObject& o) {
    if (auto* t = o.get_component<Text>()) return t->text;
    if (auto* t = o.get_component_in_children<Text>()) return t->text;
    return {};
}

// The first list must match the whole label, the ad words may sit anywhere in it: "Skip" and
// "Watch Video" are both left alone, while "Skip ahead" is not caught.
bool hands_off(const std::string& label) {
    const std::string l = lower(label);
    if (std::find(k_hands_off.begin(), k_hands_off.end(), l) != k_hands_off.end()) return true;
    for (std::string_view w : k_ad_words)
        if (l.find(w) != std::string::npos) return true;
    return false;
}

// A completed panel outranks the signs of failure. The timer is looked at last, so running out of
// time turns a level into a failure only while its outcome is still Playing.
void read_family(LevelView& v, Game_Controller& c) {
    v.mode = "family";
    v.level = c.current_level();
    v.level_root = c.current_level_root();
    v.finishing = shown(c.LevelCompMsg);
    if (shown(c.CompletedPanel)) v.outcome = LevelOutcome::Completed;
    else if (shown(c.FailedPanel) || shown(c.watchvideoPanel) || shown(c.LevelfailMsg)) v.outcome = LevelOutcome::Failed;
    if (v.outcome == LevelOutcome::Failed && c.LevelfailMsg) v.outcome_text = label_of(*c.LevelfailMsg);
    if (Timer* t = Timer::timemanager.get()) {
        v.countdown_running = Timer::GameStarted && !Timer::timeup;
        v.time_left = t->time;
        // A level number outside LevelsTime leaves countdown as it was.
        if (v.level >= 0 && std::size_t(v.level) < t->LevelsTime.size()) v.countdown = t->LevelsTime[std::size_t(v.level)];
        if (Timer::timeup && v.outcome == LevelOutcome::Playing) v.outcome = LevelOutcome::Failed;
        if (Timer::timeup) v.outcome_text = "Time's up";
    }
}

// Unlike the family mode, this one has its own timer class and sets no finishing flag; time
// running out changes the text alone, and the failure itself comes from YouLose or gameLose.
void read_day(LevelView& v, ZombieManager& z) {
    v.mode = "day";
    v.level = z.current_level();
    v.level_root = z.current_level_root();
    if (shown(z.YouWin)) v.outcome = LevelOutcome::Completed;
    else if (shown(z.YouLose) || z.gameLose) v.outcome = LevelOutcome::Failed;
    if (Timer1* t = Timer1::timemanager.get()) {
        v.countdown_running = Timer1::GameStarted && !Timer1::timeup;
        v.time_left = t->time;
        if (v.level >= 0 && std::size_t(v.level) < t->LevelsTime.size()) v.countdown = t->LevelsTime[std::size_t(v.level)];
        if (Timer1::timeup) v.outcome_text = "Time's up";
    }
}

// Shares the Timer class with the family mode, but here timeup sets only the text; a failure has
// to show in one of the panels or the message.
void read_football(LevelView& v, GamePlay_Football& f) {
    v.mode = "football";
    v.level = f.current_level();
    v.level_root = f.current_level_root();
    v.finishing = shown(f.LevelCompMsg);
    if (shown(f.CompletedPanel)) v.outcome = LevelOutcome::Completed;
    else if (shown(f.FailedPanel) || shown(f.WatchVideoPanel) || shown(f.LevelfailMsg)) v.outcome = LevelOutcome::Failed;
    if (v.outcome == LevelOutcome::Failed && f.LevelfailMsg) v.outcome_text = label_of(*f.LevelfailMsg);
    if (Timer* t = Timer::timemanager.get()) {
        v.countdown_running = Timer::GameStarted && !Timer::timeup;
        v.time_left = t->time;
        if (v.level >= 0 && std::size_t(v.level) < t->LevelsTime.size()) v.countdown = t->LevelsTime[std::size_t(v.level)];
        if (Timer::timeup) v.outcome_text = "Time's up";
    }
}

// The far extent of the body, half its longer side on the ground: an unscaled box of 2 by 4
// reaches 2, where radius_of() gives 1. The two agree for a circle, and for a body with neither
// collider, which counts as 0.35.
float reach_of(const GameObject& body) {
    if (auto* c = body.get_component<CircleCollider>()) return c->radius * std::max(body.lossy_scale().x, body.lossy_scale().z);
    if (auto* b = body.get_component<BoxCollider>()) return 0.5f * std::max(b->size.x * body.lossy_scale().x, b->size.z * body.lossy_scale().z);
    return 0.35f;
}

// Half the shorter side, so a long body is judged by its width when it must fit through a gap.
float radius_of(const GameObject& body) {
    if (auto* c = body.get_component<CircleCollider>()) return c->radius * std::max(body.lossy_scale().x, body.lossy_scale().z);
    if (auto* b = body.get_component<BoxCollider>()) return 0.5f * std::min(b->size.x * body.lossy_scale().x, b->size.z * body.lossy_scale().z);
    return 0.35f;
}

bool is_place(const GameObject& o) {
    for (std::string_view t : k_not_places)
        if (o.compare_tag(t)) return false;
    return true;
}

}  // namespace

// What can be on screen changes only when objects come, go, show, hide or
// change components, or a screen layer is switched: the candidates are
// gathered then, and looked at afresh every frame.
struct LevelReader::Candidates {
    // Starts at the largest 64-bit value, so that a new reader counts as stale and gathers on its
    // first read.
    std::uint64_t version = ~std::uint64_t(0);
    // Runs parallel to canvases, index for index; stale() relies on the two having the same
    // length.
    std::vector<bool> layers;  // whether each canvas was switched on
    std::vector<Ref<Canvas>> canvases;
    // References rather than plain pointers, since an object can vanish between a gathering and a
    // later read.
    struct Zone {
        Ref<GameObject> object;
        Ref<Collider> trigger;
    };
    std::vector<Zone> zones;
    std::vector<Ref<GameObject>> markers;
    std::vector<Ref<FootStepHighlight>> trails;
    std::vector<Ref<TouchStick>> sticks;
    std::vector<Ref<ControlledBody>> bodies;
    struct Control {
        Ref<Button> button;
        glm::vec2 point{0};
        bool on_top = false;      // the topmost thing under its middle
        bool at_the_wheel = false;  // on the driving controls (the pedals' panel: a horn, a light)
    };
    std::vector<Control> controls;
    struct Pad {
        Ref<ShotPad> pad;
        glm::vec2 point{0};
        bool on_top = false;
    };
    std::vector<Pad> pads;
    std::size_t elements = 0;  // screen elements shown: a panel, a caption
    Ref<GameObject> objective_bar;
};

LevelReader::LevelReader() : m_candidates(std::make_unique<Candidates>()) {}
LevelReader::~LevelReader() = default;

// Rebuilds the candidates from nothing. Objects that are inactive now are skipped; showing one
// later changes the structure version, which brings the reader back here.
void LevelReader::gather(GameHost& host) {
    Candidates& c = *m_candidates;
    Engine& e = host.engine();
    c = Candidates{};
    c.version = GameObject::structure_version();
    ++m_gathers;
    // The memory of what was drawn is kept across gatherings, so a blinking object is not
    // forgotten when something else changes; only entries whose object is gone are dropped.
    std::erase_if(m_last_drawn, [](const auto& e) { return !e.second.object; });
    e.for_each_object([&](GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        for (Canvas* cv : o.get_components<Canvas>()) c.canvases.emplace_back(cv);
        bool trigger = false;
        for (Collider* col : o.get_components<Collider>())
            if (col->is_trigger) {
                trigger = true;
                if (is_place(o)) c.zones.push_back({&o, col});
                // One zone for each object at most, made from its first trigger collider.
                break;
            }
        // An object tagged "target" that has a trigger is left to the zones, so it does not turn
        // up twice.
        if (!trigger && o.compare_tag("target")) c.markers.emplace_back(&o);
        if (auto* f = o.get_component<FootStepHighlight>()) c.trails.emplace_back(f);
        if (auto* st = o.get_component<TouchStick>()) c.sticks.emplace_back(st);
        if (auto* cb = o.get_component<ControlledBody>()) c.bodies.emplace_back(cb);
        if (o.name() == "ObjectiveBar" && !c.objective_bar) c.objective_bar = &o;
    });
    // Taken in the order of canvases, as the state that stale() compares against.
    for (const Ref<Canvas>& cv : c.canvases) c.layers.push_back(cv && cv->enabled());
    const std::vector<ScreenElement> elements = screen_elements(host);
    c.elements = elements.size();
    // Found in a pass of their own, because a horn or light may come before the pedals among the
    // elements, and its at_the_wheel needs the full list of panels.
    std::vector<const GameObject*> wheel_panels;  // what holds the pedals
    for (const ScreenElement& el : elements)
        if (auto* b = el.object->get_component<Button>())
            for (const Binding& bd : b->on_press)
                if (bd.script == "VehicleController" && el.object->parent()) wheel_panels.push_back(el.object->parent());
    for (const ScreenElement& el : elements) {
        if (auto* pad = el.object->get_component<ShotPad>()) {
            const glm::vec2 p = el.rect.center();
            // The middle of the pad is tested in reference screen coordinates; if something else
            // lies over that point, the target is another object and the pad counts as covered.
            c.pads.push_back({pad, p, pointer_target_at(host, p, {k_reference_width, k_reference_height}).object == el.object});
        }
        auto* b = el.object->get_component<Button>();
        if (!b) continue;
        Candidates::Control ctl;
        ctl.button = b;
        ctl.point = el.rect.center();
        ctl.on_top = pointer_target_at(host, ctl.point, {k_reference_width, k_reference_height}).object == el.object;
        // Sitting anywhere below a panel that holds a pedal is enough, whatever the button itself
        // does.
        for (const GameObject* panel : wheel_panels) ctl.at_the_wheel = ctl.at_the_wheel || el.object->is_descendant_of(panel);
        c.controls.push_back(ctl);
    }
}

bool LevelReader::stale() const {
    const Candidates& c = *m_candidates;
    if (c.version != GameObject::structure_version()) return true;
    for (std::size_t i = 0; i < c.canvases.size(); ++i)
        if (bool(c.canvases[i] && c.canvases[i]->enabled()) != c.layers[i]) return true;
    return false;
}

void LevelReader::read_prompts(LevelView& v) const {
    for (const Candidates::Control& ctl : m_candidates->controls) {
        Button* b = ctl.button.get();
        // on_top dates from the last gathering, whereas accepts_input() is asked afresh, so a
        // button that is greyed out between gatherings drops out at once.
        if (!b || !ctl.on_top || !b->accepts_input()) continue;
        // The driving controls are up: the car can be driven (with the
        // stick axes; their own buttons are the driver's, not prompts).
        if (ctl.at_the_wheel) {
            v.stick_shown = true;
            continue;
        }
        PromptButton pb;
        pb.object = &b->game_object();
        pb.label = label_of(b->game_object());
        pb.point = ctl.point;
        if (hands_off(pb.label)) continue;
        if (b->on_click.empty()) {
            // Pedals and steering buttons are held by a driver, not pressed
            // as a prompt; a prompt to hold says so.
            if (lower(pb.label).find("hold") == std::string::npos || b->on_press.empty()) continue;
            pb.hold = true;
        }
        v.prompts.push_back(std::move(pb));
    }
}

// Tells whether an object is visible now or was within the last k_blink_memory, so that a blinking
// marker does not come and go as a goal. The times are compared with one another, so now must come
// from one steady clock for the life of the reader.
bool LevelReader::seen(const GameObject& o, double now) {
    auto look = world_look(o);
    if (look && look->color.a >= 0.05f) {  // drawn, and not see-through
        m_last_drawn[&o] = {const_cast<GameObject*>(&o), now};
        return true;
    }
    auto it = m_last_drawn.find(&o);
    // The address is only the key: a new object may sit where an old one was, so the stored
    // reference must still lead to this very object.
    return it != m_last_drawn.end() && it->second.object.get() == &o && now - it->second.at <= k_blink_memory;
}

void LevelReader::read_world(LevelView& v, GameHost& host, double now) {
    Physics& physics = host.engine().physics();
    const Candidates& c = *m_candidates;
    // Leaves out the body and whatever hangs below it, such as its own triggers; without a body
    // nothing is left out.
    auto own = [&](const GameObject& o) { return v.body && (&o == v.body || o.is_descendant_of(v.body)); };
    for (const Candidates::Zone& z : c.zones) {
        GameObject* o = z.object.get();
        Collider* col = z.trigger.get();
        if (!o || !col || !col->is_active_and_enabled() || own(*o) || !seen(*o, now)) continue;
        auto outline = physics.outline(*col);
        // A collider for which the physics gives no outline has no ground to walk to, so it is no
        // zone.
        if (!outline) continue;
        GroundZone g;
        g.object = o;
        if (auto* visual = o->get_component<Visual>()) g.label = visual->label;
        g.tag = o->tag();
        g.outline = std::move(*outline);
        v.zones.push_back(std::move(g));
    }
    for (const Ref<GameObject>& m : c.markers)
        if (GameObject* o = m.get(); o && !own(*o) && seen(*o, now)) v.markers.push_back({m, plane_point(o->position())});
    for (const Ref<FootStepHighlight>& f : c.trails) {
        if (!f) continue;
        FootTrail t;
        t.object = &f->game_object();
        for (const Ref<Renderer>& r : f->footsprite)
            if (r && world_look(r->game_object())) t.steps.push_back(plane_point(r->game_object().position()));
        if (!t.steps.empty()) v.trails.push_back(std::move(t));
    }
    for (const Candidates::Pad& p : c.pads) {
        ShotPad* pad = p.pad.get();
        if (!pad || !p.on_top) continue;
        ShotSequence* seq = pad->shots.get();
        ShotSpot spot;
        spot.pad = &pad->game_object();
        spot.point = p.point;
        spot.full_swipe = pad->full_swipe;
        // Both the pad and its sequence must agree; a pad without a sequence is still listed, but
        // never ready.
        spot.ready = pad->accepts_input() && seq && seq->ready();
        v.shots.push_back(spot);
        if (seq && seq->result_text && seq->result_text->game_object().active_in_hierarchy())
            v.shot_result = seq->result_text->text;
    }
    for (const Ref<TouchStick>& s : c.sticks)
        if (s && s->mode == StickMode::Stick && s->is_active_and_enabled() && screen_layer_enabled(s->game_object()))
            v.stick_shown = true;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    // The added space ends the last word, so it is stored without a step after the loop: "Go to
    // Bed-2!" gives go, to, bed, 2.
    for (char ch : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            w += char(std::tolower(static_cast<unsigned char>(ch)));
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

// A text that changes when the situation does, for comparing one view with another. Objects stand
// in it by address, so it means nothing outside this run, and time and positions are left out so
// that walking alone does not alter it.
std::string LevelView::signature() const {
    std::ostringstream s;
    s << objective << '|' << static_cast<const void*>(body) << '|' << driving;
    std::vector<const void*> ids;
    for (const GroundZone& z : zones) ids.push_back(z.object.get());
    // Sorted, so that zones gathered in a different order give the same text; prompts and trails
    // keep their order, and markers count by number alone.
    std::sort(ids.begin(), ids.end());
    for (const void* p : ids) s << ' ' << p;
    s << '|';
    for (const PromptButton& p : prompts) s << ' ' << static_cast<const void*>(p.object.get());
    s << '|';
    for (const FootTrail& t : trails) s << ' ' << static_cast<const void*>(t.object.get());
    s << '|' << markers.size() << '|' << screen_elements << '|' << shot_result;
    return s.str();
}

LevelView LevelReader::read(GameHost& host, double now) {
    LevelView v;
    // With no game running, the view keeps its defaults, and its empty mode tells the caller there
    // is no level.
    if (!host.running()) return v;
    // A missing host, or one of another class, casts to null and the next mode is tried; if none
    // fits, mode stays empty.
    if (auto* c = dynamic_cast<Game_Controller*>(level_host(LevelMode::Family))) read_family(v, *c);
    else if (auto* z = dynamic_cast<ZombieManager*>(level_host(LevelMode::Day))) read_day(v, *z);
    else if (auto* f = dynamic_cast<GamePlay_Football*>(level_host(LevelMode::Football))) read_football(v, *f);
    v.ad_on_screen = host.services().ads.overlay_active();
    // Must come before the bodies are looked through, as they are among the candidates.
    if (stale()) gather(host);
    // As controlled_body() picks it, from the bodies gathered.
    ControlledBody* best = nullptr;
    for (const Ref<ControlledBody>& cb : m_candidates->bodies)
        if (cb && cb->enabled() && cb->game_object().active_in_hierarchy() && (!best || cb->priority > best->priority))
            best = cb.get();
    v.body = best ? &best->game_object() : nullptr;
    if (v.body) {
        v.driving = v.body->get_component<VehicleController>() != nullptr;
        v.body_radius = radius_of(*v.body);
        v.body_reach = reach_of(*v.body);
        v.body_position = plane_point(v.body->position());
    }
    // Behind an ad the level, outcome and body are still filled in, but prompts, zones and shots
    // stay empty, so there is nothing to press or walk to.
    if (v.ad_on_screen) return v;
    v.screen_elements = m_candidates->elements;
    // The bar may be hidden without a new gathering having run, and its text changes freely, so
    // both are read now.
    if (GameObject* bar = m_candidates->objective_bar.get(); bar && bar->active_in_hierarchy()) v.objective = label_of(*bar);
    read_prompts(v);
    read_world(v, host, now);
    return v;
}

}  // namespace hs
