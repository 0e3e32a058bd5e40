#include "platform/physics.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/ground_plane.h"

namespace hs {

namespace {
Physics* physics_or_null() {
    Engine* e = Engine::current();
    return e ? &e->physics() : nullptr;
}

// The object whose body a collider joins: the nearest one, itself or an
// ancestor, with an active Rigidbody; else its own (static) object.
GameObject& body_owner_of(Collider& c) {
    for (GameObject* o = &c.game_object(); o; o = o->parent())
        if (auto* rb = o->get_component<Rigidbody>(); rb && rb->is_active_and_enabled()) return *o;
    return c.game_object();
}
}  // namespace

// ---- components ---------------------------------------------------------------

void Collider::on_enable() {
    if (auto* p = physics_or_null()) p->collider_enabled(*this);
}

void Collider::on_disable() {
    if (auto* p = physics_or_null()) p->collider_disabled(*this);
}

void Collider::refresh() {
    if (!is_active_and_enabled()) return;  // read when it joins the world
    if (auto* p = physics_or_null()) {
        p->collider_disabled(*this);
        p->collider_enabled(*this);
    }
}

std::optional<glm::vec3> Collider::inside_point() const {
    auto* p = physics_or_null();
    if (!p) return std::nullopt;
    auto pt = p->inside_point(*this);
    if (!pt) {
        // Not in the world yet (enabled this frame): its own centre.
        glm::vec3 w = game_object().transform_point(center);
        return w;
    }
    return world_point(*pt, game_object().position().y);
}

void Collider::describe(ComponentType<Collider>& t) {
    t.field("is_trigger", &Collider::is_trigger)
        .after_set(&Collider::refresh)
        .field("center", &Collider::center)
        .after_set(&Collider::refresh)
        .field("friction", &Collider::friction)
        .after_set(&Collider::refresh);
}

ShapeDef BoxCollider::shape_def(const glm::vec3& scale) const {
    ShapeDef d;
    d.kind = ShapeDef::Kind::Box;
    d.half_extents = {std::max(0.001f, std::abs(size.x * scale.x) / 2), std::max(0.001f, std::abs(size.z * scale.z) / 2)};
    d.trigger = is_trigger;
    d.friction = friction;
    return d;
}

void BoxCollider::describe(ComponentType<BoxCollider>& t) {
    t.inherit<Collider>().field("size", &BoxCollider::size).after_set(&Collider::refresh);
}

ShapeDef CircleCollider::shape_def(const glm::vec3& scale) const {
    ShapeDef d;
    d.kind = ShapeDef::Kind::Circle;
    d.radius = std::max(0.001f, radius * std::max(std::abs(scale.x), std::abs(scale.z)));
    d.trigger = is_trigger;
    d.friction = friction;
    return d;
}

void CircleCollider::describe(ComponentType<CircleCollider>& t) {
    t.inherit<Collider>().field("radius", &CircleCollider::radius).after_set(&Collider::refresh);
}

void Rigidbody::set_kinematic(bool kinematic) {
    if (kinematic == m_kinematic) return;
    m_kinematic = kinematic;
    kinematic_changed();
}

void Rigidbody::kinematic_changed() {
    if (!is_active_and_enabled()) return;
    // Both modes are the same dynamic body to Box2D, so the body stays: a
    // rebuild would drop a velocity set right after the switch and give open
    // trigger pairs an exit and a new enter. The next sync reads the mode.
    if (auto* p = physics_or_null()) {
        BodyId id = p->body_of(game_object());
        p->world().set_linear_velocity(id, {0, 0});
        p->world().set_angular_velocity(id, 0);
    }
}

glm::vec3 Rigidbody::velocity() const {
    auto* p = physics_or_null();
    if (!p) return {};
    glm::vec2 v = p->world().linear_velocity(p->body_of(game_object()));
    return {v.x, 0, v.y};
}

void Rigidbody::set_velocity(const glm::vec3& v) {
    if (auto* p = physics_or_null()) p->world().set_linear_velocity(p->driven_body(game_object()), {v.x, v.z});
}

glm::vec3 Rigidbody::angular_velocity() const {
    auto* p = physics_or_null();
    if (!p) return {};
    float w = p->world().angular_velocity(p->body_of(game_object()));
    return {0, w == 0.0f ? 0.0f : -w, 0};
}

void Rigidbody::set_angular_velocity(const glm::vec3& w) {
    if (auto* p = physics_or_null()) p->world().set_angular_velocity(p->driven_body(game_object()), -w.y);
}

void Rigidbody::add_force(const glm::vec3& f) {
    if (auto* p = physics_or_null()) p->world().apply_force(p->driven_body(game_object()), {f.x, f.z});
}

void Rigidbody::add_torque(const glm::vec3& torque) {
    if (auto* p = physics_or_null()) p->world().apply_torque(p->driven_body(game_object()), plane_torque(torque.y));
}

void Rigidbody::on_enable() {
    if (auto* p = physics_or_null()) p->body_changed(game_object());
}

void Rigidbody::on_disable() {
    if (auto* p = physics_or_null()) p->body_changed(game_object());
}

void Rigidbody::describe(ComponentType<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("freeze_rotation", &Rigidbody::freeze_rotation)
        .field("is_kinematic", &Rigidbody::m_kinematic)
        .after_set(&Rigidbody::kinematic_changed);
}

bool HingeJoint::connected() const {
    auto* p = physics_or_null();
    return p && p->world().joint_alive(p->joint_of(*this));
}

float HingeJoint::angle() const {
    auto* p = physics_or_null();
    return p ? y_degrees(p->world().hinge_angle(p->joint_of(*this))) : 0.0f;
}

void HingeJoint::on_enable() {
    if (auto* p = physics_or_null()) p->hinge_enabled(*this);
}

void HingeJoint::on_disable() {
    if (auto* p = physics_or_null()) p->hinge_disabled(*this);
}

void HingeJoint::describe(ComponentType<HingeJoint>& t) {
    t.field("connected_body", &HingeJoint::connected_body)
        .field("anchor", &HingeJoint::anchor)
        .field("enable_collision", &HingeJoint::enable_collision);
}

// ---- the bridge -------------------------------------------------------------------

Physics::Physics() = default;
Physics::~Physics() = default;

std::uint64_t Physics::key_of(const Object& o) {
    return (std::uint64_t(o.id().index) << 32) | o.id().generation;
}

BodyId Physics::body_of(const GameObject& owner) const {
    // The body of the object, or of the nearest ancestor that has one.
    for (const GameObject* o = &owner; o; o = o->parent()) {
        auto it = m_bodies.find(key_of(*o));
        if (it != m_bodies.end()) return it->second.id;
    }
    return {};
}

BodyId Physics::driven_body(GameObject& owner) {
    // Colliders enabled this frame join the world at the next step. Those of
    // this body join now, so that a velocity, force or torque given before
    // the first step (in start(), right after a switch) is not dropped.
    if (!m_bodies.count(key_of(owner))) {
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto& r : pending) {
            Collider* c = r.get();
            if (c && c->is_active_and_enabled() && &body_owner_of(*c) == &owner) attach(*c);
            else m_pending.push_back(r);
        }
    }
    return body_of(owner);
}

std::optional<glm::vec2> Physics::inside_point(const Collider& c) const {
    if (!m_shapes.count(key_of(c))) return std::nullopt;
    return m_world.inside_point(key_of(c));
}

std::optional<ShapeOutline> Physics::outline(const Collider& c) const {
    if (!m_shapes.count(key_of(c))) return std::nullopt;
    return m_world.shape_outline(key_of(c));
}

GameObject* Physics::body_object(std::uint64_t body_key) const {
    auto it = m_bodies.find(body_key);
    return it == m_bodies.end() ? nullptr : it->second.owner.get();
}

void Physics::collider_enabled(Collider& c) { m_pending.emplace_back(&c); }

void Physics::hinge_enabled(HingeJoint& h) { m_hinges[key_of(h)] = HingeRecord{&h, {}, {}, {}, false}; }

void Physics::hinge_disabled(HingeJoint& h) {
    auto it = m_hinges.find(key_of(h));
    if (it == m_hinges.end()) return;
    m_world.destroy_joint(it->second.joint);
    m_hinges.erase(it);
}

JointId Physics::joint_of(const HingeJoint& h) const {
    auto it = m_hinges.find(key_of(h));
    return it == m_hinges.end() ? JointId{} : it->second.joint;
}

// Makes the joints whose bodies are there and remakes those that went with a
// rebuilt body. A fault in the scene (no Rigidbody to turn) is said once.
void Physics::sync_hinges() {
    auto driven = [&](GameObject* o) -> const BodyRecord* {
        auto it = o ? m_bodies.find(key_of(*o)) : m_bodies.end();
        return it == m_bodies.end() ? nullptr : &it->second;
    };
    auto has_rigidbody = [](const GameObject* o) {
        const Rigidbody* rb = o ? o->get_component<Rigidbody>() : nullptr;
        return rb && rb->is_active_and_enabled();
    };
    for (auto it = m_hinges.begin(); it != m_hinges.end();) {
        HingeRecord& r = it->second;
        HingeJoint* h = r.hinge.get();
        if (!h || !h->is_active_and_enabled()) {
            m_world.destroy_joint(r.joint);
            it = m_hinges.erase(it);
            continue;
        }
        ++it;
        GameObject& own = h->game_object();
        GameObject* other = h->connected_body.get();
        if (!has_rigidbody(&own) || (other && !has_rigidbody(other))) {
            if (!r.reported)
                debug_log().error("physics: HingeJoint on " + own.path() + ": " +
                                  (!has_rigidbody(&own) ? std::string("the object has no Rigidbody to turn")
                                                        : "connected_body " + other->path() + " has no Rigidbody"));
            r.reported = true;
            m_world.destroy_joint(r.joint);
            continue;
        }
        const BodyRecord* a = driven(&own);
        const BodyRecord* b = other ? driven(other) : nullptr;
        if (!a || (other && !b)) continue;  // a body without colliders yet
        BodyId partner = b ? b->id : BodyId{};
        if (m_world.joint_alive(r.joint) && r.body == a->id && r.partner == partner) continue;
        m_world.destroy_joint(r.joint);
        HingeDef def;
        def.anchor = plane_point(own.transform_point(h->anchor));
        def.collide_connected = h->enable_collision;
        r.joint = m_world.create_hinge(a->id, partner, def);
        r.body = a->id;
        r.partner = partner;
    }
}

void Physics::collider_disabled(Collider& c) {
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const Ref<Collider>& r) { return r.get() == &c || !r; }),
                    m_pending.end());
    detach_shape(key_of(c));
}

void Physics::body_changed(GameObject& owner) {
    // Every collider at or below the object moves to its new body.
    std::vector<std::uint64_t> moving;
    for (auto& [key, rec] : m_shapes) {
        GameObject* o = rec.object.get();
        if (o && (o == &owner || o->is_descendant_of(&owner))) moving.push_back(key);
    }
    for (auto key : moving) {
        Ref<Collider> c = m_shapes[key].collider;
        detach_shape(key);
        if (c && c->is_active_and_enabled()) m_pending.push_back(c);
    }
    destroy_body(key_of(owner));
}

Physics::BodyRecord& Physics::body_for(GameObject& owner) {
    auto key = key_of(owner);
    auto it = m_bodies.find(key);
    if (it != m_bodies.end()) return it->second;
    Rigidbody* rb = owner.get_component<Rigidbody>();
    if (rb && !rb->is_active_and_enabled()) rb = nullptr;
    BodyDef def;
    def.kind = rb ? BodyKind::Dynamic : BodyKind::Static;
    def.position = plane_point(owner.position());
    def.angle = plane_angle(y_heading(owner.rotation()));
    if (rb) {
        def.linear_drag = std::max(0.0f, rb->drag);
        def.angular_drag = std::max(0.0f, rb->angular_drag);
        def.mass = rb->mass > 0 ? rb->mass : 0;
        def.fixed_rotation = rb->freeze_rotation;
    }
    BodyRecord rec;
    rec.owner = &owner;
    rec.rigidbody = rb;
    rec.id = m_world.create_body(def, key);
    rec.synced_version = owner.transform_version();
    rec.driven_by_physics = rb && !rb->is_kinematic();
    rec.has_rigidbody = rb != nullptr;
    rec.linear_drag = def.linear_drag;
    rec.angular_drag = def.angular_drag;
    if (!rb) owner.set_watched(true);
    m_rigid_stale = true;
    return m_bodies.emplace(key, std::move(rec)).first->second;
}

void Physics::destroy_body(std::uint64_t owner_key) {
    auto it = m_bodies.find(owner_key);
    if (it == m_bodies.end()) return;
    for (auto s : std::vector<std::uint64_t>(it->second.shapes)) detach_shape(s);
    m_world.destroy_body(it->second.id);
    if (GameObject* o = it->second.owner.get(); o && !it->second.has_rigidbody) o->set_watched(false);
    m_bodies.erase(owner_key);
    m_rigid_stale = true;
}

void Physics::attach(Collider& c) {
    std::uint64_t key = key_of(c);
    if (m_shapes.count(key)) return;
    GameObject& obj = c.game_object();
    GameObject* owner = &body_owner_of(c);
    BodyRecord& body = body_for(*owner);
    ShapeDef def = c.shape_def(obj.lossy_scale());
    // The collider's centre and heading in the body's frame.
    glm::vec3 world_center = obj.transform_point(c.center);
    glm::vec3 d = world_center - owner->position();
    float owner_heading = y_heading(owner->rotation());
    glm::vec3 local = glm::inverse(y_rotation(owner_heading)) * d;
    def.offset = {local.x, local.z};
    def.angle = plane_angle(y_heading(obj.rotation()) - owner_heading);
    if (!m_world.add_shape(body.id, def, key)) return;
    body.shapes.push_back(key);
    m_shapes[key] = ShapeRecord{&c, &obj, owner, obj.name(), obj.tag()};
}

void Physics::detach_shape(std::uint64_t shape_key) {
    auto it = m_shapes.find(shape_key);
    if (it == m_shapes.end()) return;
    m_world.remove_shape(shape_key);
    if (GameObject* owner = it->second.body_owner.get()) {
        auto b = m_bodies.find(key_of(*owner));
        if (b != m_bodies.end()) {
            auto& v = b->second.shapes;
            v.erase(std::remove(v.begin(), v.end(), shape_key), v.end());
        }
    }
    m_graveyard[shape_key] = std::move(it->second);
    m_shapes.erase(it);
    m_static_stale = true;  // its body may have no shapes left
}

void Physics::object_destroyed(GameObject& object) {
    std::vector<std::uint64_t> owners;
    for (auto& [key, rec] : m_bodies) {
        GameObject* o = rec.owner.get();
        if (!o || o == &object || o->is_descendant_of(&object)) owners.push_back(key);
    }
    for (auto k : owners) destroy_body(k);
}

void Physics::sync(Engine&) {
    // Swapped, not moved, so both lists keep their room from step to step.
    m_joining.swap(m_pending);
    for (auto& r : m_joining)
        if (Collider* c = r.get(); c && c->is_active_and_enabled()) attach(*c);
    m_joining.clear();

    // One pass in the map's order (the order the world is told of moves in
    // stays as it was). Most bodies are static: when none of their objects
    // moved or went and no shape left since the last pass, they have
    // nothing to do, and the pass visits the Rigidbody ones alone, which
    // come in the same order as in a full pass.
    m_driven.clear();
    std::vector<std::uint64_t> dead;
    auto visit = [&](std::uint64_t key, BodyRecord& b) {
        GameObject* o = b.owner.get();
        if (!o || b.shapes.empty()) {
            dead.push_back(key);
            return;
        }
        Rigidbody* rb = b.has_rigidbody ? b.rigidbody.get() : nullptr;
        // A kinematic body is placed by its object alone: Box2D sees it as
        // dynamic, so a push it took in the last step is undone here.
        if (o->transform_version() != b.synced_version || (rb && rb->is_kinematic())) {
            m_world.set_transform(b.id, plane_point(o->position()), plane_angle(y_heading(o->rotation())));
            b.synced_version = o->transform_version();
        }
        if (rb) {
            // Drag set by a script reaches the world the step after; an
            // unchanged value is not handed over again.
            float angular = std::max(0.0f, rb->angular_drag), linear = std::max(0.0f, rb->drag);
            if (angular != b.angular_drag) m_world.set_angular_drag(b.id, b.angular_drag = angular);
            if (linear != b.linear_drag) m_world.set_linear_drag(b.id, b.linear_drag = linear);
            bool driven = !rb->is_kinematic();
            if (!driven) {
                m_world.set_linear_velocity(b.id, {0, 0});
                m_world.set_angular_velocity(b.id, 0);
            }
            b.driven_by_physics = driven;
        }
        if (b.driven_by_physics) m_driven.push_back(&b);
    };
    if (m_rigid_stale || m_static_stale || GameObject::watched_changes() != m_watched_seen) {
        m_rigid.clear();
        for (auto& [key, b] : m_bodies) {
            if (b.has_rigidbody) m_rigid.emplace_back(key, &b);
            visit(key, b);
        }
        m_rigid_stale = m_static_stale = false;
        m_watched_seen = GameObject::watched_changes();
    } else {
        for (auto& [key, b] : m_rigid) visit(key, *b);
    }
    for (auto k : dead) destroy_body(k);
    sync_hinges();
}

void Physics::step(Engine& engine, float dt) {
    sync(engine);
    m_world.step(dt);
    ++m_steps;
    // Placement of moving bodies back onto their objects. Nothing between
    // sync and here adds or removes a body, so the records sync found hold.
    for (BodyRecord* rec : m_driven) {
        BodyRecord& b = *rec;
        GameObject* o = b.owner.get();
        if (!o) continue;
        glm::vec2 p = m_world.position(b.id);
        glm::vec3 cur = o->position();
        if (p.x != cur.x || p.y != cur.z) o->set_position({p.x, cur.y, p.y});
        if (auto* rb = b.rigidbody.get(); rb && !rb->freeze_rotation) {
            float heading = y_degrees(m_world.angle(b.id));
            if (std::abs(heading - y_heading(o->rotation())) > 1e-4f) o->set_rotation(y_rotation(heading));
        }
        b.synced_version = o->transform_version();
    }
    m_driven.clear();
    m_events = m_world.events();  // a copy: hooks may change the world
    // These events hold the exits of shapes removed before this step. A shape
    // that a hook removes now (a pick-up hiding itself) has its exit in the
    // next step's, so its record must outlive this dispatch.
    auto buried = std::move(m_graveyard);
    m_graveyard.clear();
    for (const ContactEvent& e : m_events) dispatch(e, buried);
}

void Physics::dispatch(const ContactEvent& e, const std::unordered_map<std::uint64_t, ShapeRecord>& buried) {
    auto find = [&](std::uint64_t k) -> const ShapeRecord* {
        if (auto it = m_shapes.find(k); it != m_shapes.end()) return &it->second;
        if (auto it = m_graveyard.find(k); it != m_graveyard.end()) return &it->second;
        if (auto it = buried.find(k); it != buried.end()) return &it->second;
        return nullptr;
    };
    const ShapeRecord* a = find(e.first_shape);
    const ShapeRecord* b = find(e.second_shape);
    if (!a || !b) return;
    ShapeRecord ca = *a, cb = *b;  // hooks may detach shapes
    deliver(ca, cb, e.kind);
    deliver(cb, ca, e.kind);
}

void Physics::deliver(const ShapeRecord& self, const ShapeRecord& other, ContactKind kind) {
    // The other side as a hook sees it; an object already gone is stood in
    // for by a detached object of the same name and tag.
    std::unique_ptr<GameObject> ghost;
    GameObject* other_obj = other.object.get();
    if (!other_obj) {
        ghost = std::make_unique<GameObject>(other.name);
        ghost->set_tag(other.tag);
        other_obj = ghost.get();
    }
    Engine& eng = engine();
    auto run = [&](GameObject* target) {
        if (!target || !target->active_in_hierarchy()) return;
        // Handles taken first, as hooks may add or remove components; most
        // objects have few enough for the handles to stay on the stack.
        constexpr std::size_t k_few = 16;
        const auto& list = target->components();
        const std::size_t n = list.size();
        Ref<Component> few[k_few];
        std::vector<Ref<Component>> many;
        Ref<Component>* comps = few;
        if (n > k_few) {
            many.resize(n);
            comps = many.data();
        }
        for (std::size_t i = 0; i < n; ++i) comps[i] = list[i].get();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = comps[i].get();
            if (!c || !c->is_active_and_enabled()) continue;
            switch (kind) {
                case ContactKind::Enter: eng.guarded(c, "on_trigger_enter", [&] { c->on_trigger_enter(*other_obj); }); break;
                case ContactKind::Stay: eng.guarded(c, "on_trigger_stay", [&] { c->on_trigger_stay(*other_obj); }); break;
                case ContactKind::Exit: eng.guarded(c, "on_trigger_exit", [&] { c->on_trigger_exit(*other_obj); }); break;
                case ContactKind::CollisionEnter:
                    eng.guarded(c, "on_collision_enter", [&] { c->on_collision_enter(*other_obj); });
                    break;
            }
        }
    };
    GameObject* obj = self.object.get();
    run(obj);
    GameObject* owner = self.body_owner.get();
    if (owner != obj) run(owner);
}

}  // namespace hs
