#include "app/autoplay_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <string_view>

#include "app/renderer.h"
#include "daymode/ZombieManager.h"
#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/input.h"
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
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool shown(const Ref<GameObject>& o) { return o && o->active_in_hierarchy(); }

std::string label_of(const GameObject& o) {
    if (auto* t = o.get_component<Text>()) return t->text;
    if (auto* t = o.get_component_in_children<Text>()) return t->text;
    return {};
}

bool hands_off(const std::string& label) {
    const std::string l = lower(label);
    if (std::find(k_hands_off.begin(), k_hands_off.end(), l) != k_hands_off.end()) return true;
    for (std::string_view w : k_ad_words)
        if (l.find(w) != std::string::npos) return true;
    return false;
}

void read_family(LevelView& v, Game_Controller& c) {
    v.mode = "family";
    v.level = c.current_level();
    v.level_root = c.current_level_root();
    if (shown(c.CompletedPanel)) v.outcome = LevelOutcome::Completed;
    else if (shown(c.FailedPanel) || shown(c.watchvideoPanel) || shown(c.LevelfailMsg)) v.outcome = LevelOutcome::Failed;
    if (v.outcome == LevelOutcome::Failed && c.LevelfailMsg) v.outcome_text = label_of(*c.LevelfailMsg);
    if (Timer* t = Timer::timemanager.get()) {
        v.countdown_running = Timer::GameStarted && !Timer::timeup;
        v.time_left = t->time;
        if (v.level >= 0 && std::size_t(v.level) < t->LevelsTime.size()) v.countdown = t->LevelsTime[std::size_t(v.level)];
        if (Timer::timeup && v.outcome == LevelOutcome::Playing) v.outcome = LevelOutcome::Failed;
        if (Timer::timeup) v.outcome_text = "Time's up";
    }
}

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

float radius_of(const GameObject& body) {
    if (auto* c = body.get_component<CircleCollider>()) return c->radius * std::max(body.lossy_scale().x, body.lossy_scale().z);
    if (auto* b = body.get_component<BoxCollider>()) return 0.5f * std::min(b->size.x * body.lossy_scale().x, b->size.z * body.lossy_scale().z);
    return 0.35f;
}

void read_prompts(LevelView& v, GameHost& host) {
    for (const ScreenElement& e : screen_elements(host)) {
        auto* b = e.object->get_component<Button>();
        if (!b || !b->accepts_input()) continue;
        const glm::vec2 p = e.rect.center();
        if (pointer_target_at(host, p, {k_reference_width, k_reference_height}).object != e.object) continue;
        // The driving controls are up: the car can be driven.
        for (const Binding& bd : b->on_press)
            if (bd.script == "VehicleController") v.stick_shown = true;
        PromptButton pb;
        pb.object = e.object;
        pb.label = label_of(*e.object);
        pb.point = p;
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

bool is_place(const GameObject& o) {
    for (std::string_view t : k_not_places)
        if (o.compare_tag(t)) return false;
    return true;
}

void read_world(LevelView& v, GameHost& host) {
    Engine& e = host.engine();
    Physics& physics = e.physics();
    e.for_each_object([&](GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (v.body && (&o == v.body || o.is_descendant_of(v.body))) return;
        if (o.compare_tag("target")) {
            bool zone = false;
            for (Collider* c : o.get_components<Collider>()) zone = zone || c->is_trigger;
            if (!zone && world_look(o)) v.markers.push_back({&o, plane_point(o.position())});
        }
        if (!is_place(o)) return;
        for (Collider* c : o.get_components<Collider>()) {
            if (!c->is_trigger || !c->is_active_and_enabled()) continue;
            auto look = world_look(o);
            if (!look) break;
            auto outline = physics.outline(*c);
            if (!outline) break;
            GroundZone z;
            z.object = &o;
            z.label = look->label;
            z.tag = o.tag();
            z.outline = std::move(*outline);
            v.zones.push_back(std::move(z));
            break;
        }
    });
    for (FootStepHighlight* f : e.find_objects_of_type<FootStepHighlight>()) {
        FootTrail t;
        t.object = &f->game_object();
        for (const Ref<Renderer>& r : f->footsprite)
            if (r && world_look(r->game_object())) t.steps.push_back(plane_point(r->game_object().position()));
        if (!t.steps.empty()) v.trails.push_back(std::move(t));
    }
    for (TouchStick* s : e.find_objects_of_type<TouchStick>())
        if (s->mode == StickMode::Stick && s->is_active_and_enabled() && screen_layer_enabled(s->game_object())) v.stick_shown = true;
}

}  // namespace

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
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

std::string LevelView::signature() const {
    std::ostringstream s;
    s << objective << '|' << static_cast<const void*>(body) << '|' << driving;
    std::vector<const void*> ids;
    for (const GroundZone& z : zones) ids.push_back(z.object.get());
    std::sort(ids.begin(), ids.end());
    for (const void* p : ids) s << ' ' << p;
    s << '|';
    for (const PromptButton& p : prompts) s << ' ' << static_cast<const void*>(p.object.get());
    s << '|';
    for (const FootTrail& t : trails) s << ' ' << static_cast<const void*>(t.object.get());
    s << '|' << markers.size();
    return s.str();
}

LevelView read_level_view(GameHost& host) {
    LevelView v;
    if (!host.running()) return v;
    if (auto* c = dynamic_cast<Game_Controller*>(level_host(LevelMode::Family))) read_family(v, *c);
    else if (auto* z = dynamic_cast<ZombieManager*>(level_host(LevelMode::Day))) read_day(v, *z);
    v.ad_on_screen = host.services().ads.overlay_active();
    v.body = controlled_body();
    if (v.body) {
        v.driving = v.body->get_component<VehicleController>() != nullptr;
        v.body_radius = radius_of(*v.body);
        v.body_position = plane_point(v.body->position());
    }
    if (GameObject* bar = host.engine().find("ObjectiveBar"); bar && bar->active_in_hierarchy()) v.objective = label_of(*bar);
    if (v.ad_on_screen) return v;
    read_prompts(v, host);
    read_world(v, host);
    return v;
}

}  // namespace hs
