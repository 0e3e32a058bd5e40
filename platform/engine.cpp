/*
 * Runs the game frame by frame: tick() advances the clocks, then drives input, physics steps,
 * scene loads, script updates, routines, delayed calls and destroys in a fixed order. Activating a
 * component queues its start() and its per-frame hooks; destroying it ends its routines and
 * delayed calls as well. Scripts may change these lists while they are being walked, so removal
 * leaves a null or a flag behind and a later pass compacts. One engine exists at a time, and
 * scripts reach it through engine().
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

namespace {
// Waits finish when the clock is within this of the due time, so that a
// wait of 0.003 s at time scale 0.001 ends after exactly 180 frames of 1/60 s
// despite rounding in the running sum.
constexpr double k_time_epsilon = 1e-7;
}  // namespace

// A started routine. `top` owns the outermost coroutine, while `leaf` is the innermost one awaited
// and the one to resume. `due` is read against game or real time, depending on the kind of wait.
struct Engine::RoutineEntry {
    Ref<Component> owner;
    const Component* owner_raw = nullptr;  // identity for stop-by-owner after destruction
    std::string name;
    Routine top;
    Routine::Handle leaf;
    WaitRequest wait;
    double due = 0;
    // The frame in which the wait began, which keeps most waits from ending in that same frame.
    std::uint64_t wait_frame = 0;
    bool stopped = false;
    // Set while the coroutine executes. Its frame must not be freed then, so stopping it just sets
    // `stopped` and resume() frees it afterwards.
    bool running = false;
};

// A delayed call, kept by operation name and looked up again when it falls due. Cancelling sets a
// flag; run_invokes() erases the entry.
struct Engine::InvokeEntry {
    Ref<Component> owner;
    // Compared as an address and not dereferenced, so it may outlive its component.
    const Component* owner_raw = nullptr;
    std::string operation;
    double due = 0;
    double interval = 0;
    bool repeating = false;
    bool cancelled = false;
    // Request order, which decides between calls due at the same time.
    std::uint64_t serial = 0;
};

namespace {
// The routine being resumed now, or null. The awaiters below find their entry through it.
thread_local Engine::RoutineEntry* g_current_routine = nullptr;
}

Engine* Engine::s_current = nullptr;

Engine& engine() {
    Engine* e = Engine::current();
    if (!e) throw std::runtime_error("no engine is running");
    return *e;
}

Engine::Engine() : m_log(debug_log()) {
    if (s_current) throw std::runtime_error("only one engine may run at a time");
    s_current = this;
    // Statics and input outlive an engine, so both are cleared before a new run builds its scenes.
    TypeRegistry::get().reset_statics();
    Input::get().reset();
    m_scenes = std::make_unique<SceneManager>();
    m_physics = std::make_unique<Physics>();
}

Engine::~Engine() {
    // Scenes go first and s_current is cleared last, so scripts torn down here can still reach the
    // engine, its routines and its physics.
    m_scenes->unload_all();
    m_routines.clear();
    m_invokes.clear();
    m_scenes.reset();
    m_physics.reset();
    s_current = nullptr;
}

void Engine::set_time_scale(double scale) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(scale >= 0)) throw std::invalid_argument("time scale must be 0 or more");
    m_time.time_scale = scale;
}

void Engine::report(const Component* c, std::string_view operation, std::string_view what) {
    std::string who = c && c->m_type ? c->type_name() : "engine";
    std::string where = c && c->owner() ? " on " + c->owner()->path() : "";
    m_log.error(who + "." + std::string(operation) + where + ": " + std::string(what));
}

void Engine::add_phase_hook(Phase phase, std::function<void()> fn) {
    m_phase_hooks[static_cast<int>(phase)].push_back(std::move(fn));
}

// ---- the frame ----------------------------------------------------------------

void Engine::tick(double real_dt) {
    if (real_dt < 0) real_dt = 0;
    m_in_frame = true;
    TimeState& t = m_time;
    t.frame_count++;
    t.unscaled_delta_time = real_dt;
    t.unscaled_time += real_dt;
    // The frame is capped before it is scaled: with a maximum of 0.1, a 0.5 s hitch at scale 2
    // gives 0.2 s of game time, while unscaled time takes the full 0.5.
    double game_dt = std::min(real_dt, t.maximum_delta_time) * t.time_scale;
    t.delta_time = game_dt;

    // Input. The back key presses the screen's back control (platform/ui.h).
    for (auto& fn : m_phase_hooks[int(Phase::Input)]) fn();
    if (Input::get().back_pressed()) press_back_control();
    m_hooks.flush();
    run_starts();

    // Physics steps on game time.
    m_physics_accumulator += game_dt;
    double frame_start_time = t.time;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next frame.
    // At most 50 steps run in a frame; the rest stays in the accumulator.
    while (m_physics_accumulator + k_time_epsilon >= t.fixed_delta_time && steps < 50) {
        m_physics_accumulator -= t.fixed_delta_time;
        ++steps;
        t.in_fixed_step = true;
        // Each step sees its own game time. Carried-over time can allow more steps than this
        // frame's length covers, so the value is held at the frame's end.
        t.time = std::min(frame_start_time + steps * t.fixed_delta_time, frame_start_time + game_dt);
        for (auto& fn : m_phase_hooks[int(Phase::BeforePhysicsStep)]) fn();
        m_physics->step(*this, float(t.fixed_delta_time));
        m_hooks.flush();
        run_list(HookLists::Fixed, "fixed_update");
        for (auto& fn : m_phase_hooks[int(Phase::AfterPhysicsStep)]) fn();
        m_hooks.flush();
        t.in_fixed_step = false;
    }
    // The epsilon lets a step run a hair early, which can leave a tiny negative remainder.
    if (m_physics_accumulator < 0) m_physics_accumulator = 0;
    // Set from the frame's start, not added, because the steps above have moved the clock.
    t.time = frame_start_time + game_dt;

    m_scenes->update_loads();
    m_hooks.flush();
    // A second pass, so scripts activated by physics or a finished load start before their first
    // update().
    run_starts();
    run_list(HookLists::Update, "update");
    m_hooks.flush();
    resume_routines(false);
    m_hooks.flush();
    run_invokes();
    m_hooks.flush();
    run_list(HookLists::Late, "late_update");
    m_hooks.flush();
    resume_routines(true);
    for (auto& fn : m_phase_hooks[int(Phase::EndOfFrame)]) fn();
    Input::get().end_frame();
    // Entries are erased here, after both resume passes are done walking the list. Routines
    // stopped by the destroys below are erased next frame.
    compact_routines();
    run_destroys();
    m_in_frame = false;
    if (m_scenes->apply_pending()) {
        // The new scene's first-frame set-up runs now, before anyone outside
        // the frame loop (a tap, a check) meets the scene, as a player never
        // sees a scene before its first frame.
        m_hooks.flush();
        run_starts();
        m_hooks.flush();
    }
}

void Engine::run_for(double seconds, double fps) {
    // Rounded to the nearest frame: 2 s at 60 fps is 120 ticks, even if the product comes out
    // slightly below.
    long frames = std::lround(seconds * fps);
    for (long i = 0; i < frames; ++i) tick(1.0 / fps);
}

void Engine::load_scene_now(std::string_view name) {
    m_scenes->load_scene(name);
    m_scenes->apply_pending();
    // Hooks are put in place here, but this function runs no start(); the next tick() does.
    m_hooks.flush();
}

void Engine::run_starts() {
    // Starts may enable more scripts; those start in this pass too.
    for (std::size_t i = 0; i < m_pending_starts.size(); ++i) {
        // Fetched by index on each round, since the start() of one script may add to the list.
        Component* c = m_pending_starts[i].get();
        // A script disabled before its start is skipped with m_started still false, so its next
        // activation queues it again.
        if (!c || c->m_started || !c->m_live) continue;
        // Set before the call, so a start() that throws is not run again.
        c->m_started = true;
        guarded(c, "start", [c] { c->start(); });
    }
    m_pending_starts.clear();
}

void Engine::run_list(HookLists::List list, const char* operation) {
    const auto& v = m_hooks.list(list);
    // The list does not grow during the walk: new scripts wait in the pending list until flush(),
    // and removed ones turn null in place.
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c) continue;
        // Caught per script, so one that throws does not keep the rest from running this frame.
        try {
            switch (list) {
                case HookLists::Update: c->update(); break;
                case HookLists::Fixed: c->fixed_update(); break;
                case HookLists::Late: c->late_update(); break;
            }
        } catch (const std::exception& e) {
            report(c, operation, e.what());
        } catch (...) {
            report(c, operation, "unknown exception");
        }
    }
}

// ---- lifecycle ----------------------------------------------------------------

void HookLists::add(Component* c) {
    const TypeInfo& t = c->type();
    bool want[3] = {t.has_update, t.has_fixed_update, t.has_late_update};
    for (int l = 0; l < 3; ++l)
        if (want[l]) {
            m_pending[l].push_back(c);
            // The slot is an index into the live list when 0 or more, -2 while pending and -1 when
            // in neither.
            c->m_hook_slot[l] = -2;  // pending
            m_dirty = true;
        }
}

void HookLists::remove(Component* c) {
    for (int l = 0; l < 3; ++l) {
        int slot = c->m_hook_slot[l];
        if (slot >= 0) {
            // Nulled instead of erased, because run_list() may be walking this list and the slots
            // of later scripts must hold.
            m_lists[l][slot] = nullptr;
            m_dirty = true;
        } else if (slot == -2) {
            auto& p = m_pending[l];
            p.erase(std::remove(p.begin(), p.end(), c), p.end());
        }
        c->m_hook_slot[l] = -1;
    }
}

// Closes the gaps, then appends the pending scripts, keeping their order: [A, null, C] with D
// pending becomes [A, C, D], and C's slot goes from 2 to 1. Call it between walks, since it moves
// entries.
void HookLists::flush() {
    if (!m_dirty) return;
    m_dirty = false;
    for (int l = 0; l < 3; ++l) {
        auto& v = m_lists[l];
        std::size_t w = 0;
        for (std::size_t r = 0; r < v.size(); ++r)
            if (v[r]) {
                v[w] = v[r];
                v[w]->m_hook_slot[l] = int(w);
                ++w;
            }
        v.resize(w);
        for (Component* c : m_pending[l]) {
            c->m_hook_slot[l] = int(v.size());
            v.push_back(c);
        }
        m_pending[l].clear();
    }
}

void Engine::component_activated(Component& c) {
    if (c.m_live || !c.m_enabled) return;
    if (!c.m_awoken) {
        // Set before the call, so awake() cannot run twice if it switches its own object off and
        // on.
        c.m_awoken = true;
        guarded(&c, "awake", [&] { c.awake(); });
        // Awake may have hidden the object or disabled the script.
        if (!c.m_enabled || !c.m_owner->active_in_hierarchy() || c.m_live) return;
    }
    // Live before on_enable() runs, so a script that disables itself there goes through the full
    // deactivation.
    c.m_live = true;
    m_hooks.add(&c);
    // A script that has started before is not queued again when re-enabled.
    if (!c.m_started) m_pending_starts.emplace_back(&c);
    guarded(&c, "on_enable", [&] { c.on_enable(); });
}

void Engine::component_deactivated(Component& c, bool object_hidden) {
    if (!c.m_live) return;
    c.m_live = false;
    m_hooks.remove(&c);
    guarded(&c, "on_disable", [&] { c.on_disable(); });
    // Hiding the object ends its routines, while disabling just the script leaves them running.
    // Delayed calls survive both.
    if (object_hidden) stop_all_routines(c);
}

// Order matters: on_disable() comes before on_destroy(), and routines and delayed calls are gone
// before on_destroy() runs. A script that was never awake gets no on_destroy().
void Engine::component_destroyed(Component& c) {
    if (c.m_live) component_deactivated(c, true);
    // Needed even after the deactivation above, since a disabled script can still have routines
    // running.
    stop_all_routines(c);
    cancel_invokes(c, {});
    if (c.m_awoken) guarded(&c, "on_destroy", [&] { c.on_destroy(); });
    // A last sweep, so that no hook list keeps a pointer to a component about to be freed.
    m_hooks.remove(&c);
}

void Engine::destroy(GameObject* object) {
    if (!object || object->m_destroy_pending) return;
    // Only queued: the object is freed by run_destroys() at the end of the frame, so scripts still
    // running in this frame can go on using it.
    m_destroy_queue.emplace_back(object);
}

void Engine::destroy(GameObject* object, double delay) {
    if (!object) return;
    if (delay <= 0) return destroy(object);
    // Due on the game clock, so a time scale of 0 holds it back.
    m_delayed_destroys.emplace_back(m_time.time + delay, object);
}

void Engine::destroy(Component* component) {
    if (component) m_destroy_components.emplace_back(component);
}

void Engine::destroy_now(GameObject* object) {
    if (!object) return;
    object->m_destroy_pending = true;
    // Deactivated while the tree is still whole, so on_disable() handlers can reach their parents
    // and children.
    if (object->m_active_in_hierarchy) object->propagate_activation(false);
    // Tell every script below, then free the tree.
    std::function<void(GameObject&)> tell = [&](GameObject& o) {
        o.m_destroy_pending = true;
        // Parents are told before their children; nothing is freed until the whole tree has been
        // told.
        for (auto& c : o.m_components) component_destroyed(*c);
        for (auto& ch : o.m_children) tell(*ch);
    };
    tell(*object);
    m_physics->object_destroyed(*object);
    // detach() hands over ownership, and the reset below frees the tree.
    std::unique_ptr<GameObject> owned = object->detach();
    owned.reset();
}

void Engine::run_destroys() {
    for (auto it = m_delayed_destroys.begin(); it != m_delayed_destroys.end();) {
        if (m_time.time + k_time_epsilon >= it->first) {
            // Moves into the queue that is worked off below, so an object that falls due now goes
            // in this same pass.
            if (GameObject* o = it->second.get()) destroy(o);
            it = m_delayed_destroys.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = 0; i < m_destroy_components.size(); ++i)
        if (Component* c = m_destroy_components[i].get())
            if (GameObject* o = c->owner()) o->remove_component(c);
    m_destroy_components.clear();
    // Walked by index with the size read anew, so objects queued by on_destroy() handlers are
    // destroyed in this pass too.
    for (std::size_t i = 0; i < m_destroy_queue.size(); ++i)
        if (GameObject* o = m_destroy_queue[i].get()) destroy_now(o);
    m_destroy_queue.clear();
    m_hooks.flush();
}

// ---- finding --------------------------------------------------------------------

GameObject* Engine::find(std::string_view name) const {
    // An object in the active scene wins over a persistent one of the same name.
    if (Scene* s = m_scenes->active_scene())
        if (GameObject* o = s->find(name)) return o;
    return m_scenes->persistent_scene().find(name);
}

void Engine::for_each_object(const std::function<void(GameObject&)>& fn) const {
    if (Scene* s = m_scenes->active_scene()) s->for_each(fn);
    m_scenes->persistent_scene().for_each(fn);
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
    GameObject* found = nullptr;
    for_each_object([&](GameObject& o) {
        // Hidden objects are passed over, and the first match is kept.
        if (!found && o.active_in_hierarchy() && o.tag() == tag) found = &o;
    });
    return found;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for_each_object([&](GameObject& o) {
        if (o.active_in_hierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

// ---- operations -----------------------------------------------------------------

bool Engine::call_operation(Component& c, std::string_view operation, const Value* arg) {
    const TypeInfo& t = c.type();
    // A value of kind None counts as no argument.
    bool with_arg = arg && arg->kind != ValueKind::None;
    if (const OperationInfo* op = t.find_operation(operation, with_arg)) {
        Value none;
        return guarded(&c, operation, [&] { op->call(c, with_arg ? *arg : none); });
    }
    // Without an argument, a routine can be called by its name like an operation. True then means
    // the start was requested; start_routine() reports its own failures.
    if (!with_arg)
        if (t.find_routine(operation)) {
            if (auto* s = dynamic_cast<Script*>(&c)) {
                s->start_routine(operation);
                return true;
            }
        }
    report(&c, operation, "no such operation" + std::string(with_arg ? " taking an argument" : ""));
    return false;
}

// ---- routines ---------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine that ends passes control straight to the one awaiting it and makes that the
    // leaf again. An outermost routine has no parent, so control returns to resume().
    auto parent = h.promise().parent;
    if (parent) {
        if (g_current_routine) g_current_routine->leaf = parent;
        return parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept {
    // Awaiting a routine records who waits, makes the nested one the leaf and runs it at once, in
    // the same frame.
    m_handle.promise().parent = awaiting;
    if (g_current_routine) g_current_routine->leaf = m_handle;
    return m_handle;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<>) const noexcept {
    Engine::RoutineEntry* e = g_current_routine;
    // Outside an engine routine there is no entry to record the wait in.
    if (!e) return;
    Engine& eng = *Engine::current();
    e->wait = request;
    e->wait_frame = eng.time().frame_count;
    switch (request.kind) {
        // At game time 5, a wait of 2 s is due at 7. Game time stands still at a time scale of 0,
        // whereas the real-time wait below goes on.
        case WaitRequest::Kind::GameTime: e->due = eng.time().time + request.seconds; break;
        case WaitRequest::Kind::RealTime: e->due = eng.time().unscaled_time + request.seconds; break;
        default: e->due = 0; break;
    }
}

void Engine::start_routine(Component& owner, std::string name, Routine routine) {
    if (!routine.valid()) return;
    if (!owner.owner() || !owner.owner()->active_in_hierarchy()) {
        // As engines do: a routine cannot start on a hidden object.
        report(&owner, name, "routine cannot start: the object is hidden");
        return;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->owner_raw = &owner;
    entry->name = std::move(name);
    entry->leaf = routine.handle();
    entry->top = std::move(routine);
    // Stays valid if the routine starts others during its first run: the list may reallocate, but
    // the entry itself is on the heap.
    RoutineEntry* raw = entry.get();
    m_routines.push_back(std::move(entry));
    resume(*raw);  // runs up to its first wait
}

void Engine::resume(RoutineEntry& e) {
    if (e.stopped || e.top.done()) return;
    // A routine may start another while it runs, so the outer one is put back afterwards.
    RoutineEntry* saved = g_current_routine;
    g_current_routine = &e;
    e.running = true;
    // The finished wait is dropped; the next one awaited fills this in again.
    e.wait = {};
    // Resumes the innermost routine; those awaiting it continue once it ends.
    e.leaf.resume();
    e.running = false;
    g_current_routine = saved;
    if (e.top.done()) {
        // An exception that escaped the routine was stored in its promise. It is reported here,
        // and the routine counts as finished.
        auto& err = e.top.handle().promise().error;
        if (err) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                report(e.owner.get() ? e.owner.get() : nullptr, e.name, ex.what());
            } catch (...) {
                report(e.owner.get(), e.name, "unknown exception");
            }
        }
        e.stopped = true;
        e.top.reset();
    } else if (e.stopped) {
        e.top.reset();  // stopped from inside itself
    }
}

bool Engine::routine_ready(const RoutineEntry& e, bool end_of_frame_phase) const {
    if (e.stopped || e.running || !e.top.valid()) return false;
    // A wait begun in this frame cannot end in it, so even a wait of 0 s lasts until the next
    // frame. A wait for the end of the frame is exempt and can end in the frame that asked for it.
    if (e.wait_frame >= m_time.frame_count && e.wait.kind != WaitRequest::Kind::EndOfFrame) return false;
    switch (e.wait.kind) {
        case WaitRequest::Kind::EndOfFrame: return end_of_frame_phase;
        case WaitRequest::Kind::NextFrame: return !end_of_frame_phase;
        case WaitRequest::Kind::GameTime: return !end_of_frame_phase && m_time.time + k_time_epsilon >= e.due;
        case WaitRequest::Kind::RealTime:
            return !end_of_frame_phase && m_time.unscaled_time + k_time_epsilon >= e.due;
        case WaitRequest::Kind::None: return !end_of_frame_phase;
    }
    return false;
}

void Engine::resume_routines(bool end_of_frame_phase) {
    // Routines started during this pass are left out; they have already run up to their first
    // wait.
    const std::size_t n = m_routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *m_routines[i];
        // The owner is gone, so the coroutine is freed without being resumed.
        if (!e.owner) {
            e.stopped = true;
            e.top.reset();
            continue;
        }
        if (routine_ready(e, end_of_frame_phase)) resume(e);
    }
}

void Engine::compact_routines() {
    auto dead = [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped && !e->running; };
    m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(), dead), m_routines.end());
}

void Engine::stop_routines(const Component& owner, std::string_view name) {
    for (auto& e : m_routines)
        if (e->owner_raw == &owner && !e->stopped && e->name == name) {
            e->stopped = true;
            // A routine that stops itself is still executing, so resume() frees it once it
            // suspends.
            if (!e->running) e->top.reset();
        }
}

void Engine::stop_all_routines(const Component& owner) {
    for (auto& e : m_routines)
        if (e->owner_raw == &owner && !e->stopped) {
            e->stopped = true;
            if (!e->running) e->top.reset();
        }
}

bool Engine::routine_running(const Component& owner, std::string_view name) const {
    for (auto& e : m_routines)
        if (e->owner_raw == &owner && !e->stopped && e->name == name && e->owner) return true;
    return false;
}

std::size_t Engine::running_routine_count() const {
    std::size_t n = 0;
    for (auto& e : m_routines)
        if (!e->stopped) ++n;
    return n;
}

// ---- delayed calls --------------------------------------------------------------

void Engine::invoke(Component& owner, std::string_view operation, double delay, double interval, bool repeating) {
    // Checked at the request, so a wrong name is reported now and not when the call falls due.
    if (!owner.type().find_operation(operation, false)) {
        report(&owner, operation, "cannot be invoked: no such operation without argument");
        return;
    }
    auto e = std::make_unique<InvokeEntry>();
    e->owner = &owner;
    e->owner_raw = &owner;
    e->operation = std::string(operation);
    // A delay of 0 or less is due at once, yet the call runs from a run_invokes() pass and not
    // inside this function.
    e->due = m_time.time + std::max(0.0, delay);
    e->interval = interval;
    e->repeating = repeating;
    e->serial = m_next_serial++;
    m_invokes.push_back(std::move(e));
}

void Engine::run_invokes() {
    // Due calls in order of due time, then of request.
    std::vector<InvokeEntry*> due;
    // Gathered before any call is made, because an operation may add to m_invokes. The pointers
    // hold, since entries live on the heap and are erased only at the end.
    for (auto& e : m_invokes)
        if (!e->cancelled && e->owner && m_time.time + k_time_epsilon >= e->due) due.push_back(e.get());
    std::sort(due.begin(), due.end(), [](InvokeEntry* a, InvokeEntry* b) {
        return a->due != b->due ? a->due < b->due : a->serial < b->serial;
    });
    for (InvokeEntry* e : due) {
        // An earlier call in this pass may have cancelled this one or destroyed its owner.
        if (e->cancelled) continue;
        Component* c = e->owner.get();
        if (!c) {
            e->cancelled = true;
            continue;
        }
        if (e->repeating) {
            // Counted from the due time and not from now, so repeats do not drift: due at 1.0 with
            // interval 0.5 and run at 1.02, the next is due at 1.5. It runs once a pass, however
            // late it is. An interval of 0 or less falls back to the fixed step.
            e->due += e->interval > 0 ? e->interval : m_time.fixed_delta_time;
        } else {
            // Marked before the call, so is_invoking() no longer counts this entry while the
            // operation runs, and a new invoke() from inside it is kept as an entry of its own.
            e->cancelled = true;
        }
        const OperationInfo* op = c->type().find_operation(e->operation, false);
        Value none;
        if (op) guarded(c, e->operation, [&] { op->call(*c, none); });
    }
    m_invokes.erase(std::remove_if(m_invokes.begin(), m_invokes.end(),
                                   [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled || !e->owner; }),
                    m_invokes.end());
}

void Engine::cancel_invokes(const Component& owner, std::string_view operation) {
    // An empty name matches every operation. Entries are just flagged, since run_invokes() may be
    // holding pointers to them.
    for (auto& e : m_invokes)
        if (e->owner_raw == &owner && (operation.empty() || e->operation == operation)) e->cancelled = true;
}

bool Engine::is_invoking(const Component& owner, std::string_view operation) const {
    for (auto& e : m_invokes)
        if (e->owner_raw == &owner && !e->cancelled && e->owner && (operation.empty() || e->operation == operation))
            return true;
    return false;
}

// ---- Script ------------------------------------------------------------------------

void Script::start_routine(std::string_view name) {
    const RoutineInfo* r = type().find_routine(name);
    if (!r) {
        engine().report(this, name, "no such routine");
        return;
    }
    Routine routine;
    // Making the coroutine can throw too; that is reported and nothing is started.
    if (!engine().guarded(this, name, [&] { routine = r->make(*this); })) return;
    engine().start_routine(*this, std::string(name), std::move(routine));
}

void Script::start_routine(std::string_view name, Routine routine) {
    engine().start_routine(*this, std::string(name), std::move(routine));
}

void Script::stop_routine(std::string_view name) { engine().stop_routines(*this, name); }
void Script::stop_all_routines() { engine().stop_all_routines(*this); }
bool Script::routine_running(std::string_view name) const { return engine().routine_running(*this, name); }
void Script::invoke(std::string_view op, double delay) { engine().invoke(*this, op, delay, 0, false); }
void Script::invoke_repeating(std::string_view op, double delay, double interval) {
    engine().invoke(*this, op, delay, interval, true);
}
void Script::cancel_invoke(std::string_view op) { engine().cancel_invokes(*this, op); }
// The empty name cancels all delayed calls of this script.
void Script::cancel_invoke() { engine().cancel_invokes(*this, {}); }
bool Script::is_invoking(std::string_view op) const { return engine().is_invoking(*this, op); }

// Reports the mistake to the log instead of throwing, so the calling script carries on.
void Script::not_registered(std::string_view call) {
    engine().report(this, call, "the member function is not registered as an operation or routine of " + type_name());
}

}  // namespace hs
