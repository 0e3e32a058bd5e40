#pragma once
// The engine: time, the frame loop, hook lists, routines, delayed calls,
// scenes, physics and the services a game calls on.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/sound_log.h"

namespace hs {

class Script;
class Physics;
struct Services;

struct TimeState {
    double time_scale = 1.0;
    double delta_time = 0;           // game seconds of this frame
    double unscaled_delta_time = 0;  // real seconds of this frame
    double time = 0;                 // game seconds since start
    double unscaled_time = 0;        // real seconds since start
    double fixed_delta_time = 0.02;  // one physics step, game seconds
    double maximum_delta_time = 1.0 / 3.0;  // a long hitch runs at most this much game time
    std::uint64_t frame_count = 0;
    bool in_fixed_step = false;
};

// Scripts of the running engine in the three per-frame lists. Changes made
// during a phase take effect between phases.
class HookLists {
public:
    enum List { Update = 0, Fixed = 1, Late = 2 };
    void add(Component* c);
    void remove(Component* c);
    void flush();
    const std::vector<Component*>& list(List l) const { return m_lists[l]; }
    std::size_t size(List l) const { return m_lists[l].size(); }

private:
    std::vector<Component*> m_lists[3];
    std::vector<Component*> m_pending[3];
    bool m_dirty = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return s_current; }

    // One frame of real_dt seconds (see the frame order in the README).
    void tick(double real_dt);
    // Runs frames until seconds of real time have passed, at fps.
    void run_for(double seconds, double fps = 60.0);

    TimeState& time() { return m_time; }
    const TimeState& time() const { return m_time; }
    void set_time_scale(double scale);

    Log& log() { return m_log; }
    // Each audible clip start of this run (platform/sound_log.h).
    SoundLog& sounds() { return m_sounds; }
    SceneManager& scenes() { return *m_scenes; }
    Physics& physics() { return *m_physics; }
    Services& services() { return *m_services; }
    void set_services(Services* services) { m_services = services; }
    bool has_services() const { return m_services != nullptr; }

    // Loads a scene right now (outside a frame): for start-up and tests.
    void load_scene_now(std::string_view name);

    // Finding, in the current scene then among the kept objects.
    GameObject* find(std::string_view name_or_path) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    template <class T> T* find_object_of_type(bool include_inactive = false) const;
    template <class T> std::vector<T*> find_objects_of_type(bool include_inactive = false) const;
    void for_each_object(const std::function<void(GameObject&)>& fn) const;

    // Destroy at the end of the frame (children with it).
    void destroy(GameObject* object);
    void destroy(Component* component);
    void destroy(GameObject* object, double delay);
    void destroy_now(GameObject* object);

    // Runs a hook inside the engine's catch: an exception becomes one error
    // line naming the script and the operation, and the frame goes on.
    template <class F>
    bool guarded(const Component* c, std::string_view operation, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            report(c, operation, e.what());
        } catch (...) {
            report(c, operation, "unknown exception");
        }
        return false;
    }
    void report(const Component* c, std::string_view operation, std::string_view what);

    // Bindings and the runner call operations by name.
    bool call_operation(Component& c, std::string_view operation, const struct Value* arg = nullptr);

    // Routines and delayed calls (used by Script).
    void start_routine(Component& owner, std::string name, Routine routine);
    void stop_routines(const Component& owner, std::string_view name);
    void stop_all_routines(const Component& owner);
    bool routine_running(const Component& owner, std::string_view name) const;
    std::size_t running_routine_count() const;
    void invoke(Component& owner, std::string_view operation, double delay, double interval, bool repeating);
    void cancel_invokes(const Component& owner, std::string_view operation);  // empty: all
    bool is_invoking(const Component& owner, std::string_view operation) const;

    // Lifecycle plumbing used by GameObject and Component.
    void component_activated(Component& c);
    void component_deactivated(Component& c, bool object_hidden);
    void component_destroyed(Component& c);
    HookLists& hooks() { return m_hooks; }

    // Frame-phase hooks for platform layers (physics sync, ad networks, the
    // UI's input queue). Run in registration order.
    enum class Phase { Input, BeforePhysicsStep, AfterPhysicsStep, EndOfFrame };
    void add_phase_hook(Phase phase, std::function<void()> fn);

    // Book-keeping records of the routine and delayed-call runners.
    struct RoutineEntry;
    struct InvokeEntry;

private:
    struct FindMemo {
        std::uint64_t version = ~std::uint64_t(0);
        void* found = nullptr;
    };
    mutable std::map<std::pair<std::type_index, bool>, FindMemo> m_find_memo;

    void run_starts();
    void run_list(HookLists::List list, const char* operation);
    void resume_routines(bool end_of_frame_phase);
    void resume(RoutineEntry& e);
    void run_invokes();
    void run_destroys();
    void compact_routines();
    bool routine_ready(const RoutineEntry& e, bool end_of_frame_phase) const;

    static Engine* s_current;
    TimeState m_time;
    Log& m_log;
    SoundLog m_sounds;
    HookLists m_hooks;
    std::vector<Ref<Component>> m_pending_starts;
    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    std::vector<std::unique_ptr<InvokeEntry>> m_invokes;
    std::vector<Ref<GameObject>> m_destroy_queue;
    std::vector<Ref<Component>> m_destroy_components;
    std::vector<std::pair<double, Ref<GameObject>>> m_delayed_destroys;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<Physics> m_physics;
    Services* m_services = nullptr;
    std::vector<std::function<void()>> m_phase_hooks[4];
    std::uint64_t m_next_serial = 1;
    bool m_in_frame = false;
    double m_physics_accumulator = 0;
    friend class WaitAwaiter;
    friend struct Routine::promise_type;
    friend class Routine;
    friend struct WaitAwaiter;
};

// The running engine; throws when none exists.
Engine& engine();
inline TimeState& time_state() { return engine().time(); }

// Scripts look a type up every frame while none is shown (the level
// controller's third-person camera during cut-scenes): the answer is kept
// until the scene's structure changes.
template <class T>
T* Engine::find_object_of_type(bool include_inactive) const {
    FindMemo& memo = m_find_memo[{std::type_index(typeid(T)), include_inactive}];
    if (memo.version == GameObject::structure_version()) return static_cast<T*>(memo.found);
    T* found = nullptr;
    for_each_object([&](GameObject& o) {
        if (found || (!include_inactive && !o.active_in_hierarchy())) return;
        found = o.get_component<T>();
    });
    memo = {GameObject::structure_version(), found};
    return found;
}

template <class T>
std::vector<T*> Engine::find_objects_of_type(bool include_inactive) const {
    std::vector<T*> out;
    for_each_object([&](GameObject& o) {
        if (!include_inactive && !o.active_in_hierarchy()) return;
        for (T* t : o.get_components<T>()) out.push_back(t);
    });
    return out;
}

}  // namespace hs
