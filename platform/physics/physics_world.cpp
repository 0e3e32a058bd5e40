/*
 * Runs the 2D simulation on a Box2D world and turns its contacts into enter, stay and exit events.
 * Bodies and joints live in slot tables and are named by index plus generation, so a stale id
 * finds nothing; shapes are named by the caller's key. Edits between steps act on Box2D directly,
 * and when they take a shape out they queue the exits of its trigger pairs. A step runs Box2D,
 * brings resting bodies to zero, then compares the sorted touching pairs with those of the step
 * before to fill the event list. The queries at the end read the same world and change nothing.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include <box2d/box2d.h>

#include "platform/log.h"

namespace hs {

namespace {

static_assert(sizeof(uintptr_t) >= sizeof(std::uint64_t), "shape keys live in Box2D's user data");

// Solver passes per step: more passes hold contacts and hinges tighter and cost more time.
constexpr int k_velocity_iterations = 8;
constexpr int k_position_iterations = 3;
// Smallest box half extent or circle radius accepted, and the least half size of the boxes used to
// probe for triggers, so a query with no area still has a valid shape.
constexpr float k_min_size = 0.001f;
// Box2D's own sleep thresholds: below these a body counts as at rest.
constexpr float k_rest_speed = b2_linearSleepTolerance;
constexpr float k_rest_spin = b2_angularSleepTolerance;
constexpr float k_rest_time = b2_timeToSleep;

// Callers pair this with their range checks because NaN compares false: a test such as drag < 0
// alone would let NaN through into Box2D.
bool finite(float v) { return std::isfinite(v); }
bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
b2Vec2 to_b2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 to_glm(const b2Vec2& v) { return {v.x, v.y}; }

// Error lines read "physics: <what>", with numbers as %g prints them.
std::string num(double v) {
    char text[32];
    // At most six significant digits, so the text fits with room to spare: 0.05 gives "0.05", and
    // a bad value prints as "nan" or "inf".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
std::string num(glm::vec2 v) { return "(" + num(v.x) + ", " + num(v.y) + ")"; }
std::string shape_name(std::uint64_t key) { return "shape " + std::to_string(key) + ": "; }
void report(const std::string& what) { debug_log().error("physics: " + what); }

b2BodyType to_b2(BodyKind kind) {
    switch (kind) {
        case BodyKind::Dynamic: return b2_dynamicBody;
        case BodyKind::Kinematic: return b2_kinematicBody;
        case BodyKind::Static: break;
    }
    return b2_staticBody;
}

BodyKind from_b2(b2BodyType type) {
    switch (type) {
        case b2_dynamicBody: return BodyKind::Dynamic;
        case b2_kinematicBody: return BodyKind::Kinematic;
        case b2_staticBody: break;
    }
    return BodyKind::Static;
}

// Box2D 2.4 offers user data through non-const getters only.
std::uint64_t shape_key_of(const b2Fixture* f) { return const_cast<b2Fixture*>(f)->GetUserData().pointer; }
// The user data of a body is its index in Impl::slots, not its key. Slots are never erased from
// the table, so the index stays right for the body's whole life.
std::uintptr_t slot_of(const b2Body* b) { return const_cast<b2Body*>(b)->GetUserData().pointer; }

// One overlapping shape pair, ordered as its events report it.
struct Pair {
    // a and b are shape keys, body_a and body_b the keys of the bodies that carry them. Only keys
    // are kept, so a pair can still be reported after its shapes are destroyed.
    std::uint64_t a, b;
    std::uint64_t body_a, body_b;
    bool trigger;
};

// Orders by the shape keys alone. Sorting, merging and searching the pair lists must all use this
// same order, and it relies on pair_of having put the two sides in their fixed order first.
bool pair_less(const Pair& l, const Pair& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; }
bool same_pair(const Pair& l, const Pair& r) { return l.a == r.a && l.b == r.b; }

ContactEvent event_of(ContactKind kind, const Pair& p) {
    return {kind, p.a, p.b, p.body_a, p.body_b};
}

}  // namespace

struct PhysicsWorld::Impl {
    struct BodySlot {
        b2Body* body = nullptr;
        // The caller's key, reported in events; Box2D itself carries the slot index.
        std::uint64_t key = 0;
        // Goes up when the body is destroyed, which makes ids handed out earlier stop matching. It
        // is never 0 in a slot that is in use.
        std::uint32_t generation = 1;
        float mass = 0;         // fixed mass, 0 = from density
        float rest_time = 0;    // how long it has been below the rest thresholds
        bool pushed = false;    // linear force, impulse or velocity since the last step
        bool twisted = false;   // same for the angular side
        bool listed = false;    // in `moving`
        bool marked = false;    // in `marked`
    };

    // Records solid contacts that begin during a step, so a touch that starts
    // and ends within one step still gives a collision enter. Only buffers;
    // events are made after the step.
    struct Listener : b2ContactListener {
        Impl* impl = nullptr;
        void BeginContact(b2Contact* contact) override {
            // Pairs with a sensor are left out: trigger events come only from comparing the
            // touching pairs after each step.
            if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) return;
            impl->began.push_back(impl->pair_of(contact->GetFixtureA(), contact->GetFixtureB()));
        }
    };

    struct JointSlot {
        b2Joint* joint = nullptr;
        std::uint32_t generation = 1;
    };

    // Box2D destroys a body's joints with it and says so here; their
    // handles go stale like a destroyed body's.
    struct Goodbye : b2DestructionListener {
        Impl* impl = nullptr;
        void SayGoodbye(b2Joint* joint) override { impl->forget_joint(joint); }
        void SayGoodbye(b2Fixture*) override {}
    };

    // Declared before the world, so they outlive it.
    std::vector<JointSlot> joints;
    // Indices of empty joint slots, taken again from the back. A slot enters here only with its
    // generation already raised.
    std::vector<std::uint32_t> free_joints;
    std::size_t live_joints = 0;
    // No gravity: the plane is the ground and height is not simulated, so nothing should drift
    // along it.
    b2World world{b2Vec2(0.0f, 0.0f)};
    Listener listener;
    Goodbye goodbye;
    b2Body* ground = nullptr;  // the world's side of a hinge held to nothing
    std::vector<BodySlot> slots;
    std::vector<std::uint32_t> free_slots;
    // What settle() visits, so a world of mostly static bodies does not walk
    // them all each step: the slots that may hold a dynamic body (a slot
    // whose body is gone or no longer dynamic leaves at the next step), and
    // those pushed or twisted since the last step.
    std::vector<std::uint32_t> moving, marked;
    std::size_t live = 0;
    // Each shape in the world by its key, including shapes on disabled bodies. Entries must be
    // erased before Box2D frees the fixture, or the pointer would dangle.
    std::unordered_map<std::uint64_t, b2Fixture*> shapes;

    std::vector<Pair> pairs;    // overlapping after the last step, sorted
    std::vector<Pair> current;  // scratch for the step in progress
    std::vector<Pair> began;
    // pending_exits gathers between steps and is emptied into the next step's events. The enters
    // and stays lists are scratch, kept as members so their storage is reused.
    std::vector<ContactEvent> events, pending_exits, enters, stays;

    Impl() {
        // Both listeners hold a plain pointer back to this object, so an Impl must stay at one
        // address once built.
        listener.impl = this;
        world.SetContactListener(&listener);
        goodbye.impl = this;
        world.SetDestructionListener(&goodbye);
        // Sleeping bodies keep stale contacts: a static trigger shown or moved
        // onto a sleeping body would never report it. Bodies stay awake, and
        // step() brings resting ones to exactly zero instead.
        world.SetAllowSleeping(false);
    }

    // Null for an id out of range, a slot without a body, or an older generation. The pointer
    // leads into the slots vector, so it must not be kept across a create_body, which may move the
    // table.
    BodySlot* get(BodyId id) {
        if (id.index >= slots.size()) return nullptr;
        BodySlot& s = slots[id.index];
        return s.body && s.generation == id.generation ? &s : nullptr;
    }
    const BodySlot* get(BodyId id) const { return const_cast<Impl*>(this)->get(id); }

    JointSlot* get(JointId id) {
        if (id.index >= joints.size()) return nullptr;
        JointSlot& s = joints[id.index];
        return s.joint && s.generation == id.generation ? &s : nullptr;
    }
    const JointSlot* get(JointId id) const { return const_cast<Impl*>(this)->get(id); }

    // Made at the first hinge that needs it. It has no slot and no shapes, so it is not counted by
    // body_count and no contact ever asks for its key.
    b2Body* ground_body() {
        if (!ground) {
            b2BodyDef bd;
            bd.type = b2_staticBody;
            ground = world.CreateBody(&bd);
        }
        return ground;
    }

    void forget_joint(b2Joint* joint) {
        auto index = static_cast<std::uint32_t>(joint->GetUserData().pointer);
        // The slot must still hold this very joint; otherwise the call does nothing and the count
        // and free list stay right.
        if (index >= joints.size() || joints[index].joint != joint) return;
        JointSlot& s = joints[index];
        s.joint = nullptr;
        --live_joints;
        // As for bodies: a slot whose generation would wrap is retired.
        if (++s.generation != 0) free_joints.push_back(index);
    }

    std::uint64_t body_key_of(const b2Fixture* f) const {
        return slots[slot_of(f->GetBody())].key;
    }

    Pair pair_of(const b2Fixture* fa, const b2Fixture* fb) const {
        // A pair counts as a trigger pair when either side is a sensor, two sensors included.
        Pair p{shape_key_of(fa), shape_key_of(fb), body_key_of(fa), body_key_of(fb),
               fa->IsSensor() || fb->IsSensor()};
        // Box2D may store the two fixtures either way round, so the sides get a fixed order: a
        // lone sensor goes first, otherwise the smaller key. Sensor 9 with solid 4 gives (9, 4);
        // solids 9 and 4 give (4, 9). Without this, the same touch could look like an exit plus an
        // enter.
        bool swap = fa->IsSensor() != fb->IsSensor() ? fb->IsSensor() : p.b < p.a;
        if (swap) {
            std::swap(p.a, p.b);
            std::swap(p.body_a, p.body_b);
        }
        return p;
    }

    // The shape is going away or out of the world: its trigger pairs exit now
    // (delivered with the next step), and a later shape under the same key
    // starts afresh.
    void drop_pairs(std::uint64_t shape_key) {
        auto gone = [&](const Pair& p) { return p.a == shape_key || p.b == shape_key; };
        for (const Pair& p : pairs)
            if (gone(p) && p.trigger) pending_exits.push_back(event_of(ContactKind::Exit, p));
        // Solid pairs go too, but silently, since collisions have no exit event. With the pair
        // gone, a touch found by the next step counts as new and gives an enter.
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), gone), pairs.end());
    }

    void drop_pairs(b2Body* body) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) drop_pairs(shape_key_of(f));
    }

    void apply_mass(BodySlot& s) {
        // Mass 0 leaves what Box2D computed from density. A body that is not dynamic keeps the
        // wanted mass in its slot until set_kind makes it dynamic.
        if (s.mass <= 0 || s.body->GetType() != b2_dynamicBody) return;
        b2MassData md;
        s.body->GetMassData(&md);
        // Scale the inertia with the mass so the shapes' layout still counts.
        float centre_sq = b2Dot(md.center, md.center);
        // Box2D gives and takes inertia about the body's origin, so the share due to the centre's
        // offset is taken off before scaling and put back with the new mass. Mass 4, inertia 6 and
        // centre_sq 1 leave 2 at the centre; for a fixed mass of 8 that becomes 4, and 12 about
        // the origin. Running it again changes nothing.
        float inertia_at_centre = md.I - md.mass * centre_sq;
        if (md.mass > 0) inertia_at_centre *= s.mass / md.mass;
        md.mass = s.mass;
        md.I = inertia_at_centre + s.mass * centre_sq;
        s.body->SetMassData(&md);
    }

    void list_moving(std::uint32_t index) {
        BodySlot& s = slots[index];
        // Keeps an index from being listed twice. A slot freed and reused before the next step may
        // still be in the list, and then its old entry serves the new body.
        if (s.listed) return;
        s.listed = true;
        moving.push_back(index);
    }

    void push(BodySlot& s, bool linear) {
        (linear ? s.pushed : s.twisted) = true;
        if (s.marked) return;
        s.marked = true;
        // The index is worked out from the address, so s must be a reference into slots, never a
        // copy.
        marked.push_back(static_cast<std::uint32_t>(&s - slots.data()));
    }

    // Damping only approaches zero; finish the job so "stopped" reads 0.0.
    // Each body is settled on its own, so the order they are visited in
    // does not matter.
    void settle(float dt) {
        for (std::size_t k = 0; k < moving.size();) {
            BodySlot& s = slots[moving[k]];
            b2Body* b = s.body;
            if (!b || b->GetType() != b2_dynamicBody) {
                s.listed = false;
                // The last entry takes the place of the removed one, so k stays where it is and
                // the moved entry is looked at next.
                moving[k] = moving.back();
                moving.pop_back();
                continue;
            }
            ++k;
            // A disabled body stays in the list, so enabling it needs no new entry, but its
            // velocity and rest time are left alone meanwhile.
            if (!b->IsEnabled()) continue;
            bool pushed = s.pushed, twisted = s.twisted;
            b2Vec2 v = b->GetLinearVelocity();
            float w = b->GetAngularVelocity();
            // Only damped motion is cut at once, since damping alone would never reach zero. A
            // body that was just pushed is spared for this step, so a small velocity set on
            // purpose is not wiped before it has acted. Undamped motion below the threshold has to
            // wait for the rest time below.
            if (!pushed && b->GetLinearDamping() > 0 && v.Length() < k_rest_speed) v.SetZero();
            if (!twisted && b->GetAngularDamping() > 0 && std::fabs(w) < k_rest_spin) w = 0;
            // Both kinds of motion must be slow, and neither side pushed, for rest time to build
            // up. One fast or pushed step starts the count again from 0.
            if (pushed || twisted || v.Length() >= k_rest_speed || std::fabs(w) >= k_rest_spin) {
                s.rest_time = 0;
            } else if ((s.rest_time += dt) >= k_rest_time) {
                // What Box2D's sleep would do, without putting the body to sleep.
                v.SetZero();
                w = 0;
            }
            b->SetLinearVelocity(v);
            b->SetAngularVelocity(w);
        }
        // Flags are cleared through their own list because a body that is not dynamic can be
        // pushed as well, and the loop above does not reach those.
        for (std::uint32_t index : marked) {
            BodySlot& s = slots[index];
            s.pushed = s.twisted = s.marked = false;
        }
        marked.clear();
    }

    void collect_events() {
        current.clear();
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            if (c->IsTouching()) current.push_back(pair_of(c->GetFixtureA(), c->GetFixtureB()));
        std::sort(current.begin(), current.end(), pair_less);
        std::sort(began.begin(), began.end(), pair_less);
        // Two shapes can begin touching more than once in a step; sorting has put the repeats side
        // by side, so one remains.
        began.erase(std::unique(began.begin(), began.end(), same_pair), began.end());

        events.clear();
        enters.clear();
        stays.clear();
        // Final order: exits queued by edits, exits found now, enters, then stays. A shape rebuilt
        // under the same key while inside a trigger therefore reports its exit before its new
        // enter.
        events.insert(events.end(), pending_exits.begin(), pending_exits.end());
        pending_exits.clear();

        // Walks both sorted lists together. With last step's trigger pairs (1,5) and (2,6) and now
        // (2,6) and (3,4): (1,5) is only in the old list and exits, (2,6) is in both and stays,
        // (3,4) is only in the new list and enters.
        auto was = pairs.begin();
        auto now = current.begin();
        while (was != pairs.end() || now != current.end()) {
            if (now == current.end() || (was != pairs.end() && pair_less(*was, *now))) {
                if (was->trigger) events.push_back(event_of(ContactKind::Exit, *was));
                ++was;
            } else if (was == pairs.end() || pair_less(*now, *was)) {
                enters.push_back(event_of(now->trigger ? ContactKind::Enter : ContactKind::CollisionEnter, *now));
                ++now;
            } else {
                // A solid pair that goes on touching gives no event.
                if (now->trigger) stays.push_back(event_of(ContactKind::Stay, *now));
                ++was;
                ++now;
            }
        }
        // Solid touches that began and ended inside this one step.
        for (const Pair& p : began)
            if (!std::binary_search(current.begin(), current.end(), p, pair_less) &&
                !std::binary_search(pairs.begin(), pairs.end(), p, pair_less))
                enters.push_back(event_of(ContactKind::CollisionEnter, p));
        began.clear();

        events.insert(events.end(), enters.begin(), enters.end());
        events.insert(events.end(), stays.begin(), stays.end());
        // This step's pairs become the ones the next step compares with; the old list is left as
        // scratch and cleared there.
        pairs.swap(current);
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
// Moving hands over the pointer to the Impl and not the Impl itself, so the listeners' back
// pointers and all ids stay valid in the new owner.
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::create_body(const BodyDef& def_in, std::uint64_t body_key) {
    // A copy, because bad fields are reported and replaced one by one. The body is made in any
    // case, unlike a shape, which is refused.
    BodyDef def = def_in;
    if (!finite(def.position) || !finite(def.angle)) {
        report("body " + std::to_string(body_key) + ": position " + num(def.position) + " or angle " + num(def.angle) +
               " is not a number; placed at the origin");
        def.position = glm::vec2(0.0f);
        def.angle = 0;
    }
    if (!finite(def.linear_drag) || def.linear_drag < 0) {
        report("body " + std::to_string(body_key) + ": linear drag must be >= 0, got " + num(def.linear_drag) + "; using 0");
        def.linear_drag = 0;
    }
    if (!finite(def.angular_drag) || def.angular_drag < 0) {
        report("body " + std::to_string(body_key) + ": angular drag must be >= 0, got " + num(def.angular_drag) + "; using 0.05");
        def.angular_drag = 0.05f;
    }
    if (!finite(def.mass) || def.mass < 0) {
        report("body " + std::to_string(body_key) + ": mass must be >= 0, got " + num(def.mass) + "; taking it from density");
        def.mass = 0;
    }

    std::uint32_t index;
    if (!m_impl->free_slots.empty()) {
        index = m_impl->free_slots.back();
        m_impl->free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_impl->slots.size());
        m_impl->slots.emplace_back();
    }

    b2BodyDef bd;
    bd.type = to_b2(def.kind);
    bd.position = to_b2(def.position);
    bd.angle = def.angle;
    bd.linearDamping = def.linear_drag;
    bd.angularDamping = def.angular_drag;
    bd.fixedRotation = def.fixed_rotation;
    bd.enabled = def.enabled;
    bd.userData.pointer = index;

    // The reference is taken after any growth of the table. Key, mass, rest time and push flags
    // are reset because a reused slot still holds those of its last body; listed and marked are
    // kept, as they tell whether the index is still in those lists.
    Impl::BodySlot& s = m_impl->slots[index];
    s.body = m_impl->world.CreateBody(&bd);
    s.key = body_key;
    s.mass = def.mass;
    s.rest_time = 0;
    s.pushed = s.twisted = false;
    if (def.kind == BodyKind::Dynamic) m_impl->list_moving(index);
    ++m_impl->live;
    return {index, s.generation};
}

void PhysicsWorld::destroy_body(BodyId id) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    // Exits are queued and keys erased while the fixtures can still be walked; DestroyBody frees
    // them all. It also destroys the body's joints, which reach forget_joint through the
    // destruction listener.
    m_impl->drop_pairs(s->body);
    for (b2Fixture* f = s->body->GetFixtureList(); f; f = f->GetNext()) m_impl->shapes.erase(shape_key_of(f));
    m_impl->world.DestroyBody(s->body);
    s->body = nullptr;
    --m_impl->live;
    // A slot whose generation would wrap is retired, so no old id can match it.
    if (++s->generation != 0) m_impl->free_slots.push_back(id.index);
}

bool PhysicsWorld::alive(BodyId id) const { return m_impl->get(id) != nullptr; }

std::uint64_t PhysicsWorld::body_key(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? s->key : 0;
}

std::size_t PhysicsWorld::body_count() const { return m_impl->live; }

bool PhysicsWorld::add_shape(BodyId id, const ShapeDef& def, std::uint64_t shape_key) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) {
        report(shape_name(shape_key) + "its body no longer exists");
        return false;
    }
    // A second shape under one key would make pairs and events ambiguous, so the first one keeps
    // it.
    if (m_impl->shapes.count(shape_key)) {
        report(shape_name(shape_key) + "key already in use");
        return false;
    }
    if (!finite(def.offset) || !finite(def.angle)) {
        report(shape_name(shape_key) + "offset " + num(def.offset) + " or angle " + num(def.angle) + " is not a number");
        return false;
    }
    if (!finite(def.density) || def.density < 0 || !finite(def.friction) || def.friction < 0 ||
        !finite(def.restitution) || def.restitution < 0) {
        report(shape_name(shape_key) + "density, friction and restitution must be >= 0, got " + num(def.density) + ", " +
               num(def.friction) + ", " + num(def.restitution));
        return false;
    }

    // Both shapes are declared out here because fd.shape points at one of them until CreateFixture
    // has made its own copy.
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (def.kind == ShapeDef::Kind::Box) {
        if (!finite(def.half_extents) || def.half_extents.x < k_min_size || def.half_extents.y < k_min_size) {
            report(shape_name(shape_key) + "box half extents must be at least 0.001, got " + num(def.half_extents));
            return false;
        }
        box.SetAsBox(def.half_extents.x, def.half_extents.y, to_b2(def.offset), def.angle);
        fd.shape = &box;
    } else {
        if (!finite(def.radius) || def.radius < k_min_size) {
            report(shape_name(shape_key) + "circle radius must be at least 0.001, got " + num(def.radius));
            return false;
        }
        circle.m_radius = def.radius;
        circle.m_p = to_b2(def.offset);
        fd.shape = &circle;
    }
    fd.density = def.density;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.isSensor = def.trigger;
    fd.userData.pointer = static_cast<uintptr_t>(shape_key);

    m_impl->shapes[shape_key] = s->body->CreateFixture(&fd);
    // Adding a fixture with density makes Box2D compute the mass anew, so a fixed mass has to be
    // set again.
    m_impl->apply_mass(*s);
    return true;
}

void PhysicsWorld::remove_shape(std::uint64_t shape_key) {
    auto it = m_impl->shapes.find(shape_key);
    if (it == m_impl->shapes.end()) return;
    b2Fixture* f = it->second;
    b2Body* body = f->GetBody();
    // Must come before the fixture is destroyed, so that a trigger it was in gets its exit with
    // the next step.
    m_impl->drop_pairs(shape_key);
    m_impl->shapes.erase(it);
    body->DestroyFixture(f);
    // Destroying a fixture resets the body's mass to the one from density, so a fixed mass is
    // applied again to the shapes that remain.
    m_impl->apply_mass(m_impl->slots[slot_of(body)]);
}

bool PhysicsWorld::has_shape(std::uint64_t shape_key) const { return m_impl->shapes.count(shape_key) != 0; }

void PhysicsWorld::set_kind(BodyId id, BodyKind kind) {
    Impl::BodySlot* s = m_impl->get(id);
    // Setting the same kind again must do nothing: SetType and the steps after it would throw away
    // contacts, velocity or rest time.
    if (!s || from_b2(s->body->GetType()) == kind) return;
    s->body->SetType(to_b2(kind));
    // SetType only queues the proxies; without this the new contacts would
    // wait a step longer than after a teleport or a show.
    s->body->SetTransform(s->body->GetPosition(), s->body->GetAngle());
    if (kind != BodyKind::Dynamic) {
        s->body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        s->body->SetAngularVelocity(0.0f);
    }
    s->rest_time = 0;
    if (kind == BodyKind::Dynamic) m_impl->list_moving(id.index);
    // SetType recomputes the mass from density, and a mass given while the body was not dynamic
    // takes effect only here.
    m_impl->apply_mass(*s);
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? from_b2(s->body->GetType()) : BodyKind::Static;
}

void PhysicsWorld::enable(BodyId id) {
    Impl::BodySlot* s = m_impl->get(id);
    if (s) s->body->SetEnabled(true);
}

void PhysicsWorld::disable(BodyId id) {
    Impl::BodySlot* s = m_impl->get(id);
    // Disabling twice does nothing the second time. Otherwise the pairs are dropped first, which
    // queues their exits; shapes and keys remain, so enable brings the body back as it was.
    if (!s || !s->body->IsEnabled()) return;
    m_impl->drop_pairs(s->body);
    s->body->SetEnabled(false);
}

bool PhysicsWorld::enabled(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s && s->body->IsEnabled();
}

void PhysicsWorld::set_transform(BodyId id, glm::vec2 position, float angle) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(position) || !finite(angle)) {
        report("body " + std::to_string(s->key) + ": set_transform to " + num(position) + ", " + num(angle) + " ignored, not a number");
        return;
    }
    // Takes effect at once, so queries made before the next step see the new place. Velocity is
    // kept.
    s->body->SetTransform(to_b2(position), angle);
}

glm::vec2 PhysicsWorld::position(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? to_glm(s->body->GetPosition()) : glm::vec2(0.0f);
}

float PhysicsWorld::angle(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? s->body->GetAngle() : 0.0f;
}

void PhysicsWorld::set_linear_velocity(BodyId id, glm::vec2 velocity) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(velocity)) {
        report("body " + std::to_string(s->key) + ": linear velocity " + num(velocity) + " ignored, not a number");
        return;
    }
    s->body->SetLinearVelocity(to_b2(velocity));
    // Marks the linear side as pushed, so settle neither cuts this velocity in the next step nor
    // counts that step as rest.
    m_impl->push(*s, true);
}

glm::vec2 PhysicsWorld::linear_velocity(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? to_glm(s->body->GetLinearVelocity()) : glm::vec2(0.0f);
}

void PhysicsWorld::set_angular_velocity(BodyId id, float w) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(w)) {
        report("body " + std::to_string(s->key) + ": angular velocity " + num(w) + " ignored, not a number");
        return;
    }
    s->body->SetAngularVelocity(w);
    m_impl->push(*s, false);
}

float PhysicsWorld::angular_velocity(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? s->body->GetAngularVelocity() : 0.0f;
}

void PhysicsWorld::apply_force(BodyId id, glm::vec2 force, ForceMode mode) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(force)) {
        report("body " + std::to_string(s->key) + ": force " + num(force) + " ignored, not a number");
        return;
    }
    // An impulse changes the velocity at once; a force is gathered and acts over the next step.
    // Both count as a push.
    if (mode == ForceMode::Impulse)
        s->body->ApplyLinearImpulseToCenter(to_b2(force), true);
    else
        s->body->ApplyForceToCenter(to_b2(force), true);
    m_impl->push(*s, true);
}

void PhysicsWorld::apply_torque(BodyId id, float torque, ForceMode mode) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(torque)) {
        report("body " + std::to_string(s->key) + ": torque " + num(torque) + " ignored, not a number");
        return;
    }
    if (mode == ForceMode::Impulse)
        s->body->ApplyAngularImpulse(torque, true);
    else
        s->body->ApplyTorque(torque, true);
    m_impl->push(*s, false);
}

JointId PhysicsWorld::create_hinge(BodyId a, BodyId b, const HingeDef& def) {
    Impl::BodySlot* sa = m_impl->get(a);
    // An empty b means the hinge is held to the world. A b that is given but no longer alive is an
    // error and is not taken for the world.
    Impl::BodySlot* sb = b == BodyId{} ? nullptr : m_impl->get(b);
    if (!sa || (b != BodyId{} && !sb)) {
        report("hinge: " + std::string(!sa ? "its body" : "the body it is held to") + " no longer exists");
        return {};
    }
    // When held to the world sb is null while sa is not, so this is true only for one and the same
    // body.
    if (sa == sb) {
        report("hinge: body " + std::to_string(sa->key) + " cannot be held to itself");
        return {};
    }
    if (!finite(def.anchor)) {
        report("hinge: anchor " + num(def.anchor) + " is not a number");
        return {};
    }
    // A slot is taken only after all checks have passed, so a refused hinge uses none up.
    std::uint32_t index;
    if (!m_impl->free_joints.empty()) {
        index = m_impl->free_joints.back();
        m_impl->free_joints.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_impl->joints.size());
        m_impl->joints.emplace_back();
    }
    b2RevoluteJointDef jd;
    // The anchor is a point in world space. The holder goes in first and the hinged body second,
    // so the joint angle tells how far body a has turned against its holder. The angle at this
    // moment is the zero: a body joined at -pi/2 and turned on to -pi reads -pi/2.
    jd.Initialize(sb ? sb->body : m_impl->ground_body(), sa->body, to_b2(def.anchor));
    jd.collideConnected = def.collide_connected;
    jd.userData.pointer = index;
    Impl::JointSlot& s = m_impl->joints[index];
    s.joint = m_impl->world.CreateJoint(&jd);
    ++m_impl->live_joints;
    return {index, s.generation};
}

void PhysicsWorld::destroy_joint(JointId id) {
    Impl::JointSlot* s = m_impl->get(id);
    if (!s) return;
    b2Joint* joint = s->joint;
    // It also reads the joint's user data, so it has to run before the joint is freed.
    m_impl->forget_joint(joint);  // Box2D says no goodbye for a joint it is asked to destroy
    m_impl->world.DestroyJoint(joint);
}

bool PhysicsWorld::joint_alive(JointId id) const { return m_impl->get(id) != nullptr; }

std::size_t PhysicsWorld::joint_count() const { return m_impl->live_joints; }

float PhysicsWorld::hinge_angle(JointId id) const {
    const Impl::JointSlot* s = m_impl->get(id);
    // Plane radians as in Box2D, not wrapped: two full turns read as about 12.57.
    return s ? static_cast<const b2RevoluteJoint*>(s->joint)->GetJointAngle() : 0.0f;
}

void PhysicsWorld::set_linear_drag(BodyId id, float drag) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(drag) || drag < 0) {
        report("body " + std::to_string(s->key) + ": linear drag must be >= 0, got " + num(drag) + "; ignored");
        return;
    }
    s->body->SetLinearDamping(drag);
}

void PhysicsWorld::set_angular_drag(BodyId id, float drag) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(drag) || drag < 0) {
        report("body " + std::to_string(s->key) + ": angular drag must be >= 0, got " + num(drag) + "; ignored");
        return;
    }
    s->body->SetAngularDamping(drag);
}

float PhysicsWorld::linear_drag(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? s->body->GetLinearDamping() : 0.0f;
}

float PhysicsWorld::angular_drag(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? s->body->GetAngularDamping() : 0.0f;
}

void PhysicsWorld::set_mass(BodyId id, float mass) {
    Impl::BodySlot* s = m_impl->get(id);
    if (!s) return;
    if (!finite(mass) || mass < 0) {
        report("body " + std::to_string(s->key) + ": mass must be >= 0, got " + num(mass) + "; ignored");
        return;
    }
    s->mass = mass;
    // A fixed mass scales whatever is there now, so going from 2 to 6 triples the inertia about
    // the centre. Going back to 0 needs the full reset, because the density mass was overwritten.
    if (mass > 0)
        m_impl->apply_mass(*s);
    else
        s->body->ResetMassData();
}

float PhysicsWorld::mass(BodyId id) const {
    const Impl::BodySlot* s = m_impl->get(id);
    return s ? s->body->GetMass() : 0.0f;
}

void PhysicsWorld::step(float dt) {
    if (!finite(dt) || dt < 0) {
        report("step time must be >= 0, got " + num(dt) + "; not stepped");
        return;
    }
    // The order matters: old touches are dropped before Box2D reports new ones, and velocities are
    // settled before anyone reads the events. A dt of 0 is accepted; nothing moves, but contacts
    // are still brought up to date.
    m_impl->began.clear();
    m_impl->world.Step(dt, k_velocity_iterations, k_position_iterations);
    m_impl->settle(dt);
    m_impl->collect_events();
}

// Replaced by the next step that is accepted, so the reference shows new contents then; copy the
// events to keep them longer.
const std::vector<ContactEvent>& PhysicsWorld::events() const { return m_impl->events; }

namespace {

template <typename Test>
struct TriggerQuery : b2QueryCallback {
    Test test;
    std::vector<std::uint64_t> found;
    explicit TriggerQuery(Test t) : test(t) {}
    bool ReportFixture(b2Fixture* f) override {
        // The broad phase reports fixtures by enlarged bounds, so the exact test decides.
        // Returning true keeps the search going past the first hit. Disabled bodies are not in the
        // broad phase and are never found.
        if (f->IsSensor() && test(f)) found.push_back(shape_key_of(f));
        return true;
    }
};

}  // namespace

std::vector<std::uint64_t> PhysicsWorld::triggers_at(glm::vec2 point) const {
    if (!finite(point)) {
        report("trigger query at " + num(point) + ": not a number");
        return {};
    }
    b2Vec2 p = to_b2(point);
    TriggerQuery query([p](b2Fixture* f) { return f->TestPoint(p); });
    b2AABB aabb;
    aabb.lowerBound = p - b2Vec2(k_min_size, k_min_size);
    aabb.upperBound = p + b2Vec2(k_min_size, k_min_size);
    m_impl->world.QueryAABB(&query, aabb);
    // A member of a local object is not moved out by itself on return; without the move the list
    // would be copied.
    return std::move(query.found);
}

std::vector<std::uint64_t> PhysicsWorld::triggers_overlapping(const Aabb& box) const {
    if (!finite(box.lower) || !finite(box.upper)) {
        report("trigger query over " + num(box.lower) + " - " + num(box.upper) + ": not a number");
        return {};
    }
    // The corners may come in any order, and a box without area is widened. Lower (4,1) and upper
    // (2,3) become (2,1) to (4,3), with half size (1,1) around (3,2).
    glm::vec2 lo = glm::min(box.lower, box.upper), hi = glm::max(box.lower, box.upper);
    glm::vec2 half = glm::max((hi - lo) * 0.5f, glm::vec2(k_min_size));
    b2PolygonShape probe;
    probe.SetAsBox(half.x, half.y, to_b2((lo + hi) * 0.5f), 0.0f);
    b2Transform identity;
    identity.SetIdentity();
    TriggerQuery query([&](b2Fixture* f) {
        // The probe is already built in world coordinates, hence the identity transform on its
        // side.
        return b2TestOverlap(f->GetShape(), 0, &probe, 0, f->GetBody()->GetTransform(), identity);
    });
    b2AABB aabb;
    aabb.lowerBound = to_b2(lo);
    aabb.upperBound = to_b2(hi);
    m_impl->world.QueryAABB(&query, aabb);
    return std::move(query.found);
}

std::optional<glm::vec2> PhysicsWorld::inside_point(std::uint64_t shape_key) const {
    auto it = m_impl->shapes.find(shape_key);
    if (it == m_impl->shapes.end()) return std::nullopt;
    const b2Fixture* f = it->second;
    const b2Shape* shape = f->GetShape();
    // The circle's centre or the box's centroid, both given in the body's space and both inside,
    // as these shapes are convex. The result is right for disabled bodies too, since it does not
    // use the broad phase.
    b2Vec2 local = shape->GetType() == b2Shape::e_circle ? static_cast<const b2CircleShape*>(shape)->m_p
                                                         : static_cast<const b2PolygonShape*>(shape)->m_centroid;
    return to_glm(b2Mul(f->GetBody()->GetTransform(), local));
}

std::optional<Aabb> PhysicsWorld::shape_aabb(std::uint64_t shape_key) const {
    auto it = m_impl->shapes.find(shape_key);
    if (it == m_impl->shapes.end()) return std::nullopt;
    const b2Fixture* f = it->second;
    b2AABB aabb;
    // Computed from the shape where it stands now, because the bounds kept by the broad phase are
    // enlarged.
    f->GetShape()->ComputeAABB(&aabb, f->GetBody()->GetTransform(), 0);
    return Aabb{to_glm(aabb.lowerBound), to_glm(aabb.upperBound)};
}

namespace {

// Every solid fixture whose bounds meet the query box.
struct SolidQuery : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        if (!f->IsSensor()) found.push_back(f);
        return true;
    }
};

// The body key is passed in because a fixture leads only to a slot index, and the slot table is
// not within reach here.
ShapeOutline outline_of(const b2Fixture* f, std::uint64_t body_key) {
    const b2Body* body = f->GetBody();
    const b2Transform& xf = body->GetTransform();
    ShapeOutline s;
    s.shape_key = shape_key_of(f);
    s.body_key = body_key;
    s.body_kind = from_b2(body->GetType());
    s.trigger = f->IsSensor();
    if (f->GetShape()->GetType() == b2Shape::e_circle) {
        const auto* c = static_cast<const b2CircleShape*>(f->GetShape());
        s.kind = ShapeDef::Kind::Circle;
        s.centre = to_glm(b2Mul(xf, c->m_p));
        s.radius = c->m_radius;
    } else {
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        s.kind = ShapeDef::Kind::Box;
        // Corners in world space, in the polygon's own order around its edge. A circle leaves this
        // list empty and fills in the radius instead.
        for (int i = 0; i < poly->m_count; ++i) s.corners.push_back(to_glm(b2Mul(xf, poly->m_vertices[i])));
        s.centre = to_glm(b2Mul(xf, poly->m_centroid));
    }
    return s;
}

b2AABB query_box(glm::vec2 lo, glm::vec2 hi) {
    b2AABB aabb;
    aabb.lowerBound = to_b2(glm::min(lo, hi));
    aabb.upperBound = to_b2(glm::max(lo, hi));
    return aabb;
}

}  // namespace

std::vector<ShapeOutline> PhysicsWorld::solid_shapes(const Aabb& box) const {
    if (!finite(box.lower) || !finite(box.upper)) {
        report("solid shape query over " + num(box.lower) + " - " + num(box.upper) + ": not a number");
        return {};
    }
    SolidQuery query;
    // Picks by the broad phase's enlarged bounds only, so a shape near the box without touching it
    // can be in the result. Callers that need exact overlap must test the outlines.
    m_impl->world.QueryAABB(&query, query_box(box.lower, box.upper));
    std::vector<ShapeOutline> out;
    out.reserve(query.found.size());
    for (b2Fixture* f : query.found) out.push_back(outline_of(f, m_impl->body_key_of(f)));
    return out;
}

bool PhysicsWorld::circle_hits_solid(glm::vec2 centre, float radius, BodyId ignore) const {
    if (!finite(centre) || !finite(radius) || radius <= 0) return false;
    const Impl::BodySlot* skip = m_impl->get(ignore);
    // An id that matches no body gives null here, which equals no fixture's body, so nothing is
    // left out.
    const b2Body* skip_body = skip ? skip->body : nullptr;
    b2CircleShape probe;
    probe.m_radius = radius;
    b2Transform at;
    at.Set(to_b2(centre), 0.0f);
    SolidQuery query;
    // The square around the circle is only the first sieve: a shape at its corner can meet the
    // square and still miss the circle, which the overlap test below then finds.
    m_impl->world.QueryAABB(&query, query_box(centre - glm::vec2(radius), centre + glm::vec2(radius)));
    for (b2Fixture* f : query.found)
        if (f->GetBody() != skip_body && b2TestOverlap(f->GetShape(), 0, &probe, 0, f->GetBody()->GetTransform(), at))
            return true;
    return false;
}

std::vector<glm::vec2> PhysicsWorld::contact_normals(BodyId id) const {
    std::vector<glm::vec2> out;
    const Impl::BodySlot* s = m_impl->get(id);
    if (!s) return out;
    for (const b2ContactEdge* e = s->body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        glm::vec2 n = to_glm(wm.normal);  // from A to B
        // A proper normal has length 1, so half of that parts it from a zero or broken one without
        // minding rounding.
        if (!finite(n) || glm::length(n) < 0.5f) continue;
        // Turned so that each normal points from the other shape towards this body. For a wall on
        // its left the result is (1, 0), whether Box2D stored the body as B with (1, 0) or as A
        // with (-1, 0).
        out.push_back(c->GetFixtureB()->GetBody() == s->body ? n : -n);
    }
    return out;
}

std::optional<ShapeOutline> PhysicsWorld::shape_outline(std::uint64_t shape_key) const {
    auto it = m_impl->shapes.find(shape_key);
    if (it == m_impl->shapes.end()) return std::nullopt;
    return outline_of(it->second, m_impl->body_key_of(it->second));
}

}  // namespace hs
