/*
 * Plays scenario files against a game host and reports on each command. run_scenarios() parses all
 * files first and then gives each one a FileRun, which holds the host and the state that commands
 * share. Its run() passes the commands in order to execute(), which changes the game, or through
 * it to check(), which judges expectations; both find objects and fields through the resolve
 * functions. The host is ticked only in frame(), by a fixed step, so simulated time does not
 * depend on the machine's speed. Failures come back as Outcome values, or as exceptions that run()
 * turns into one.
 */
#include "app/scenario_runner.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/autoplayer.h"
#include "app/banner_check.h"
#include "app/game_types.h"
#include "app/pointer_input.h"
#include "app/renderer.h"
#include "app/shot.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/script_lookup.h"
#include "platform/ui.h"

namespace hs {

using namespace scenario;

namespace {

// Durations become whole frames at this rate: 2 seconds are 120 ticks of 1/60 s each, however long
// they really take.
constexpr double k_fps = 60.0;
constexpr double k_frame = 1.0 / k_fps;
// `autoplay` without `within` ends with the level's countdown; this bounds
// a level that has none.
constexpr double k_autoplay_longest = 1200;

// The result of a command or of a step within it. Callers usually hand a helper's failure on as it
// is, so the report shows the innermost reason.
struct Outcome {
    bool ok = true;
    std::string why;  // a failure's reason, or what a passed command would have a reader know
    static Outcome pass() { return {}; }
    static Outcome pass(std::string note) { return {true, std::move(note)}; }
    static Outcome fail(std::string why) { return {false, std::move(why)}; }
};

// A field reached through a target: where it lives and how to read it.
struct FieldSlot {
    // Points into the game's own storage. Resolve the field again after frames have run instead of
    // keeping a slot, since a list may have changed or a script may be gone.
    void* address = nullptr;
    const Codec* codec = nullptr;
};

// A scenario's literal names a binding's argument: a whole number only a
// whole one, a number any number close to it.
bool arg_matches(const Value& bound, const Value& wanted) {
    // For a wanted 0.5, a bound 0.5000001 is close enough and 0.50001 is not. Wanted values of
    // other kinds need full equality.
    if (wanted.kind == ValueKind::Float) return bound.is_number() && std::fabs(bound.f - wanted.f) < 1e-6;
    return bound == wanted;
}

// One fixed decimal: 5 gives 5.0 and 12.34 gives 12.3.
std::string format_seconds(double s) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(1) << s;
    return o.str();
}

// The run of one scenario file. It keeps references to the script, the options and the output
// stream, so all three must outlive it. Commands leave things here for later ones, such as the
// body that last entered a zone.
class FileRun {
public:
    FileRun(const scenario::Script& script, const RunnerOptions& opts, std::ostream& out, std::filesystem::path data_dir)
        : m_script(script), m_opts(opts), m_out(out), m_data_dir(std::move(data_dir)) {
        GameOptions go;
        go.data_dir = m_data_dir;
        go.assets_dir = opts.assets_dir;
        go.register_types = register_game_types;
        // Sets given before the first launch wait in m_pending_sets and are written from this
        // hook. It captures this, so the object must stay in place for as long as the host lives.
        go.before_first_scene = [this] { apply_pending_sets(); };
        m_host = std::make_unique<GameHost>(std::move(go));
        if (opts.verbose) debug_log().set_echo(true);
    }
    ~FileRun() {
        // Leave as a player would; a broken scene must not stop the report.
        try {
            // Ended here and not left to member destruction, which would first destroy the members
            // declared after m_host while the host's hook still points at this object.
            m_host.reset();
        } catch (...) {
        }
        // The log does not belong to this run, so the echo is turned off again for whoever uses it
        // next.
        debug_log().set_echo(false);
    }

    // These do not add up to the number of commands. Only expect, until and autoplay can raise
    // passed, while failed also takes banner overlaps and the command that stopped the file.
    int passed = 0, failed = 0;
    // Ticks given to the host. run_scenarios() adds them up to work out the simulated time.
    long frames = 0;

    // A failed expect, until or autoplay is counted and the run goes on, because the game is still
    // where the script led it. Any other failure ends the file, since the commands after it would
    // build on something that did not happen.
    void run() {
        for (const Command& c : m_script.commands) {
            // Set before the command runs, because watch_banners() names it when a frame inside
            // the command shows an overlap.
            m_current = &c;
            Outcome o;
            bool counts = c.kind == CommandKind::Expect || c.kind == CommandKind::Until || c.kind == CommandKind::Autoplay;
            try {
                o = execute(c);
            } catch (const std::exception& e) {
                // An exception is treated like a returned failure: thrown by an expectation it
                // counts once and the next command still runs, thrown by any other command it
                // stops the file.
                o = Outcome::fail(e.what());
            }
            m_out << printable(c.file) << ":" << c.line << ": " << printable(c.text) << ": "
                  << (o.ok ? (o.why.empty() ? "ok" : "ok (" + printable(o.why, 2000) + ")")
                           : "FAIL: " + printable(o.why, 2000))
                  << "\n";
            if (counts) (o.ok ? passed : failed)++;
            if (!o.ok && !counts) {
                failed++;
                m_out << c.file << ":" << c.line << ": stopped: the command could not be carried out\n";
                return;
            }
        }
        // The last command may have changed the screen without running a frame, as a tap does, so
        // the final state gets a look of its own. A file that was stopped early does not reach
        // this.
        watch_banners(BannerWatch::When::Now);
    }

private:
    // ---- launching --------------------------------------------------------------

    bool running() const { return m_host->running(); }

    // resolve_objects() and zone_point() take the engine without asking whether the game runs, so
    // a command calls this before it uses them.
    Outcome require_running() const {
        if (!running()) return Outcome::fail("the game is not running (start or open it first)");
        return Outcome::pass();
    }

    // Writes the waiting sets in script order, so of two sets of one field the later wins. The
    // commands were already reported when they were queued, so a set that fails here can only be
    // told to the debug log, with its file and line.
    void apply_pending_sets() {
        for (auto& [cmd, slot] : m_pending_sets) {
            (void)cmd;
            (void)slot;
        }
        // Emptied before the writing starts, so if the hook is called again it finds nothing and
        // does not overwrite what the game has changed since.
        auto sets = std::move(m_pending_sets);
        m_pending_sets.clear();
        for (auto& [cmd, _] : sets) {
            Outcome o = set_field(*cmd);
            if (!o.ok) debug_log().error(cmd->file + ":" + std::to_string(cmd->line) + ": " + o.why);
        }
    }

    // Must come before each launch. It clears input that the previous game left held, and it marks
    // for good that `set` no longer queues, even if the launch then throws.
    void before_launch() {
        m_launched = true;
        Input::get().reset();
    }

    // Start and open share this. A running game is quit first, so either can be used at any time.
    // An exception gets the launch prefix, and as launches are not counted commands, run() then
    // stops the file.
    Outcome launch(const Command& c) {
        if (running()) m_host->quit();
        before_launch();
        try {
            if (c.kind == CommandKind::Open) m_host->launch_into(c.name);
            else m_host->launch();
        } catch (const std::exception& e) {
            return Outcome::fail(std::string("launch failed: ") + e.what());
        }
        return Outcome::pass();
    }

    // ---- time ---------------------------------------------------------------------

    void frame() {
        m_host->tick(k_frame);
        ++frames;
        watch_banners(BannerWatch::When::Changed);
    }

    // An overlap adds to failed but does not touch the command's own outcome, so a command can
    // print ok and the file still have a failure. It is printed ahead of that command's result
    // line.
    void watch_banners(BannerWatch::When when) {
        if (!m_opts.check_banners || !m_current || !running()) return;
        for (const BannerOverlap& o : m_banner_watch.look(*m_host, when)) {
            m_out << m_current->file << ":" << m_current->line << ": " << m_current->text << ": FAIL: " << o.describe()
                  << "\n";
            ++failed;
        }
    }

    // Stops early when the game ends itself, which is no failure here. Zero or a negative count
    // runs nothing.
    void run_frames(long n) {
        for (long i = 0; i < n && running(); ++i) frame();
    }

    // Runs frames until the physics world has stepped at least once.
    void run_until_physics_step() {
        // A frame need not contain a physics step, so a body that was just moved could go
        // unnoticed by triggers after a single frame. The wait is bounded at 60 * 30 = 1800
        // frames, or 30 simulated seconds, for a world that does not step.
        auto start = m_host->engine().physics().step_count();
        for (int i = 0; i < 60 * 30 && m_host->engine().physics().step_count() == start; ++i) frame();
    }

    // ---- targets --------------------------------------------------------------------

    Component* live_instance(const std::string& script) const { return live_script(script); }

    // The registry knows types without a live instance, so it is asked first. A live script's own
    // type is the fallback while the game runs.
    const TypeInfo* script_type(const std::string& script) const {
        if (const TypeInfo* t = TypeRegistry::get().find(script)) return t;
        if (running())
            if (Component* c = live_instance(script)) return &c->type();
        return nullptr;
    }

    // Follows the target's chain link by link, with slot moving on each time. For
    // Foo.items[2].count it is first the list, then the third entry, then that entry's count. The
    // text in `where` grows along with it, so a failure names the link that broke. The chain must
    // hold at least the first field.
    Outcome resolve_field(const Target& t, FieldSlot& slot) const {
        const TypeInfo* type = script_type(t.script);
        if (!type) return Outcome::fail("no script type " + t.script);
        const Access& first = t.chain.front();
        const FieldInfo* f = type->find_field(first.member);
        if (!f) return Outcome::fail(t.script + " has no field " + first.member);
        void* owner = nullptr;
        // A static field belongs to no instance, so it can be reached while the game is stopped,
        // and owner stays null for it. Other fields need a live script.
        if (!f->is_static) {
            if (!running()) return Outcome::fail("the game is not running");
            owner = live_instance(t.script);
            if (!owner) return Outcome::fail("no live " + t.script);
            owner = static_cast<Component*>(owner);
        }
        slot = {f->locate(owner), f->codec};
        std::string where = t.script + "." + first.member;
        for (std::size_t i = 1; i < t.chain.size(); ++i) {
            const Access& a = t.chain[i];
            if (a.kind == Access::Kind::Index) {
                if (slot.codec->kind() != ValueKind::List) return Outcome::fail(where + " is not a list");
                std::size_t n = slot.codec->size(slot.address);
                // Tested before at() is called: with 3 entries, 0 to 2 go through, while 3 and -1
                // are refused.
                if (a.index < 0 || std::size_t(a.index) >= n)
                    return Outcome::fail(where + "[" + std::to_string(a.index) + "] is out of range (" +
                                         std::to_string(n) + " entries)");
                slot = {slot.codec->at(slot.address, a.index), slot.codec->element()};
                where += "[" + std::to_string(a.index) + "]";
            } else if (const RecordInfo* r = slot.codec->record()) {
                const FieldInfo* m = r->find(a.member);
                if (!m) return Outcome::fail(where + " has no member " + a.member);
                // A record's members lie inside the record, so the new address is worked out from
                // the record's own, where a script's field is located through the component.
                slot = {m->address(slot.address), m->codec};
                where += "." + a.member;
            } else if (slot.codec->kind() == ValueKind::Object) {
                // Through a reference to a script, on to that script's own fields.
                Component* c = slot.codec->component(slot.address);
                // A reference may be set and still lead to no script, so the two cases get
                // different reasons.
                if (!c) {
                    if (slot.codec->object(slot.address)) return Outcome::fail(where + " is an object, not a script");
                    return Outcome::fail(where + " is empty");
                }
                // Searched on the type of the script that is really there, which is known only
                // once the reference has been followed.
                const FieldInfo* m = c->type().find_field(a.member);
                if (!m) return Outcome::fail(where + " (" + c->type().name + ") has no field " + a.member);
                slot = {m->locate(c), m->codec};
                where += "." + a.member;
            } else {
                return Outcome::fail(where + " has no members");
            }
        }
        return Outcome::pass();
    }

    // Goes down one step at a time, by number or by name, and gives null as soon as a step finds
    // nothing. A negative number is caught before the cast, which would turn it into a huge index.
    static GameObject* apply_children(GameObject* o, const std::vector<ChildStep>& steps) {
        for (const ChildStep& s : steps) {
            if (!o) return nullptr;
            if (s.kind == ChildStep::Kind::Number) o = s.number >= 0 ? o->child(std::size_t(s.number)) : nullptr;
            else o = o->find_child(s.name);
        }
        return o;
    }

    // Every object the target names, in hierarchy order, shown or not.
    Outcome resolve_objects(const Target& t, std::vector<GameObject*>& out) const {
        // When this function passes, out holds at least one object. Callers rely on that and use
        // front() without a test.
        out.clear();
        Engine& e = m_host->engine();
        switch (t.kind) {
            case Target::Kind::Name: {
                const std::string& n = t.name();
                // A bare name is taken as a script first. Objects are searched by their own name
                // only if none carries such a script.
                out = e.objects().with_script(n);
                if (out.empty()) out = e.objects().named(n);
                // A registered script that no object carries gets a reason of its own. An unknown
                // name falls through to the general one at the end.
                if (out.empty() && TypeRegistry::get().find(n)) return Outcome::fail("no object carries " + n);
                break;
            }
            case Target::Kind::Path: {
                std::string p;
                for (auto& part : t.path) p += (p.empty() ? "" : "/") + part;
                // The last part narrows the search, then the whole path decides: for A/B/C, the
                // objects named C are collected and those whose path does not match A/B/C are left
                // out.
                for (GameObject* o : e.objects().named(t.path.empty() ? std::string() : t.path.back()))
                    if (object_matches_path(*o, p)) out.push_back(o);
                break;
            }
            case Target::Kind::Field: {
                FieldSlot slot;
                Outcome o = resolve_field(t, slot);
                if (!o.ok) return o;
                GameObject* obj = slot.codec->object(slot.address);
                if (slot.codec->kind() != ValueKind::Object)
                    return Outcome::fail(t.to_string() + " is not a reference to an object");
                if (!obj) return Outcome::fail(t.to_string() + " is empty");
                out.push_back(obj);
                break;
            }
            case Target::Kind::Binding: {
                // Finds buttons by what their click does and not by where they are. Script and
                // operation must match, and the argument too if the target gives one.
                for (GameObject* obj : e.objects().all()) {
                    GameObject& o = *obj;
                    auto* b = o.get_component<Button>();
                    if (!b) continue;
                    for (const Binding& bd : b->on_click) {
                        // The binding may name the script in another way than the target does.
                        // Then the component found under the binding's name is asked for its own
                        // script name.
                        bool script_ok = bd.script == t.script;
                        if (!script_ok && bd.target)
                            if (Component* c = bd.target->get_component(bd.script))
                                script_ok = c->script_name() == t.script;
                        if (script_ok && bd.operation == t.operation && (!t.argument || arg_matches(bd.argument, *t.argument))) {
                            out.push_back(&o);
                            // One matching binding is enough. Going on would list a button twice
                            // if two of its bindings match.
                            break;
                        }
                    }
                }
                // Shown, interactable buttons first.
                std::stable_partition(out.begin(), out.end(), [](GameObject* o) {
                    auto* b = o->get_component<Button>();
                    return b && b->accepts_input();
                });
                break;
            }
        }
        // The child steps are taken from each match, and a match without such a child drops out.
        // That can empty the list, so the test for no match has to come after this.
        if (!t.children.empty()) {
            std::vector<GameObject*> kids;
            for (GameObject* o : out)
                if (GameObject* k = apply_children(o, t.children)) kids.push_back(k);
            out = std::move(kids);
        }
        if (out.empty()) return Outcome::fail("no object matches " + t.to_string());
        return Outcome::pass();
    }

    // The object a command acts on: the first shown match.
    Outcome resolve_shown(const Target& t, GameObject*& obj) const {
        // Nothing found and only hidden matches found are failures with different reasons. obj is
        // written only when a shown match exists.
        std::vector<GameObject*> all;
        Outcome o = resolve_objects(t, all);
        if (!o.ok) return o;
        for (GameObject* g : all)
            if (g->active_in_hierarchy()) {
                obj = g;
                return Outcome::pass();
            }
        return Outcome::fail(t.to_string() + " is hidden");
    }

    // The object itself comes before its children, so a target may name a button while the text is
    // on a label below it.
    template <class C>
    static C* component_in(GameObject* o) {
        if (C* c = o->get_component<C>()) return c;
        return o->get_component_in_children<C>(true);
    }

    // ---- input ----------------------------------------------------------------------

    Outcome screen_free() const {
        if (m_host->services().ads.overlay_active()) return Outcome::fail("an ad covers the screen");
        return Outcome::pass();
    }

    // The tests run from the outside in, so the reason given is the outermost obstacle: the ad, a
    // hidden target, no button, a button switched off, then its layer. Use b only after a pass,
    // since a late failure leaves it set.
    Outcome button_of(const Target& t, Button*& b) {
        if (Outcome o = screen_free(); !o.ok) return o;
        GameObject* obj = nullptr;
        if (Outcome o = resolve_shown(t, obj); !o.ok) return o;
        b = obj->get_component<Button>();
        if (!b) return Outcome::fail(obj->path() + " is not a button");
        if (!b->interactable) return Outcome::fail(obj->path() + " is not interactable");
        if (!b->accepts_input()) return Outcome::fail(obj->path() + " takes no input (its screen layer is off)");
        return Outcome::pass();
    }

    // Gives a world point inside the target's trigger, for the commands that move bodies into
    // zones. If the object has several active triggers, the last one listed is used.
    Outcome zone_point(const Target& t, glm::vec3& point) const {
        GameObject* zone = nullptr;
        if (Outcome o = resolve_shown(t, zone); !o.ok) return o;
        Collider* trigger = nullptr;
        for (Collider* c : zone->get_components<Collider>())
            if (c->is_trigger && c->is_active_and_enabled()) trigger = c;
        if (!trigger) return Outcome::fail(zone->path() + " has no trigger volume");
        auto p = trigger->inside_point();
        if (!p) return Outcome::fail(zone->path() + " has no trigger volume in the world");
        point = *p;
        return Outcome::pass();
    }

    // Takes x and z from the point and keeps the body's own height: from (1, 2, 3) to the point
    // (10, 0, 5) it ends at (10, 2, 5). The point may be at any height within the volume.
    static void move_to(GameObject& body, const glm::vec3& p) {
        glm::vec3 cur = body.position();
        body.set_position({p.x, cur.y, p.z});
    }

    // ---- fields -----------------------------------------------------------------------

    Outcome set_field(const Command& c) {
        FieldSlot slot;
        if (Outcome o = resolve_field(c.target, slot); !o.ok) return o;
        if (!slot.codec->set(slot.address, c.value))
            return Outcome::fail(c.target.to_string() + " (" + slot.codec->describe() + ") cannot take " + c.value.to_string());
        return Outcome::pass();
    }

    // ---- expectations -------------------------------------------------------------------

    Outcome check(const Expectation& x) {
        if (x.kind == ExpectKind::Not) {
            // Any failure inside turns into a pass, whatever its reason. A negated expectation
            // therefore also holds when its target does not exist or the game is not running.
            Outcome inner = check(*x.negated);
            if (inner.ok) return Outcome::fail(x.negated->to_string() + " holds");
            return Outcome::pass();
        }
        switch (x.kind) {
            case ExpectKind::Pref: return check_pref(x);
            case ExpectKind::File: {
                // Read from the folder at each check, so it sees what has been written out and not
                // what the game still holds in memory.
                DataFolder folder(m_data_dir);
                auto text = folder.read_text(x.name);
                if (!text) return Outcome::fail("no file " + x.name + " in the data folder");
                if (text->find(x.text) == std::string::npos) return Outcome::fail(x.name + " does not contain the text");
                return Outcome::pass();
            }
            default: break;
        }
        if (Outcome o = require_running(); !o.ok) return o;
        Engine& e = m_host->engine();
        switch (x.kind) {
            // One shown match is enough here. With three matches of which one is shown, this
            // passes and Hidden fails.
            case ExpectKind::Shown: {
                std::vector<GameObject*> all;
                if (Outcome o = resolve_objects(x.target, all); !o.ok) return o;
                for (GameObject* g : all)
                    if (g->active_in_hierarchy()) return Outcome::pass();
                return Outcome::fail(x.target.to_string() + " is hidden");
            }
            // All matches must be hidden, and there must be at least one: a target that finds
            // nothing fails here just as it fails Shown.
            case ExpectKind::Hidden: {
                std::vector<GameObject*> all;
                if (Outcome o = resolve_objects(x.target, all); !o.ok) return o;
                for (GameObject* g : all)
                    if (g->active_in_hierarchy()) return Outcome::fail(g->path() + " is shown");
                return Outcome::pass();
            }
            case ExpectKind::Text: {
                std::vector<GameObject*> all;
                if (Outcome o = resolve_objects(x.target, all); !o.ok) return o;
                // The first shown match is preferred, but if all are hidden the first one is read,
                // so the text of a closed screen can be checked too.
                GameObject* g = all.front();
                for (GameObject* a : all)
                    if (a->active_in_hierarchy()) {
                        g = a;
                        break;
                    }
                Text* t = component_in<Text>(g);
                if (!t) return Outcome::fail(g->path() + " has no text");
                if (t->text != x.text) return Outcome::fail("the text is \"" + t->text + "\"");
                return Outcome::pass();
            }
            case ExpectKind::Field: {
                FieldSlot slot;
                if (Outcome o = resolve_field(x.target, slot); !o.ok) return o;
                Value have = slot.codec->get(slot.address);
                // No plain value from a field that is not an object reference means there is
                // nothing to compare, so the reason names the field's type. An empty object
                // reference is let through to the comparison.
                if ((have.is_none() || have.kind == ValueKind::Object) && slot.codec->kind() != ValueKind::Object)
                    return Outcome::fail(x.target.to_string() + " is a " + slot.codec->describe() + ", not a plain value");
                if (!values_equal(have, x.value))
                    return Outcome::fail(x.target.to_string() + " is " + have.to_string());
                return Outcome::pass();
            }
            case ExpectKind::Same: {
                std::vector<GameObject*> a, b;
                if (Outcome o = resolve_objects(x.target, a); !o.ok) return o;
                if (Outcome o = resolve_objects(x.other, b); !o.ok) return o;
                // Compares identity, not names: the first match on either side must be the very
                // same object. Further matches play no part.
                if (a.front() != b.front())
                    return Outcome::fail(x.target.to_string() + " is " + a.front()->path() + ", " + x.other.to_string() +
                                         " is " + b.front()->path());
                return Outcome::pass();
            }
            case ExpectKind::Fill: {
                GameObject* g = nullptr;
                if (Outcome o = first_object(x.target, g); !o.ok) return o;
                Image* img = g->get_component<Image>();
                if (!img) return Outcome::fail(g->path() + " has no image");
                // The tolerance lets a short decimal stand for a fraction: against one third,
                // 0.333 passes, being off by about 0.0003, and 0.33 fails, being off by about
                // 0.0033.
                if (std::fabs(img->fill_amount() - x.value.number()) > 0.001)
                    return Outcome::fail("the fill amount is " + std::to_string(img->fill_amount()));
                return Outcome::pass();
            }
            case ExpectKind::Value: {
                GameObject* g = nullptr;
                if (Outcome o = first_object(x.target, g); !o.ok) return o;
                double v;
                if (auto* s = g->get_component<Slider>()) v = s->value();
                else if (auto* sb = g->get_component<Scrollbar>()) v = sb->value();
                else return Outcome::fail(g->path() + " is neither a slider nor a scrollbar");
                if (std::fabs(v - x.value.number()) > 0.001) return Outcome::fail("the value is " + std::to_string(v));
                return Outcome::pass();
            }
            case ExpectKind::Interactable:
            case ExpectKind::NotInteractable: {
                GameObject* g = nullptr;
                if (Outcome o = first_object(x.target, g); !o.ok) return o;
                Button* b = g->get_component<Button>();
                if (!b) return Outcome::fail(g->path() + " is not a button");
                // Only the button's own flag is asked, on a hidden button too. A tap needs more
                // than this, as button_of() also wants the button shown, its layer on and no ad
                // over the screen.
                bool want = x.kind == ExpectKind::Interactable;
                if (b->interactable != want) return Outcome::fail(g->path() + (want ? " is not interactable" : " is interactable"));
                return Outcome::pass();
            }
            case ExpectKind::Anim: {
                GameObject* g = nullptr;
                if (Outcome o = first_object(x.target, g); !o.ok) return o;
                Animator* a = component_in<Animator>(g);
                if (!a) return Outcome::fail(g->path() + " has no animation controller");
                if (a->state != x.text) return Outcome::fail("the last state played is \"" + a->state + "\"");
                return Outcome::pass();
            }
            case ExpectKind::Scene: {
                Scene* s = e.scenes().active_scene();
                std::string name = s ? s->name() : "(none)";
                if (name != x.name) return Outcome::fail("the scene is " + name);
                return Outcome::pass();
            }
            case ExpectKind::TimeScale: {
                double ts = e.time().time_scale;
                if (std::fabs(ts - x.value.number()) > 0.0001) return Outcome::fail("the time scale is " + std::to_string(ts));
                return Outcome::pass();
            }
            case ExpectKind::Log:
                return debug_log().contains(x.text) ? Outcome::pass() : Outcome::fail("no log line contains it");
            case ExpectKind::NoLog:
                // Goes through the lines here, where Log just asks contains(), so that the reason
                // can quote the line that should not be there.
                for (auto& l : debug_log().lines())
                    if (l.text.find(x.text) != std::string::npos) return Outcome::fail("logged: " + l.text);
                return Outcome::pass();
            case ExpectKind::Event:
                // Matched by its ending, so the scenario can leave out whatever comes before it in
                // the event's name.
                return m_host->services().analytics.has_event_ending_with(x.text) ? Outcome::pass()
                                                                                  : Outcome::fail("no such event");
            case ExpectKind::Sound: {
                if (Outcome o = require_running(); !o.ok) return o;
                if (m_host->engine().sounds().heard(x.text)) return Outcome::pass();
                return Outcome::fail("no clip whose name contains it started (" + heard_list() + ")");
            }
            case ExpectKind::Url:
                for (auto& u : m_host->device().opened_urls())
                    if (u.find(x.text) != std::string::npos) return Outcome::pass();
                return Outcome::fail("no such address was opened");
            default: return Outcome::fail("unsupported expectation");
        }
    }

    // The last few clips heard, for a failed `expect sound`.
    std::string heard_list() const {
        const auto& starts = m_host->engine().sounds().starts();
        if (starts.empty()) return "nothing was heard";
        std::string out = "heard:";
        // With 11 starts the list begins at index 3 and shows the last 8. The size test keeps the
        // unsigned subtraction from wrapping round when there are fewer than 8.
        std::size_t from = starts.size() > 8 ? starts.size() - 8 : 0;
        for (std::size_t i = from; i < starts.size(); ++i) out += " " + starts[i].clip;
        return out;
    }

    // For expectations, which may ask about a hidden object: it takes the first shown match, or
    // the first of all if none is shown. Commands use resolve_shown() instead, which fails in that
    // case.
    Outcome first_object(const Target& t, GameObject*& g) const {
        std::vector<GameObject*> all;
        if (Outcome o = resolve_objects(t, all); !o.ok) return o;
        g = all.front();
        for (GameObject* a : all)
            if (a->active_in_hierarchy()) {
                g = a;
                break;
            }
        return Outcome::pass();
    }

    Outcome check_pref(const Expectation& x) {
        std::optional<PrefValue> v;
        // A running game is asked through its own store, which may hold changes that are not on
        // disk yet. With the game stopped, the file is opened just for this check.
        if (running()) {
            v = m_host->services().prefs.get(x.name);
        } else {
            PrefsStore store(m_data_dir / "prefs.db");
            v = store.get(x.name);
        }
        if (x.pref_absent()) return v ? Outcome::fail("the key is set") : Outcome::pass();
        if (!v) return Outcome::fail("no such key");
        // Built for the failure message. Text is put in quotes, so a stored "5" can be told from a
        // stored 5.
        std::string have = std::visit(
            [](auto&& a) -> std::string {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, std::string>) return "\"" + a + "\"";
                else {
                    std::ostringstream o;
                    o << a;
                    return o.str();
                }
            },
            *v);
        // The stored type sets the rule. A stored int wants an Int literal of the same value, so a
        // float literal fails even if it is equal. A stored float takes any number within 0.001,
        // and stored text must match in full.
        bool ok = false;
        if (auto* i = std::get_if<int>(&*v)) ok = x.value.kind == ValueKind::Int && x.value.i == *i;
        else if (auto* f = std::get_if<float>(&*v)) ok = x.value.is_number() && std::fabs(*f - x.value.number()) <= 0.001;
        else if (auto* s = std::get_if<std::string>(&*v)) ok = x.value.kind == ValueKind::Text && x.value.s == *s;
        return ok ? Outcome::pass() : Outcome::fail("the store holds " + have);
    }

    // ---- commands -------------------------------------------------------------------------

    Outcome execute(const Command& c) {
        switch (c.kind) {
            case CommandKind::Pref: {
                if (running()) {
                    write_pref(m_host->services().prefs, c);
                } else {
                    // With no game running, nobody else would write the change out, and this store
                    // is gone at the end of the block. So it has to be saved here, and a failed
                    // save fails the command.
                    PrefsStore store(m_data_dir / "prefs.db");
                    write_pref(store, c);
                    if (!store.save()) return Outcome::fail("cannot write the preference store");
                }
                return Outcome::pass();
            }
            case CommandKind::File: {
                DataFolder(m_data_dir).write_text(c.name, c.content);
                return Outcome::pass();
            }
            case CommandKind::Start:
            case CommandKind::Open: return launch(c);
            case CommandKind::Relaunch:
                if (Outcome o = require_running(); !o.ok) return o;
                // Needs a running game, where start does not. A launch that throws is not caught
                // here but in run(), which stops the file.
                m_host->quit();
                before_launch();
                m_host->launch();
                return Outcome::pass();
            case CommandKind::Crash:
                if (Outcome o = require_running(); !o.ok) return o;
                // The same steps as a relaunch with crash() in place of quit(), so a scenario can
                // see what is still there after a game that did not end by quitting.
                m_host->crash();
                before_launch();
                m_host->launch();
                return Outcome::pass();
            case CommandKind::Wait:
                if (Outcome o = require_running(); !o.ok) return o;
                // Rounded to whole frames: 0.5 s gives 30, and 0.005 s, which is 0.3 of a frame,
                // gives none.
                run_frames(std::lround(c.seconds * k_fps));
                return Outcome::pass();
            case CommandKind::Frames:
                if (Outcome o = require_running(); !o.ok) return o;
                run_frames(long(c.frames));
                return Outcome::pass();
            case CommandKind::Until: {
                if (Outcome o = require_running(); !o.ok) return o;
                long limit = std::lround(c.seconds * k_fps);
                Outcome last;
                // Checks first and then runs a frame, so something already true passes without any
                // time going by. A limit of 1 s allows 60 frames and 61 checks, the last one after
                // the last frame. The reason of that check goes into the failure.
                for (long i = 0;; ++i) {
                    last = check(c.expectation);
                    if (last.ok) return last;
                    if (i >= limit) break;
                    frame();
                }
                return Outcome::fail("still not after " + format_seconds(c.seconds) + " s: " + last.why);
            }
            case CommandKind::Tap: {
                if (Outcome o = require_running(); !o.ok) return o;
                Button* b = nullptr;
                if (Outcome o = button_of(c.target, b); !o.ok) return o;
                // The same order as a pointer lifted over the button, with release before click.
                // No frame runs here, so what the click sets going over time needs a wait before
                // it can be expected.
                b->press();
                b->release();
                b->click();
                return Outcome::pass();
            }
            case CommandKind::Press: {
                if (Outcome o = require_running(); !o.ok) return o;
                Button* b = nullptr;
                if (Outcome o = button_of(c.target, b); !o.ok) return o;
                // The button stays pressed while later commands run, until a release command or
                // the game lets it go.
                b->press();
                return Outcome::pass();
            }
            case CommandKind::Release: {
                if (Outcome o = require_running(); !o.ok) return o;
                // All matches are searched, hidden ones too, so a button whose screen closed while
                // it was held can still be let go. This only releases and does not click.
                std::vector<GameObject*> all;
                if (Outcome o = resolve_objects(c.target, all); !o.ok) return o;
                for (GameObject* g : all)
                    if (auto* b = g->get_component<Button>(); b && b->pressed()) {
                        b->release();
                        return Outcome::pass();
                    }
                return Outcome::fail(c.target.to_string() + " is not pressed");
            }
            case CommandKind::Slide: {
                if (Outcome o = require_running(); !o.ok) return o;
                if (Outcome o = screen_free(); !o.ok) return o;
                GameObject* g = nullptr;
                if (Outcome o = resolve_shown(c.target, g); !o.ok) return o;
                // Sets the value directly, with no pointer involved. The number is the control's
                // value and not a place on the screen, unlike in a swipe.
                if (auto* s = g->get_component<Slider>()) {
                    if (!s->interactable) return Outcome::fail(g->path() + " is not interactable");
                    s->set_value(float(c.value.number()));
                } else if (auto* sb = g->get_component<Scrollbar>()) {
                    sb->set_value(float(c.value.number()));
                } else {
                    return Outcome::fail(g->path() + " is neither a slider nor a scrollbar");
                }
                return Outcome::pass();
            }
            case CommandKind::Enter: {
                if (Outcome o = require_running(); !o.ok) return o;
                GameObject* body = controlled_body();
                if (!body) return Outcome::fail("nothing is controlled by the player now");
                glm::vec3 p;
                if (Outcome o = zone_point(c.target, p); !o.ok) return o;
                // Stored only after the zone has given a point, so a failed enter leaves the
                // earlier record in place. It must come before the move, as it is the position
                // that `leave` goes back to.
                m_last_enter_body = body;
                m_last_enter_from = body->position();
                move_to(*body, p);
                run_until_physics_step();
                return Outcome::pass();
            }
            case CommandKind::Leave: {
                if (Outcome o = require_running(); !o.ok) return o;
                // Null if no body has entered a zone yet, or if the one that did can no longer be
                // reached.
                GameObject* body = m_last_enter_body.get();
                if (!body) return Outcome::fail("no body entered a zone before");
                // The whole saved position is restored, height included, where move_to() would
                // keep the present height. The record is kept, so another leave goes to the same
                // place.
                body->set_position(m_last_enter_from);
                run_until_physics_step();
                return Outcome::pass();
            }
            case CommandKind::Hand: {
                if (Outcome o = require_running(); !o.ok) return o;
                GameObject* hand = m_host->engine().find_with_tag("Hand");
                if (!hand) return Outcome::fail("no shown object is tagged \"Hand\"");
                glm::vec3 p;
                if (Outcome o = zone_point(c.target, p); !o.ok) return o;
                // Kept relative to the parent, so the hand returns to its usual place even if the
                // parent moves during the frames below.
                glm::vec3 rest = hand->local_position();
                move_to(*hand, p);
                run_until_physics_step();
                // Frames have run since the hand was found, and the game may have removed or
                // swapped it. The old pointer is used only if a new search gives the same object.
                if (hand == m_host->engine().find_with_tag("Hand")) hand->set_local_position(rest);
                return Outcome::pass();
            }
            case CommandKind::Put: {
                if (Outcome o = require_running(); !o.ok) return o;
                GameObject* body = nullptr;
                if (Outcome o = resolve_shown(c.target, body); !o.ok) return o;
                glm::vec3 p;
                if (Outcome o = zone_point(c.zone, p); !o.ok) return o;
                // Works on any shown object, not just the controlled body. It does not touch what
                // `enter` remembered, so a later `leave` still concerns that body.
                move_to(*body, p);
                run_until_physics_step();
                return Outcome::pass();
            }
            case CommandKind::Stick: {
                if (Outcome o = require_running(); !o.ok) return o;
                long n = std::lround(c.seconds * k_fps);
                for (long i = 0; i < n && running(); ++i) {
                    // Written again before each tick, so the push lasts for the whole time even if
                    // the game changes an axis during a frame.
                    Input::get().set_axis("Horizontal", float(c.x));
                    Input::get().set_axis("Vertical", float(c.y));
                    frame();
                }
                // Otherwise the stick would still be pushed in the frames of the commands that
                // follow.
                Input::get().set_axis("Horizontal", 0);
                Input::get().set_axis("Vertical", 0);
                return Outcome::pass();
            }
            case CommandKind::Swipe: return swipe(c);
            case CommandKind::Back: {
                // The key, then the frame that reads it, as Escape in the window.
                if (Outcome o = require_running(); !o.ok) return o;
                if (Outcome o = screen_free(); !o.ok) return o;
                Input::get().press_back();
                frame();
                return Outcome::pass();
            }
            case CommandKind::Call: {
                if (Outcome o = require_running(); !o.ok) return o;
                Component* s = live_instance(c.target.script);
                if (!s) return Outcome::fail("no live " + c.target.script);
                // No argument becomes none, which skips the check below and is handed to the
                // operation as it is.
                const Value arg = c.target.argument.value_or(Value::none());
                // An argument the operation cannot take is refused by the rule,
                // and in the words, that validate checks bindings with.
                if (!arg.is_none())
                    if (std::string why = call_problem(s->type(), c.target.script, c.target.operation, arg); !why.empty())
                        return Outcome::fail(why);
                if (!m_host->engine().call_operation(*s, c.target.operation, &arg))
                    return Outcome::fail(c.target.script + "." + c.target.operation + " did not run (see the log)");
                return Outcome::pass();
            }
            case CommandKind::Set: {
                // Until the first launch there is no live script to write to, so only static
                // fields are taken, and they are queued. After it, `set` writes at once and needs
                // a running game, for static fields too.
                if (!m_launched) {
                    const TypeInfo* t = TypeRegistry::get().find(c.target.script);
                    if (!t) {
                        // The types may not be registered yet at this point, so they are
                        // registered only when the name is not found, and then it is looked up
                        // once more.
                        register_game_types();
                        t = TypeRegistry::get().find(c.target.script);
                    }
                    if (!t) return Outcome::fail("no script type " + c.target.script);
                    if (!t->find_static_field(c.target.chain.front().member))
                        return Outcome::fail("before the first launch only class-level fields can be set");
                    // The pointer leads into m_script, whose commands outlive this run, so nothing
                    // needs to be copied.
                    m_pending_sets.emplace_back(&c, 0);
                    return Outcome::pass();
                }
                if (Outcome o = require_running(); !o.ok) return o;
                return set_field(c);
            }
            case CommandKind::Network:
                // Only a fake device can be changed. On any other the command passes without an
                // effect, and the date command does likewise.
                if (auto* d = m_host->fake_device())
                    d->set_reachability(c.network == NetworkState::On ? Reachability::ViaLocalArea : Reachability::NotReachable);
                return Outcome::pass();
            case CommandKind::Ads:
                m_host->set_ad_fill(c.ads == scenario::AdFill::Fill ? hs::AdFill::Fill : hs::AdFill::NoFill);
                return Outcome::pass();
            case CommandKind::Date: {
                if (auto* d = m_host->fake_device())
                    if (!d->set_date(LocalDate{c.date.year, int(c.date.month), int(c.date.day)}))
                        return Outcome::fail("the device refused the date");
                return Outcome::pass();
            }
            case CommandKind::Expect: return check(c.expectation);
            case CommandKind::Autoplay: return autoplay(c);
            case CommandKind::Shot: {
                if (Outcome o = require_running(); !o.ok) return o;
                // Drawing comes in through the options as a function, so the runner itself needs
                // no renderer. If none was given, the command fails.
                if (!m_opts.shot) return Outcome::fail("this build cannot draw pictures yet");
                std::string err;
                const std::filesystem::path png =
                    shot_path(c.name, m_opts.shots_dir.empty() ? shots_folder() : m_opts.shots_dir);
                if (!m_opts.shot(*m_host, png, err)) return Outcome::fail(err);
                // A pass with a note, so the report line shows where the picture went.
                return Outcome::pass("saved " + png.string());
            }
        }
        return Outcome::fail("unknown command");
    }

    // A finger on the reference frame: down at the first point, along the
    // line one step a frame, up at the second, through the same hit test and
    // pointer handling as the window's mouse and touch.
    Outcome swipe(const Command& c) {
        if (Outcome o = require_running(); !o.ok) return o;
        if (Outcome o = screen_free(); !o.ok) return o;
        // The script's points are in reference units, so the router is told the picture has
        // exactly the reference size.
        const glm::ivec2 frame_size{k_reference_width, k_reference_height};
        const glm::vec2 from{float(c.x), float(c.y)}, to{float(c.x2), float(c.y2)};
        PointerRouter pointers(*m_host);
        pointers.down(0, from, frame_size);
        const long n = std::lround(c.seconds * k_fps);
        for (long i = 1; i <= n && running(); ++i) {
            // Starts at step 1, because down() has already touched the first point. A swipe of 300
            // units in 0.5 s has 30 steps of 10 units, and the last of them reaches the end point.
            pointers.move(0, from + (to - from) * (float(i) / float(n)), frame_size);
            frame();
        }
        // The game may end itself during the swipe. Then there is nothing left to lift the pointer
        // over, and the hit test in up() must not be run.
        if (!running()) return Outcome::pass();
        // With no duration the loop does not run, so the control is given the end point here,
        // before the lift.
        if (n == 0) pointers.move(0, to, frame_size);
        pointers.up(0, to, frame_size);
        return Outcome::pass();
    }

    Outcome autoplay(const Command& c) {
        if (Outcome o = require_running(); !o.ok) return o;
        AutoplayOptions options;
        options.limit_seconds = c.seconds;
        Autoplayer player(*m_host, options);
        // One round more than the limit has frames: 10 s give 601, so the player still sees the
        // state after frame 600 and can end by itself. Without a limit in the command, the 1200 s
        // bound gives 72001.
        const long most = std::lround((c.seconds > 0 ? c.seconds : k_autoplay_longest) * k_fps) + 1;
        for (long i = 0; i < most && running(); ++i) {
            player.before_frame(k_frame);
            if (player.state() != AutoplayState::Playing) break;
            frame();
        }
        // Called on each way out of the loop, before the result is read, so that nothing the
        // player holds carries over into the next command.
        player.let_go();
        switch (player.state()) {
            case AutoplayState::Completed: return Outcome::pass();
            case AutoplayState::Failed: return Outcome::fail(player.report());
            case AutoplayState::Playing: break;
        }
        // Still playing here means that either the rounds ran out or the game stopped, and
        // running() tells which.
        return Outcome::fail(running() ? "the level did not end after " + format_seconds(player.seconds()) + " s"
                                       : "the game stopped");
    }

    // The kind of the literal picks the type that is stored. check_pref() goes by that type later,
    // so an Int written here must be expected as an Int.
    static void write_pref(PrefsStore& store, const Command& c) {
        switch (c.value.kind) {
            case ValueKind::Int: store.set_int(c.name, int(c.value.i)); break;
            case ValueKind::Float: store.set_float(c.name, float(c.value.f)); break;
            default: store.set_string(c.name, c.value.s); break;
        }
    }

    const scenario::Script& m_script;
    const RunnerOptions& m_opts;
    std::ostream& m_out;
    std::filesystem::path m_data_dir;
    std::unique_ptr<GameHost> m_host;
    bool m_launched = false;
    std::vector<std::pair<const Command*, int>> m_pending_sets;
    Ref<GameObject> m_last_enter_body;
    // Null until the first command, which also keeps watch_banners() from reporting with no
    // command to name.
    const Command* m_current = nullptr;
    BannerWatch m_banner_watch;
    glm::vec3 m_last_enter_from{0};
};

}  // namespace

// Each file gets a new FileRun, and so a new host. Data folders are separate too, unless the
// options name one: then all files share it, and a later file finds what an earlier one left.
RunnerTotals run_scenarios(const std::vector<std::filesystem::path>& files, const RunnerOptions& options,
                           std::ostream& out) {
    RunnerTotals totals;
    // Syntax first: nothing runs while any file has errors.
    std::vector<ParseResult> parsed;
    for (auto& f : files) {
        parsed.push_back(parse_scenario_file(f));
        for (auto& e : parsed.back().errors) out << e << "\n";
        if (!parsed.back().ok()) totals.syntax_errors = true;
    }
    if (totals.syntax_errors) {
        // One failure for the whole run, however many files are bad. All of them have been parsed
        // by now, so their errors are printed together.
        totals.failed = 1;
        out << "0 passed, 1 failed\n";
        return totals;
    }
    // Started after parsing, so the reported speed is that of the playing alone.
    auto wall_start = std::chrono::steady_clock::now();
    long frames = 0;
    for (auto& p : parsed) {
        std::filesystem::path data;
        std::optional<DataFolder> temp;
        if (options.data_dir) {
            data = *options.data_dir;
        } else {
            temp.emplace(DataFolder::make_temporary());
            data = temp->path();
        }
        {
            // In a block of its own so that the run, and the host with it, is gone before the data
            // folder is removed. A game that is quitting may still write there.
            FileRun run(p.script, options, out, data);
            run.run();
            totals.passed += run.passed;
            totals.failed += run.failed;
            frames += run.frames;
        }
        // Only a temporary folder is removed, and only without `keep`. One named in the options
        // stays in any case.
        if (temp && !options.keep) temp->remove_all();
        else if (options.keep) out << p.script.file << ": data kept in " << data.string() << "\n";
    }
    totals.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    totals.simulated_seconds = frames / k_fps;
    // How many times faster than real time it went: 7200 frames are 120 s, and played in 2 s that
    // makes 60x. A measured time of zero gives 0 and no division.
    double ratio = totals.wall_seconds > 0 ? totals.simulated_seconds / totals.wall_seconds : 0;
    out << "simulated " << format_seconds(totals.simulated_seconds) << " s in " << format_seconds(totals.wall_seconds)
        << " s (" << std::lround(ratio) << "x)\n";
    out << totals.passed << " passed, " << totals.failed << " failed\n";
    return totals;
}

}  // namespace hs
