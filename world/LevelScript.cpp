/*
 * Runs table-defined stages: an entry event or a named operation reaches run_stage, which hands
 * the stage's actions one by one to perform. Actions name their fields by string, and value,
 * object and animator turn those names into this instance's storage, throwing when a required one
 * is empty. A throw ends the stage where it stands and keeps what earlier actions did.
 * register_level_scripts checks the table, then registers a type per definition, with fields
 * reached by index and stages as operations. Instances point into the table, so it must outlive
 * them.
 */
#include "world/LevelScript.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/kits/touch_stick.h"
#include "platform/log.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"
#include "world/DrivenCar.h"
#include "world/Hand_objects.h"
#include "world/LevelHost.h"
#include "world/Timer.h"
#include "world/ZoneDispatcher.h"

namespace hs {

namespace {

// The big banner comes with the objective card an opening ends on. Once the
// level is in play nothing would take it away again, and it would sit over
// the move stick: then the card shows without it.
void big_banner_over_card() {
    if (saved::GlobalScripts::GameStarted) return;
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
}

// Handing the move stick back to the player is play again: the card's big
// banner gives way to the play banner, as the card's start button does.
void play_banner_with_controls(const GameObject& layer) {
    // A layer without a move stick in it leaves the banners as they are.
    if (!layer.get_component_in_children<TouchStick>(true)) return;
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
}

// The carrying pose ("CookingLayer") is this layer of the player's controller.
constexpr int k_cooking_layer = 6;

Canvas& layer_of(GameObject& o) {
    Canvas* c = o.get_component<Canvas>();
    if (!c) throw std::runtime_error("object " + o.path() + " has no screen layer (Canvas)");
    return *c;
}

// Finds a hand object by slot name; a missing Hand_objects, an unknown slot and an unset slot each
// throw their own message, so callers get a usable reference.
GameObject& hand_slot(const std::string& name) {
    Hand_objects* hands = Hand_objects::ins.get();
    if (!hands) throw std::runtime_error("no Hand_objects in the scene for hand slot " + name);
    Ref<GameObject>* s = hands->slot(name);
    if (!s) throw std::runtime_error("Hand_objects has no slot " + name);
    if (!*s) throw std::runtime_error("hand slot Hand_objects." + name + " is not set");
    return **s;
}

// The family level controller's current level root; a stage that needs it
// stops with a line saying what is missing.
GameObject& current_level_root() {
    LevelHost* host = level_host(LevelMode::Family);
    if (!host) throw std::runtime_error("no family level controller in the scene");
    GameObject* root = host->current_level_root();
    if (!root)
        throw std::runtime_error(level_seat(LevelMode::Family).holder()->type_name() + " has no level root for level " +
                                 std::to_string(host->current_level()));
    return *root;
}

// Passed to the table check. If the Hand_objects type is not registered there is nothing to
// compare with, so the name is accepted.
bool slot_known(std::string_view name) {
    const TypeInfo* hands = TypeRegistry::get().find("Hand_objects");
    return !hands || hands->find_field(name);
}


}  // namespace

// Adds one value per definition field in the same order, so index i means the same field in
// m_def->fields and m_values; field() and slot() depend on that. Floats start at the table's
// initial value.
LevelScript::LevelScript(const LevelScriptDef& def) : m_def(&def) {
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        m_values.add(*def.fields[i].type);
        if (float* v = m_values.get<float>(i)) *v = def.fields[i].initial;
    }
}

void LevelScript::start() {
    // Entry stages are optional, so each entry point looks first; run_stage itself throws on a
    // name it cannot find.
    if (m_def->stage(k_first_frame_stage)) run_stage(k_first_frame_stage);
}

void LevelScript::on_trigger_enter(GameObject& other) {
    // zone_entry_counts comes last, so it is asked only for a player entering a script that has an
    // enter stage.
    if (other.compare_tag("Player") && m_def->stage(k_enter_stage) && zone_entry_counts(game_object(), other))
        run_stage(k_enter_stage, &other);
}

void LevelScript::on_trigger_exit(GameObject& other) {
    if (other.compare_tag("Player") && m_def->stage(k_leave_stage)) run_stage(k_leave_stage, &other);
}

// Runs the actions in table order until one returns Stop or throws. Stop is a quiet end, used when
// a stage finds it should not go on.
void LevelScript::run_stage(std::string_view name, GameObject* other) {
    const LevelScriptStage* s = m_def->stage(name);
    if (!s) throw std::runtime_error(m_def->name + " has no stage " + std::string(name));
    const Run run{*s, other};
    for (const LevelScriptAction& a : s->actions)
        if (perform(a, run) == Flow::Stop) return;
}

void LevelScript::missing(const std::string& field, const Run& run) const {
    throw std::runtime_error("stage " + run.stage.name + ": required field " + m_def->name + "." + field +
                             " is not set");
}

// Resolves a field name to its storage. A name that is absent or of another kind is a table error
// (logic_error), while an empty reference is a scene error reported by missing().
template <class V>
V& LevelScript::value(const std::string& name, const Run& run) {
    V* v = field<V>(name);
    if (!v) throw std::logic_error(m_def->name + "." + name + " is not a field of that kind");
    // Floats and object lists skip the empty test: 0 is a valid weight and a list may have no
    // entries.
    if constexpr (!std::is_same_v<V, float> && !std::is_same_v<V, std::vector<Ref<GameObject>>>)
        if (!*v) missing(name, run);
    return *v;
}

GameObject& LevelScript::object(const std::string& name, const Run& run) { return *value<Ref<GameObject>>(name, run); }

// Gives null both for an unset reference and for a name that is not an object field, so neither
// stops the stage.
GameObject* LevelScript::optional_object(const std::string& name) {
    Ref<GameObject>* r = field<Ref<GameObject>>(name);
    return r ? r->get() : nullptr;
}

Animator& LevelScript::animator(const std::string& name, const Run& run) { return *value<Ref<Animator>>(name, run); }

LevelScript::Flow LevelScript::perform(const LevelScriptAction& a, const Run& run) {
    const auto& f = a.fields;
    switch (a.kind) {
        case LevelAction::Show:
        case LevelAction::Hide:
            // Names are resolved as the loop reaches them: if the second of three is unset, the
            // first has already been switched when the stage stops.
            for (auto& n : f) object(n, run).set_active(a.kind == LevelAction::Show);
            break;
        case LevelAction::LayerOn:
        case LevelAction::LayerOff:
            for (auto& n : f) {
                GameObject& layer = object(n, run);
                layer_of(layer).set_enabled(a.kind == LevelAction::LayerOn);
                if (a.kind == LevelAction::LayerOn) play_banner_with_controls(layer);
            }
            break;
        case LevelAction::Move: {
            GameObject& what = object(f[0], run);
            what.set_position(object(f[1], run).position());
            break;
        }
        case LevelAction::Play: animator(f[0], run).play(a.text); break;
        case LevelAction::CarryWeight:
            // The weight is read from the field named "animWeight", not from the action's own
            // field list.
            animator(f[0], run).set_layer_weight(k_cooking_layer, value<float>("animWeight", run));
            break;
        case LevelAction::SlotOn:
        case LevelAction::SlotOff:
            for (auto& n : f) hand_slot(n).set_active(a.kind == LevelAction::SlotOn);
            break;
        case LevelAction::Banner2: big_banner_over_card(); break;
        case LevelAction::DayButtonsOff:
        case LevelAction::DayButtonsOn: {
            const bool shown = a.kind == LevelAction::DayButtonsOn;
            // The result is ignored: without a day controller, or when its step fails, the stage
            // carries on.
            call_level_host(LevelMode::Day, "EnableButtons", [shown](LevelHost& h) { h.show_level_buttons(shown); });
            break;
        }
        case LevelAction::Complete:
            // call_level_host would just return false without a controller; this test turns that
            // into an error, unlike DayComplete, which skips quietly.
            if (!level_host(LevelMode::Family)) throw std::runtime_error("no family level controller in the scene");
            call_level_host(LevelMode::Family, "LevelCompleted", [](LevelHost& h) { h.level_completed(); });
            break;
        case LevelAction::DayComplete:
            call_level_host(LevelMode::Day, "levelcomplete", [](LevelHost& h) { h.level_completed(); });
            break;
        // The delayed stage is reached by name as an operation, which passes no collider, so its
        // run.other is null.
        case LevelAction::Schedule: invoke(a.text, a.seconds); break;
        case LevelAction::PlaySound: value<Ref<AudioSource>>(f[0], run)->play(); break;
        case LevelAction::SlotNamedAs: {
            // The pick-up is the cookies or the cake, told apart by name.
            const std::string& picked = object(f[0], run).name();
            // f[0] is the pick-up and the slots start at index 1. The first slot whose object has
            // the same name is shown; with no match nothing changes.
            for (std::size_t i = 1; i < f.size(); ++i) {
                GameObject& s = hand_slot(f[i]);
                if (s.name() == picked) {
                    s.set_active(true);
                    break;
                }
            }
            break;
        }
        case LevelAction::DropSoupOrCookies:
            // Only the first dish carried goes down.
            for (std::size_t i = 1; i < f.size(); ++i) {
                // f[0] is the dish to show and the rest are slots. If the slots at 1 and 2 are
                // both active, just slot 1 is emptied; if none is, f[0] is not touched.
                GameObject& s = hand_slot(f[i]);
                if (s.active_self()) {
                    object(f[0], run).set_active(true);
                    s.set_active(false);
                    break;
                }
            }
            break;
        case LevelAction::HideParkingSlider:
            // Does nothing if the stage was started without a collider, the collider has no driven
            // car, or the car has no parking bar.
            if (run.other)
                if (DrivenCar* car = driven_car_on(*run.other))
                    if (GameObject* bar = car->parking_bar()) bar->set_active(false);
            break;
        case LevelAction::DrainFill: {
            Image& health = *value<Ref<Image>>(f[0], run);
            // Takes a whole unit off the fill, so a bar at 1 goes to 0.
            health.set_fill_amount(health.fill_amount() - 1);
            break;
        }
        case LevelAction::StopWhenLayerOn:
            // Ends this stage quietly, skipping the actions listed after it, if the layer is
            // already on.
            if (layer_of(object(f[0], run)).enabled()) return Flow::Stop;
            break;
        case LevelAction::SmallBanner:
            AdsManager::Request([](AdsManager& ads) {
                ads.HideBanner(2);
                ads.ShowBanner(0);
            });
            break;
        case LevelAction::StartCountdown: Timer::GameStarted = true; break;
        case LevelAction::ShowCurrentLevel: current_level_root().set_active(true); break;
        case LevelAction::PlaceLocal: {
            GameObject& what = object(f[0], run);
            GameObject& at = object(f[1], run);
            // Reads the marker's pose relative to its parent, where Move reads position(); the two
            // differ once the marker's parent is moved or turned.
            what.set_position(at.local_position());
            what.set_rotation(at.local_rotation());
            break;
        }
        case LevelAction::ShowAll:
        case LevelAction::HideAll:
            // Unset entries in the list are skipped rather than stopping the stage.
            for (auto& r : value<std::vector<Ref<GameObject>>>(f[0], run))
                if (r) r->set_active(a.kind == LevelAction::ShowAll);
            break;
        // The collider is passed on. A Stop inside the inner stage ends that stage alone and this
        // one goes on, but a throw ends both.
        case LevelAction::RunStage: run_stage(a.text, run.other); break;
        case LevelAction::HideFirstChild: {
            GameObject& o = object(f[0], run);
            GameObject* first = o.child(0);
            if (!first) throw std::runtime_error("stage " + run.stage.name + ": " + o.path() + " has no child to hide");
            first->set_active(false);
            break;
        }
        case LevelAction::ShowIfSet:
        case LevelAction::HideIfSet:
            for (auto& n : f)
                if (GameObject* o = optional_object(n)) o->set_active(a.kind == LevelAction::ShowIfSet);
            break;
        case LevelAction::Banner2IfSet:
            // Tests whether the reference is set, not whether its object is active.
            if (optional_object(f[0])) big_banner_over_card();
            break;
    }
    return Flow::Next;
}

void register_level_scripts() {
    // The static makes the check run once, before any type is registered. If it throws, the static
    // stays uninitialised and the next call checks again.
    static const bool checked = [] {
        auto problems = check_level_script_table(level_script_table(), &slot_known);
        if (!problems.empty()) throw std::logic_error("level script table: " + problems.front());
        return true;
    }();
    (void)checked;
    for (const LevelScriptDef& def : level_script_table()) {
        // The lambdas keep a reference to the table entry and use it after this loop, so the
        // entries must not move or be destroyed.
        register_dynamic_type(def.name, [&def](TypeInfo& t) {
            t.create = [&def] { return std::unique_ptr<Component>(new LevelScript(def)); };
            for (std::size_t i = 0; i < def.fields.size(); ++i) {
                const LevelScriptField& f = def.fields[i];
                // The index is captured by value and matches the order in which the constructor
                // added the values.
                add_dynamic_field(t, f.name, f.need, *f.type,
                                  [i](Component& c) { return static_cast<LevelScript&>(c).slot(i); });
            }
            for (const LevelScriptStage& s : def.stages) {
                // Entry stages get no operation: they are run from start and the trigger handlers,
                // so bindings and delayed calls cannot name them.
                if (is_entry_stage(s.name)) continue;
                add_dynamic_operation(t, s.name, [name = s.name](Component& c) {
                    static_cast<LevelScript&>(c).run_stage(name);
                });
            }
        });
    }
}

}  // namespace hs
